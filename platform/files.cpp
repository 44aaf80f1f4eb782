// Opening the files the program reads. The open is non-blocking, so a FIFO
// with no writer or a device that waits opens at once, and fstat then tells a
// regular file from everything else before a single byte is read.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files_common.h"
#include "platform/platform_internal.h"

namespace {

int Not_Regular(const struct stat& st) {
  errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  return FILE_ERR_NOT_REGULAR;
}

}  // namespace

namespace {

// The descriptor of a regular file, opened without blocking; no allocation.
int Open_Regular(const char* path, int* fd_out) {
  *fd_out = -1;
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
  *fd_out = fd;
  return FILE_OK;
}

}  // namespace

int File_Open_Regular(const char* path, FILE** stream) {
  if (!stream) return FILE_ERR_UNREADABLE;
  *stream = nullptr;
  int fd = -1;
  const int opened = Open_Regular(path, &fd);
  if (opened != FILE_OK) return opened;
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

// Plain descriptor reads into the caller's buffer: a save between games or a
// settings change allocates nothing. A file longer than the buffer is told
// by its size before a byte is read.
int File_Read_Small(const char* path, char* buffer, size_t capacity, size_t* length) {
  *length = 0;
  int fd = -1;
  const int opened = Open_Regular(path, &fd);
  if (opened != FILE_OK) return opened;
  struct stat st;
  int result = fstat(fd, &st) == 0 ? FILE_OK : FILE_ERR_UNREADABLE;
  if (result == FILE_OK && static_cast<unsigned long long>(st.st_size) > capacity)
    result = FILE_ERR_TOO_LARGE;
  size_t got = 0;
  while (result == FILE_OK) {
    // One byte beyond the buffer's room tells a file that grew meanwhile.
    char extra;
    const ssize_t n = got < capacity ? read(fd, buffer + got, capacity - got) : read(fd, &extra, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = FILE_ERR_UNREADABLE;
    if (n <= 0) break;
    if (got == capacity) result = FILE_ERR_TOO_LARGE;
    got += static_cast<size_t>(n);
  }
  const int reason = errno;
  close(fd);
  errno = reason;
  if (result == FILE_OK) *length = got;
  return result;
}

// Paths live in fixed buffers: a save between two games allocates nothing.
enum { PATH_CAPACITY = FILE_PATH_CAPACITY };

namespace {

struct PATH_TEXT {
  char text[PATH_CAPACITY];
};

// The folder part of a path: "." for a bare name. 0 when it does not fit.
int Folder_Of(const char* path, PATH_TEXT* folder) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return std::snprintf(folder->text, sizeof folder->text, ".") > 0;
  const int length = slash == path ? 1 : static_cast<int>(slash - path);
  return std::snprintf(folder->text, sizeof folder->text, "%.*s", length, path) < int{sizeof folder->text};
}

const char* Base_Name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The file a chain of links ends at (the path itself when it is no link), so
// that a save replaces the target and leaves the links as they are. A target
// need not exist yet. 0, or an errno value (ELOOP for a chain too long).
int Follow_Links(const char* path, char* target) {
  if (std::snprintf(target, PATH_CAPACITY, "%s", path) >= PATH_CAPACITY) return ENAMETOOLONG;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(target, &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    PATH_TEXT link, folder;
    const ssize_t n = readlink(target, link.text, sizeof link.text - 1);
    if (n < 0) return errno;
    link.text[n] = '\0';
    // A relative link is relative to the folder that holds it.
    if (link.text[0] == '/') {
      std::memcpy(target, link.text, static_cast<size_t>(n) + 1);
    } else if (!Folder_Of(target, &folder) ||
               std::snprintf(target, PATH_CAPACITY, "%s/%s", folder.text, link.text) >= PATH_CAPACITY) {
      return ENAMETOOLONG;
    }
  }
  return ELOOP;
}

int Write_All(int fd, const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return 0;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return 1;
}

void Sync_Folder(const char* target) {
  PATH_TEXT folder;
  const int fd = Folder_Of(target, &folder) ? open(folder.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) return;
  fsync(fd);  // the new file is in place either way
  close(fd);
}

// "<name>.<pid>-<n>.tmp" of a process that is gone: a save it never finished.
void Remove_If_Stale(const char* folder, const char* base, size_t base_length, const char* name) {
  const unsigned long long pid = File_Temporary_Owner(name, base, base_length);
  if (pid == 0 || pid > 0x7FFFFFFFull || static_cast<pid_t>(pid) == getpid()) return;
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return;
  PATH_TEXT stale;
  if (std::snprintf(stale.text, sizeof stale.text, "%s/%s", folder, name) >= int{sizeof stale.text}) return;
  struct stat st;
  if (lstat(stale.text, &st) == 0 && S_ISREG(st.st_mode)) unlink(stale.text);
}

void Remove_Stale_Temporaries(const char* target) {
  PATH_TEXT folder;
  if (!Folder_Of(target, &folder)) return;
  const char* base = Base_Name(target);
  const size_t base_length = std::strlen(base);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The folder's entries read into a fixed buffer (opendir allocates).
  const int fd = open(folder.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char entries[8192];
  for (;;) {
    const long n = syscall(SYS_getdents64, fd, entries, sizeof entries);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      Remove_If_Stale(folder.text, base, base_length, entry->d_name);
      at += entry->d_reclen;
    }
  }
  close(fd);
#else
  DIR* dir = opendir(folder.text);
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) Remove_If_Stale(folder.text, base, base_length, entry->d_name);
  closedir(dir);
#endif
}

// Whether this process (its effective ids, as a set-gid scores program
// has) may do `what` to the file. The browser's file system knows no ids.
int May(const char* path, int what) {
#ifdef __EMSCRIPTEN__
  return access(path, what) == 0;
#else
  return faccessat(AT_FDCWD, path, what, AT_EACCESS) == 0;
#endif
}

int Folder_Writable(const char* target) {
  PATH_TEXT folder;
  return Folder_Of(target, &folder) && May(folder.text, W_OK | X_OK);
}

// Waits for the lock on fd, a bounded time: a program that holds it for ever
// must not hang this one's exit.
int Lock(int fd) {
  for (int waited = 0;; waited += 10) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    if (errno != EWOULDBLOCK && errno != EINTR) return 0;
    if (waited >= FILE_LOCK_WAIT_MS) {
      errno = EWOULDBLOCK;
      return 0;
    }
    const timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

// A file the player made read-only stays so, even for root (whom access()
// lets write anything).
int Writable(const char* target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return 0;
  }
  return May(target, W_OK);
}

int Fail(FILE_SAVE_TYP* save, int code) {
  const int reason = errno;
  File_Save_End(save);
  errno = reason;
  return code;
}

}  // namespace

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

int File_Make_Folders_For(const char* path) {
  char folder[PATH_CAPACITY];
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  if (!slash || slash == path || static_cast<size_t>(slash - path) >= sizeof folder) return FILE_OK;
  std::memcpy(folder, path, static_cast<size_t>(slash - path));
  folder[slash - path] = 0;
  return File_Make_Folders(folder);
}

int File_Is_Folder(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int File_Absolute_Path(const char* path, char* out, size_t capacity) {
  char folder[2048];
  const int length = path[0] == '/' || !getcwd(folder, sizeof folder)
                         ? std::snprintf(out, capacity, "%s", path)
                         : std::snprintf(out, capacity, "%s/%s", folder, path);
  return length < 0 || static_cast<size_t>(length) >= capacity;
}

int File_Save_Begin(const char* path, unsigned new_mode, FILE_SAVE_TYP* save) {
  File_Save_Clear(save, new_mode);
  Platform_Hold_End_Signals();
  if (!path || !*path) {
    errno = ENOENT;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }
  const int failure = Follow_Links(path, save->target);
  if (failure) {
    errno = failure;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }
  PATH_TEXT folder, lock_name;
  if (!Folder_Of(save->target, &folder) || std::snprintf(lock_name.text, sizeof lock_name.text, "%s.lock",
                                                         save->target) >= int{sizeof lock_name.text}) {
    errno = ENAMETOOLONG;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }

  struct stat st;
  if (lstat(save->target, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
      return Fail(save, FILE_ERR_NOT_REGULAR);
    }
    if (!Writable(save->target, st)) return Fail(save, FILE_ERR_UNWRITABLE);
  } else if (errno != ENOENT) {
    return Fail(save, FILE_ERR_UNWRITABLE);
  }

  int lock_reason = EACCES;
  // The lock file goes when the save ends; whoever waited on it then holds a
  // lock on a file no longer there, sees so, and takes the new one.
  for (int attempt = 0; attempt < 100; attempt++) {
    save->lock_fd =
        open(lock_name.text, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (save->lock_fd >= 0 && (fstat(save->lock_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      close(save->lock_fd);
      save->lock_fd = -1;
      errno = ENODEV;
      return Fail(save, FILE_ERR_UNWRITABLE);
    }
    if (save->lock_fd < 0) {
      lock_reason = errno;
      break;
    }
    if (!Lock(save->lock_fd)) return Fail(save, FILE_ERR_UNWRITABLE);
    struct stat now;
    if (stat(lock_name.text, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      save->lock_is_file = 1;
      break;
    }
    close(save->lock_fd);
    save->lock_fd = -1;
  }
  if (save->lock_fd < 0) {
    // A folder nobody may write in: the file itself is the lock, as no save
    // can replace it there.
    save->lock_fd = open(save->target, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (save->lock_fd < 0 && errno == ENOENT) errno = lock_reason;
    if (save->lock_fd < 0) return Fail(save, FILE_ERR_UNWRITABLE);
    if (!Lock(save->lock_fd)) return Fail(save, FILE_ERR_UNWRITABLE);
  }

  // What is there now, under the lock.
  if (lstat(save->target, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = ENODEV;
      return Fail(save, FILE_ERR_NOT_REGULAR);
    }
    save->exists = 1;
    save->mode = st.st_mode & 07777;
  }
  save->in_place = !Folder_Writable(save->target);
  if (save->in_place && !save->exists) {
    errno = EACCES;
    return Fail(save, FILE_ERR_UNWRITABLE);
  }
  if (!save->in_place) Remove_Stale_Temporaries(save->target);
  return FILE_OK;
}

int File_Save_Write(FILE_SAVE_TYP* save, const void* data, size_t length) {
  if (save->in_place) {
    // Written, cut to length, synced: not atomic, but the only way into a
    // folder the player may not write in. Never a link, never a special file.
    const int fd = open(save->target, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FILE_ERR_UNWRITABLE;
    struct stat st;
    int ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) errno = ENODEV;
    ok =
        ok && Write_All(fd, data, length) && ftruncate(fd, static_cast<off_t>(length)) == 0 && fsync(fd) == 0;
    const int reason = errno;
    if (close(fd) != 0 && ok) return FILE_ERR_UNWRITABLE;
    errno = reason;
    return ok ? FILE_OK : FILE_ERR_UNWRITABLE;
  }
  PATH_TEXT temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
    if (std::snprintf(temporary.text, sizeof temporary.text, "%s.%ld-%d.tmp", save->target,
                      static_cast<long>(getpid()), attempt) >= int{sizeof temporary.text}) {
      errno = ENAMETOOLONG;
      return FILE_ERR_UNWRITABLE;
    }
    // A new file's mode as open gives it (the umask applied); a replaced or
    // set-aside file's mode is kept (set below).
    fd = open(temporary.text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
              save->mode ? 0600 : save->new_mode);
    if (fd < 0 && errno != EEXIST) return FILE_ERR_UNWRITABLE;
  }
  if (fd < 0) return FILE_ERR_UNWRITABLE;
  int reason = 0;
  if (!Write_All(fd, data, length)) reason = errno;
  if (!reason && save->mode && fchmod(fd, save->mode) != 0) reason = errno;
  if (!reason && fsync(fd) != 0) reason = errno;
  if (close(fd) != 0 && !reason) reason = errno;
  if (!reason && rename(temporary.text, save->target) != 0) reason = errno;
  if (reason) {
    unlink(temporary.text);
    errno = reason;
    return FILE_ERR_UNWRITABLE;
  }
  save->exists = 1;
  Sync_Folder(save->target);
  return FILE_OK;
}

int File_Save_Set_Aside(FILE_SAVE_TYP* save, char* aside, size_t capacity) {
  if (capacity) aside[0] = 0;
  if (!save->exists) return FILE_OK;
  if (save->in_place) {
    errno = EACCES;
    return FILE_ERR_UNWRITABLE;
  }
  // In UTC, formatted by hand: the local time zone's first load allocates.
  char stamp[32];
  const time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  PATH_TEXT name;
  for (int n = 1; n < 100; n++) {
    const int length = n == 1
                           ? std::snprintf(name.text, sizeof name.text, "%s.%s", save->target, stamp)
                           : std::snprintf(name.text, sizeof name.text, "%s.%s-%d", save->target, stamp, n);
    if (length >= int{sizeof name.text} || static_cast<size_t>(length) >= capacity) {
      errno = ENAMETOOLONG;
      return FILE_ERR_UNWRITABLE;
    }
    // A link keeps any file already of that name; then the old name goes.
    if (link(save->target, name.text) == 0) {
      if (unlink(save->target) != 0) {
        const int reason = errno;
        unlink(name.text);
        errno = reason;
        return FILE_ERR_UNWRITABLE;
      }
      std::memcpy(aside, name.text, static_cast<size_t>(length) + 1);
      save->exists = 0;
      Sync_Folder(save->target);
      return FILE_OK;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links (the browser's): a free name taken by
    // a rename.
    struct stat taken;
    if (lstat(name.text, &taken) == 0) continue;
    if (errno != ENOENT || rename(save->target, name.text) != 0) return FILE_ERR_UNWRITABLE;
    std::memcpy(aside, name.text, static_cast<size_t>(length) + 1);
    save->exists = 0;
    Sync_Folder(save->target);
    return FILE_OK;
  }
  errno = EEXIST;
  return FILE_ERR_UNWRITABLE;
}

void File_Save_End(FILE_SAVE_TYP* save) {
  if (save->lock_fd >= 0) {
    PATH_TEXT lock_name;
    if (save->lock_is_file && std::snprintf(lock_name.text, sizeof lock_name.text, "%s.lock", save->target) <
                                  int{sizeof lock_name.text})
      unlink(lock_name.text);
    save->lock_is_file = 0;
    flock(save->lock_fd, LOCK_UN);
    close(save->lock_fd);
    save->lock_fd = -1;
  }
  Platform_Release_End_Signals();
}

int File_Write_Atomic(const char* path, const void* data, size_t length) {
  PATH_TEXT folder;
  if (path && Folder_Of(path, &folder) && File_Make_Folders(folder.text) != FILE_OK)
    return FILE_ERR_UNWRITABLE;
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
  PATH_TEXT target, folder;
  if (!path || !*path) {
    errno = ENOENT;
    return FILE_ERR_UNWRITABLE;
  }
  const int failure = Follow_Links(path, target.text);
  if (failure) {
    errno = failure;
    return FILE_ERR_UNWRITABLE;
  }
  struct stat st;
  if (lstat(target.text, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
      return FILE_ERR_NOT_REGULAR;
    }
    return Writable(target.text, st) ? FILE_OK : FILE_ERR_UNWRITABLE;
  }
  if (errno != ENOENT) return FILE_ERR_UNWRITABLE;
  // A missing file: its nearest folder that is there must take new names.
  if (!Folder_Of(target.text, &folder)) {
    errno = ENAMETOOLONG;
    return FILE_ERR_UNWRITABLE;
  }
  for (;;) {
    if (stat(folder.text, &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return FILE_ERR_UNWRITABLE;
      }
      return May(folder.text, W_OK | X_OK) ? FILE_OK : FILE_ERR_UNWRITABLE;
    }
    if (errno != ENOENT) return FILE_ERR_UNWRITABLE;
    PATH_TEXT parent;
    if (!Folder_Of(folder.text, &parent) || std::strcmp(parent.text, folder.text) == 0)
      return FILE_ERR_UNWRITABLE;
    folder = parent;
  }
}
