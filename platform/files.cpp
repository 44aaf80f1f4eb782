// Opening the files the program reads. The open is non-blocking, so a FIFO
// with no writer or a device that waits opens at once, and fstat then tells a
// regular file from everything else before a single byte is read.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
