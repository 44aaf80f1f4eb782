// The platform's file functions (platform/files.h) on Windows: UTF-8 paths
// made wide at the boundary, the same regular-file checks as on Linux (a
// folder, a device, a pipe or a console in place of a file is refused before
// a byte is read, and opening never waits), and atomic saves: a new file of a
// unique name beside the old, flushed, then swapped in with ReplaceFileW (or
// moved into place with write-through when there is no old file).
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/files.h"
#include "platform/win32/win32_text.h"

namespace {

int Widen(const char* path, wchar_t* out) {
  if (!path || !*path) {
    errno = ENOENT;
    return 0;
  }
  if (!Win_Widen(path, out, WIN_PATH_CAPACITY, 1)) {
    errno = ENAMETOOLONG;
    return 0;
  }
  return 1;
}

int Is_Folder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int File_Open_Regular(const char* path, FILE** stream) {
  if (!stream) return FILE_ERR_UNREADABLE;
  *stream = nullptr;
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!path || !*path) {
    errno = ENOENT;
    return FILE_ERR_MISSING;
  }
  if (!Widen(path, wide)) return FILE_ERR_UNREADABLE;
  // A folder opens only with backup semantics: asked for plainly it is
  // refused, and named for what it is.
  if (Is_Folder(wide)) {
    errno = EISDIR;
    return FILE_ERR_NOT_REGULAR;
  }
  // Shared for reading and writing: another program holding the file open
  // does not keep the game from reading it. A pipe with no writer opens at
  // once on Windows too; its type is checked before any read.
  HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Win_Set_Errno(error);
    return errno == ENOENT ? FILE_ERR_MISSING : FILE_ERR_UNREADABLE;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    errno = ENODEV;
    return FILE_ERR_NOT_REGULAR;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    errno = EMFILE;
    return FILE_ERR_UNREADABLE;
  }
  FILE* opened = _fdopen(fd, "rb");
  if (!opened) {
    _close(fd);
    return FILE_ERR_UNREADABLE;
  }
  *stream = opened;
  return FILE_OK;
}

int File_Read_Small(const char* path, char* buffer, size_t capacity, size_t* length) {
  *length = 0;
  FILE* file = nullptr;
  const int opened = File_Open_Regular(path, &file);
  if (opened != FILE_OK) return opened;
  const size_t got = std::fread(buffer, 1, capacity, file);
  int result = std::ferror(file) ? FILE_ERR_UNREADABLE : FILE_OK;
  // One byte beyond the buffer's room tells a file that is too long.
  if (result == FILE_OK && got == capacity && std::fgetc(file) != EOF) result = FILE_ERR_TOO_LARGE;
  std::fclose(file);
  if (result == FILE_OK) *length = got;
  return result;
}

namespace {

// Makes every missing folder of the wide path (a drive or share root is
// taken as there).
int Make_Folders_Wide(const wchar_t* path) {
  wchar_t part[WIN_PATH_CAPACITY];
  const size_t length = std::wcslen(path);
  if (length == 0 || length >= WIN_PATH_CAPACITY) return FILE_ERR_UNWRITABLE;
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && path[i] != L'\\') continue;
    std::wmemcpy(part, path, i);
    part[i] = 0;
    if (i == 2 && part[1] == L':') continue;  // "C:"
    if (part[0] == L'\\' && (i < 3 || part[i - 1] == L'\\')) continue;
    if (!CreateDirectoryW(part, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS && !Is_Folder(part))
      continue;  // a share's own name cannot be made; the last check decides
  }
  return Is_Folder(path) ? FILE_OK : FILE_ERR_UNWRITABLE;
}

}  // namespace

int File_Make_Folders(const char* path) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen(path, wide)) return FILE_ERR_UNWRITABLE;
  return Make_Folders_Wide(wide);
}

int File_Write_Atomic(const char* path, const void* data, size_t length) {
  wchar_t wide[WIN_PATH_CAPACITY], temporary[WIN_PATH_CAPACITY];
  if (!Widen(path, wide)) return FILE_ERR_UNWRITABLE;
  const size_t wide_length = std::wcslen(wide);
  if (wide_length + 16 > WIN_PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return FILE_ERR_UNWRITABLE;
  }
  const wchar_t* slash = std::wcsrchr(wide, L'\\');
  if (slash && slash > wide) {
    wchar_t folder[WIN_PATH_CAPACITY];
    std::wmemcpy(folder, wide, slash - wide);
    folder[slash - wide] = 0;
    if (!(slash - wide == 2 && folder[1] == L':') && Make_Folders_Wide(folder) != FILE_OK) {
      errno = EACCES;
      return FILE_ERR_UNWRITABLE;
    }
  }
  // A unique name, created exclusively (never someone else's file).
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::swprintf(temporary, WIN_PATH_CAPACITY, L"%ls.%lu-%u.tmp", wide, GetCurrentProcessId(), attempt);
    file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    Win_Set_Errno(GetLastError());
    return FILE_ERR_UNWRITABLE;
  }
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  DWORD error = 0;
  while (done < length && !error) {
    const DWORD chunk = length - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length - done);
    DWORD written = 0;
    if (!WriteFile(file, bytes + done, chunk, &written, nullptr) || written == 0)
      error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += written;
  }
  if (!error && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && !error) error = GetLastError();
  if (!error) {
    // ReplaceFileW keeps the old file's attributes and security; with no old
    // file there is nothing to replace, and the move writes through.
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = ERROR_ACCESS_DENIED;
    } else if (attributes != INVALID_FILE_ATTRIBUTES &&
               ReplaceFileW(wide, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      // replaced
    } else if (!MoveFileExW(temporary, wide, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = GetLastError();
    }
  }
  if (error) {
    DeleteFileW(temporary);
    Win_Set_Errno(error);
    return FILE_ERR_UNWRITABLE;
  }
  return FILE_OK;
}
