// Opening the files the program reads. The open is non-blocking, so a FIFO
// with no writer or a device that waits opens at once, and fstat then tells a
// regular file from everything else before a single byte is read.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int Not_Regular(const struct stat& st) {
  errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  return FILE_ERR_NOT_REGULAR;
}

}  // namespace

int File_Open_Regular(const char* path, FILE** stream) {
  if (!stream) return FILE_ERR_UNREADABLE;
  *stream = nullptr;
  if (!path) {
    errno = ENOENT;
    return FILE_ERR_MISSING;
  }
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int reason = errno;
    if (reason == ENOENT) return FILE_ERR_MISSING;
    // A socket cannot be opened at all; name it for what it is.
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) return Not_Regular(st);
    errno = reason;
    return FILE_ERR_UNREADABLE;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int reason = errno;
    close(fd);
    errno = reason;
    return FILE_ERR_UNREADABLE;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return Not_Regular(st);
  }
  // Reads of a regular file never wait anyway; the flag goes for tidiness.
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    const int reason = errno;
    close(fd);
    errno = reason;
    return FILE_ERR_UNREADABLE;
  }
  *stream = file;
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

// Paths live in fixed buffers: a settings change in a game allocates nothing.
enum { PATH_CAPACITY = 4096 };

int File_Make_Folders(const char* path) {
  if (!path || !*path) return FILE_ERR_UNWRITABLE;
  char part[PATH_CAPACITY];
  const size_t length = std::strlen(path);
  if (length >= sizeof part) return FILE_ERR_UNWRITABLE;
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && path[i] != '/') continue;
    std::memcpy(part, path, i);
    part[i] = 0;
    if (mkdir(part, 0700) != 0 && errno != EEXIST) return FILE_ERR_UNWRITABLE;
  }
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? FILE_OK : FILE_ERR_UNWRITABLE;
}

int File_Write_Atomic(const char* path, const void* data, size_t length) {
  if (!path || !*path) return FILE_ERR_UNWRITABLE;
  char folder[PATH_CAPACITY], temporary[PATH_CAPACITY];
  if (std::strlen(path) + 8 > sizeof temporary) return FILE_ERR_UNWRITABLE;
  const char* slash = std::strrchr(path, '/');
  if (slash && slash > path) {
    std::memcpy(folder, path, slash - path);
    folder[slash - path] = 0;
    if (File_Make_Folders(folder) != FILE_OK) return FILE_ERR_UNWRITABLE;
  }
  // mkstemp: a unique name, created exclusively (never someone else's file).
  std::snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
  const int fd = mkstemp(temporary);
  if (fd < 0) return FILE_ERR_UNWRITABLE;
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  int ok = 1;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = 0;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = 0;
  if (close(fd) != 0) ok = 0;
  if (ok && rename(temporary, path) != 0) ok = 0;
  if (!ok) {
    const int reason = errno;
    unlink(temporary);
    errno = reason;
    return FILE_ERR_UNWRITABLE;
  }
  return FILE_OK;
}
