// The platform's file functions (platform/files.h) on Windows: UTF-8 paths
// made wide at the boundary, the same regular-file checks as on Linux (a
// folder, a device, a pipe or a console in place of a file is refused before
// a byte is read, and opening never waits), and the same safe saves: a lock
// on "<file>.lock" (LockFileEx, waited for a bounded time), a new file of a
// unique name beside the old, flushed, then swapped in with ReplaceFileW (or
// moved into place with write-through when there is no old file). The
// read-only attribute is what "nobody may write" is here.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/files.h"
#include "platform/files_common.h"
#include "platform/win32/win32_bridge.h"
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

int File_Is_Folder(const char* path) {
  wchar_t wide[WIN_PATH_CAPACITY];
  return path && *path && Win_Widen(path, wide, WIN_PATH_CAPACITY, 1) && Is_Folder(wide);
}

int File_Absolute_Path(const char* path, char* out, size_t capacity) {
  wchar_t wide[WIN_PATH_CAPACITY], full[WIN_PATH_CAPACITY];
  if (!Widen(path, wide)) return 1;
  const DWORD n = GetFullPathNameW(wide, WIN_PATH_CAPACITY, full, nullptr);
  if (n == 0) return std::snprintf(out, capacity, "%s", path) >= static_cast<int>(capacity);
  return n >= WIN_PATH_CAPACITY || !Win_Narrow(full, out, capacity);
}

// ---- Saving the player's files ----------------------------------------------
namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The byte locked: far past any file's end, so a lock held on the file
// itself (Windows locks are mandatory) never stands in the way of reading it.
const DWORD kLockOffsetHigh = 0x7FFFFFFF;

struct WIDE_PATH {
  wchar_t text[WIN_PATH_CAPACITY];
};

int Fail_With(DWORD error) {
  Win_Set_Errno(error);
  return 0;
}

// The wide name of save->target with `suffix` after it.
int Wide_With(const char* target, const wchar_t* suffix, WIDE_PATH* out) {
  if (!Widen(target, out->text)) return 0;
  const size_t length = std::wcslen(out->text), more = std::wcslen(suffix);
  if (length + more >= WIN_PATH_CAPACITY) {
    errno = ENAMETOOLONG;
    return 0;
  }
  std::wmemcpy(out->text + length, suffix, more + 1);
  return 1;
}

// The folder part of a wide path: "." for a bare name.
void Folder_Of(const wchar_t* path, WIDE_PATH* folder) {
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  if (!slash) {
    std::wcscpy(folder->text, L".");
    return;
  }
  size_t length = static_cast<size_t>(slash - path);
  if (length == 0 || (length == 2 && path[1] == L':')) length++;  // "\" and "C:\" keep their slash
  std::wmemcpy(folder->text, path, length);
  folder->text[length] = 0;
}

// What a path names, links followed: FILE_OK for a regular file (its
// attributes in *attributes), FILE_ERR_MISSING, FILE_ERR_NOT_REGULAR with
// errno EISDIR or ENODEV, or FILE_ERR_UNWRITABLE with errno.
int Examine(const wchar_t* path, DWORD* attributes) {
  *attributes = 0;
  HANDLE file = CreateFileW(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Win_Set_Errno(error);
    return errno == ENOENT ? FILE_ERR_MISSING : FILE_ERR_UNWRITABLE;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const int disk = GetFileType(file) == FILE_TYPE_DISK;
  const int known = disk && GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!disk) {
    errno = ENODEV;
    return FILE_ERR_NOT_REGULAR;
  }
  if (!known) {
    errno = EIO;
    return FILE_ERR_UNWRITABLE;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    errno = EISDIR;
    return FILE_ERR_NOT_REGULAR;
  }
  *attributes = info.dwFileAttributes;
  return FILE_OK;
}

// The file a link ends at, in UTF-8 into target (the path itself when it is
// no link), so that a save replaces the target and leaves the link. 1, or 0
// with errno (a link to nothing cannot be followed here).
int Follow_Links(const char* path, char* target) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen(path, wide)) return 0;
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (std::snprintf(target, FILE_PATH_CAPACITY, "%s", path) >= FILE_PATH_CAPACITY) {
      errno = ENAMETOOLONG;
      return 0;
    }
    return 1;
  }
  HANDLE file = CreateFileW(wide, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail_With(GetLastError());
  wchar_t final_path[WIN_PATH_CAPACITY];
  const DWORD n = GetFinalPathNameByHandleW(file, final_path, WIN_PATH_CAPACITY, FILE_NAME_NORMALIZED);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (n == 0 || n >= WIN_PATH_CAPACITY) return Fail_With(n ? ERROR_FILENAME_EXCED_RANGE : error);
  // "\\?\C:\..." is shown to the player as "C:\...".
  const wchar_t* shown = final_path;
  if (std::wcsncmp(shown, L"\\\\?\\", 4) == 0 && shown[4] && shown[5] == L':') shown += 4;
  if (!Win_Narrow(shown, target, FILE_PATH_CAPACITY)) {
    errno = ENAMETOOLONG;
    return 0;
  }
  return 1;
}

// Whether this program may make new files in the folder: asked of the
// folder's security by opening it for adding a file (nothing is made).
int Folder_Writable(const wchar_t* folder) {
  HANDLE handle = CreateFileW(folder, FILE_ADD_FILE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Fail_With(GetLastError());
  CloseHandle(handle);
  return 1;
}

// The same file on the same volume (the lock file that is still there).
int Same_File(HANDLE a, const wchar_t* name) {
  HANDLE b = CreateFileW(name, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (b == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  const int same = GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
                   ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
                   ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  CloseHandle(b);
  return same;
}

// Waits for the lock on `file` until `deadline` (GetTickCount64): a program
// that holds it for ever must not hang this one's exit.
int Lock(HANDLE file, ULONGLONG deadline) {
  for (;;) {
    OVERLAPPED at = {};
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 1;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return Fail_With(error);
    if (GetTickCount64() >= deadline) {
      errno = EWOULDBLOCK;
      return 0;
    }
    Sleep(10);
  }
}

int Write_All(HANDLE file, const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const DWORD chunk = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return Fail_With(GetLastError());
    if (written == 0) return Fail_With(ERROR_WRITE_FAULT);
    bytes += written;
    length -= written;
  }
  return 1;
}

// "<name>.<pid>-<n>.tmp" of a process that is gone: a save it never finished.
void Remove_If_Stale(const WIDE_PATH& folder, const wchar_t* base, size_t base_length,
                     const WIN32_FIND_DATAW& found) {
  const wchar_t* name = found.cFileName;
  if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return;
  const unsigned long long pid = File_Temporary_Owner(name, base, base_length);
  if (pid == 0 || pid > 0xFFFFFFFFull || pid == GetCurrentProcessId()) return;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process) {
    DWORD status = 0;
    const int running = !GetExitCodeProcess(process, &status) || status == STILL_ACTIVE;
    CloseHandle(process);
    if (running) return;
  } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
    return;  // there, but not ours to ask about
  }
  WIDE_PATH stale;
  if (std::swprintf(stale.text, WIN_PATH_CAPACITY, L"%ls\\%ls", folder.text, name) < 0) return;
  DeleteFileW(stale.text);
}

void Remove_Stale_Temporaries(const wchar_t* target) {
  WIDE_PATH folder, pattern;
  Folder_Of(target, &folder);
  const wchar_t* slash = std::wcsrchr(target, L'\\');
  const wchar_t* base = slash ? slash + 1 : target;
  if (std::swprintf(pattern.text, WIN_PATH_CAPACITY, L"%ls.*.tmp", target) < 0) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.text, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t base_length = std::wcslen(base);
  do {
    Remove_If_Stale(folder, base, base_length, found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

HANDLE Lock_Handle(const FILE_SAVE_TYP* save) {
  return save->lock_fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(save->lock_fd)) : INVALID_HANDLE_VALUE;
}

// The lock's handle kept as a C library descriptor, as lock_fd is one.
int Keep_Lock(FILE_SAVE_TYP* save, HANDLE file) {
  save->lock_fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (save->lock_fd >= 0) return 1;
  CloseHandle(file);
  errno = EMFILE;
  return 0;
}

int Fail(FILE_SAVE_TYP* save, int code) {
  const int reason = errno;
  File_Save_End(save);
  errno = reason;
  return code;
}

}  // namespace

int File_Make_Folders_For(const char* path) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen(path, wide)) return FILE_ERR_UNWRITABLE;
  const wchar_t* slash = std::wcsrchr(wide, L'\\');
  if (!slash || slash == wide) return FILE_OK;
  WIDE_PATH folder;
  Folder_Of(wide, &folder);
  if (Make_Folders_Wide(folder.text) == FILE_OK) return FILE_OK;
  errno = EACCES;
  return FILE_ERR_UNWRITABLE;
}

int File_Save_Begin(const char* path, unsigned new_mode, FILE_SAVE_TYP* save) {
  File_Save_Clear(save, new_mode);
  Win_Hold_End_Signals();
  if (!path || !*path) {
    errno = ENOENT;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }
  WIDE_PATH target, lock_name, folder;
  if (!Follow_Links(path, save->target) || !Widen(save->target, target.text) ||
      !Wide_With(save->target, L".lock", &lock_name))
    return Fail(save, FILE_ERR_UNWRITABLE);
  Folder_Of(target.text, &folder);

  DWORD attributes = 0;
  int found = Examine(target.text, &attributes);
  if (found == FILE_ERR_NOT_REGULAR || found == FILE_ERR_UNWRITABLE) return Fail(save, found);
  if (found == FILE_OK && (attributes & FILE_ATTRIBUTE_READONLY)) {
    errno = EACCES;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }

  // The lock file goes when the save ends; whoever waited on it then holds a
  // lock on a file no longer there (or one about to go, which cannot be
  // opened meanwhile), sees so, and takes a new one.
  const ULONGLONG deadline = GetTickCount64() + FILE_LOCK_WAIT_MS;
  DWORD lock_error = ERROR_ACCESS_DENIED;
  for (int attempt = 0; attempt < 100; attempt++) {
    HANDLE file = CreateFileW(lock_name.text, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      lock_error = GetLastError();
      // A lock file being removed refuses to open until its last holder lets go.
      if (lock_error == ERROR_ACCESS_DENIED &&
          GetFileAttributesW(lock_name.text) != INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline) {
        Sleep(10);
        attempt--;  // bounded by the deadline instead
        continue;
      }
      break;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      CloseHandle(file);
      errno = ENODEV;
      return Fail(save, FILE_ERR_UNWRITABLE);
    }
    if (!Keep_Lock(save, file)) return Fail(save, FILE_ERR_UNWRITABLE);
    if (!Lock(file, deadline)) return Fail(save, FILE_ERR_UNWRITABLE);
    if (Same_File(file, lock_name.text)) {
      save->lock_is_file = 1;
      break;
    }
    _close(save->lock_fd);
    save->lock_fd = -1;
  }
  if (save->lock_fd < 0) {
    // A folder nobody may write in: the file itself is the lock, as no save
    // can replace it there.
    HANDLE file = CreateFileW(target.text, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      Win_Set_Errno(error == ERROR_FILE_NOT_FOUND ? lock_error : error);
      return Fail(save, FILE_ERR_UNWRITABLE);
    }
    if (!Keep_Lock(save, file) || !Lock(file, deadline)) return Fail(save, FILE_ERR_UNWRITABLE);
  }

  // What is there now, under the lock.
  found = Examine(target.text, &attributes);
  if (found == FILE_ERR_NOT_REGULAR || found == FILE_ERR_UNWRITABLE) return Fail(save, found);
  if (found == FILE_OK) {
    save->exists = 1;
    save->mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  }
  save->in_place = !Folder_Writable(folder.text);
  if (save->in_place && !save->exists) {
    errno = EACCES;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }
  if (!save->in_place) Remove_Stale_Temporaries(target.text);
  return FILE_OK;
}

int File_Save_Write(FILE_SAVE_TYP* save, const void* data, size_t length) {
  WIDE_PATH target, temporary;
  if (!Widen(save->target, target.text)) return FILE_ERR_UNWRITABLE;
  if (save->in_place) {
    // Written, cut to length, flushed: not atomic, but the only way into a
    // folder the player may not write in. Never a link, never a device.
    HANDLE file = CreateFileW(target.text, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Win_Set_Errno(GetLastError());
      return FILE_ERR_UNWRITABLE;
    }
    int ok = GetFileType(file) == FILE_TYPE_DISK;
    if (!ok) errno = ENODEV;
    ok = ok && Write_All(file, data, length);
    if (ok && !(SetEndOfFile(file) && FlushFileBuffers(file))) ok = Fail_With(GetLastError());
    if (!CloseHandle(file) && ok) ok = Fail_With(GetLastError());
    return ok ? FILE_OK : FILE_ERR_UNWRITABLE;
  }
  // A unique name, created exclusively (never someone else's file).
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    wchar_t suffix[48];
    std::swprintf(suffix, 48, L".%lu-%u.tmp", GetCurrentProcessId(), attempt);
    if (!Wide_With(save->target, suffix, &temporary)) return FILE_ERR_UNWRITABLE;
    file = CreateFileW(temporary.text, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    Win_Set_Errno(GetLastError());
    return FILE_ERR_UNWRITABLE;
  }
  DWORD error = 0;
  if (!Write_All(file, data, length)) error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  if (!error && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && !error) error = GetLastError();
  // ReplaceFileW keeps the old file's attributes and security; with no old
  // file there is nothing to replace, and the move writes through.
  if (!error &&
      !(save->exists && ReplaceFileW(target.text, temporary.text, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                     nullptr, nullptr)) &&
      !MoveFileExW(temporary.text, target.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error) {
    DeleteFileW(temporary.text);
    Win_Set_Errno(error);
    return FILE_ERR_UNWRITABLE;
  }
  // A new file that nobody may write is read-only, the one such mark here.
  if (!save->exists && (save->new_mode & 0222) == 0) SetFileAttributesW(target.text, FILE_ATTRIBUTE_READONLY);
  save->exists = 1;
  return FILE_OK;
}

int File_Save_Set_Aside(FILE_SAVE_TYP* save, char* aside, size_t capacity) {
  if (capacity) aside[0] = 0;
  if (!save->exists) return FILE_OK;
  if (save->in_place) {
    errno = EACCES;
    return FILE_ERR_UNWRITABLE;
  }
  WIDE_PATH target, name;
  if (!Widen(save->target, target.text)) return FILE_ERR_UNWRITABLE;
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                utc.wMinute, utc.wSecond);
  char narrow[FILE_PATH_CAPACITY];
  for (int n = 1; n < 100; n++) {
    const int length = n == 1 ? std::snprintf(narrow, sizeof narrow, "%s.%s", save->target, stamp)
                              : std::snprintf(narrow, sizeof narrow, "%s.%s-%d", save->target, stamp, n);
    if (length >= int{sizeof narrow} || static_cast<size_t>(length) >= capacity ||
        !Widen(narrow, name.text)) {
      errno = ENAMETOOLONG;
      return FILE_ERR_UNWRITABLE;
    }
    // Without MOVEFILE_REPLACE_EXISTING a file already of that name stays.
    if (MoveFileExW(target.text, name.text, MOVEFILE_WRITE_THROUGH)) {
      std::memcpy(aside, narrow, static_cast<size_t>(length) + 1);
      save->exists = 0;
      return FILE_OK;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) continue;
    Win_Set_Errno(error);
    return FILE_ERR_UNWRITABLE;
  }
  errno = EEXIST;
  return FILE_ERR_UNWRITABLE;
}

void File_Save_End(FILE_SAVE_TYP* save) {
  const HANDLE file = Lock_Handle(save);
  if (file != INVALID_HANDLE_VALUE) {
    WIDE_PATH lock_name;
    if (save->lock_is_file && Wide_With(save->target, L".lock", &lock_name)) DeleteFileW(lock_name.text);
    save->lock_is_file = 0;
    OVERLAPPED at = {};
    at.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(file, 0, 1, 0, &at);
  }
  if (save->lock_fd >= 0) _close(save->lock_fd);
  save->lock_fd = -1;
  Win_Release_End_Signals();
}

int File_Write_Atomic(const char* path, const void* data, size_t length) {
  if (File_Make_Folders_For(path) != FILE_OK) return FILE_ERR_UNWRITABLE;
  FILE_SAVE_TYP save;
  int result = File_Save_Begin(path, 0666, &save);
  if (result != FILE_OK) return result;
  result = File_Save_Write(&save, data, length);
  const int reason = errno;
  File_Save_End(&save);
  errno = reason;
  return result;
}

int File_Check_Writable(const char* path) {
  char target[FILE_PATH_CAPACITY];
  WIDE_PATH wide, folder;
  if (!path || !*path) {
    errno = ENOENT;
    return FILE_ERR_UNWRITABLE;
  }
  if (!Follow_Links(path, target) || !Widen(target, wide.text)) return FILE_ERR_UNWRITABLE;
  DWORD attributes = 0;
  const int found = Examine(wide.text, &attributes);
  if (found == FILE_OK) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      errno = EACCES;
      return FILE_ERR_UNWRITABLE;
    }
    // Opened for writing, nothing written: the file's security says.
    HANDLE file = CreateFileW(wide.text, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      Win_Set_Errno(GetLastError());
      return FILE_ERR_UNWRITABLE;
    }
    CloseHandle(file);
    return FILE_OK;
  }
  if (found != FILE_ERR_MISSING) return found;
  // A missing file: its nearest folder that is there must take new names.
  Folder_Of(wide.text, &folder);
  for (;;) {
    const DWORD folder_attributes = GetFileAttributesW(folder.text);
    if (folder_attributes != INVALID_FILE_ATTRIBUTES) {
      if (!(folder_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = ENOTDIR;
        return FILE_ERR_UNWRITABLE;
      }
      return Folder_Writable(folder.text) ? FILE_OK : FILE_ERR_UNWRITABLE;
    }
    Win_Set_Errno(GetLastError());
    if (errno != ENOENT) return FILE_ERR_UNWRITABLE;
    WIDE_PATH parent;
    Folder_Of(folder.text, &parent);
    if (std::wcscmp(parent.text, folder.text) == 0) return FILE_ERR_UNWRITABLE;
    folder = parent;
  }
}
