// The best score of each skill level, kept between runs in a small text file:
// four decimal lines, each ended by CR LF whatever the platform.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/state.h"
#include "platform/files.h"

namespace {

enum { FIELD_CAPACITY = 20, READ_LIMIT = 80 };

void Clear_Highscores() {
  for (int i = 0; i < 4; i++) highscore[i] = 0;
}

// Decimal text as the C library's atol reads it (leading white space, an
// optional sign, digits up to the first other character, 0 without digits),
// except that a value beyond the 32-bit range saturates at INT_MAX or INT_MIN
// instead of being undefined: a long run of digits never turns negative.
int Read_Decimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  int negative = 0;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long magnitude = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; p++) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;  // stays far below the 64-bit range
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Writes all of text to fd; 0 when any part of it could not be written.
int Write_All(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    text += n;
    length -= static_cast<size_t>(n);
  }
  return 1;
}

// Set by the load when the file is there but must not be replaced: the run's
// scores would overwrite bests that could not be read, or a file the player
// made read-only. The load has said so on stderr.
int saving_blocked;

void Block_Saving(const char* filename, const char* why, const char* reason) {
  saving_blocked = 1;
  std::fprintf(stderr, "Vortrel: %s %s%s%s%s; the best scores of this run will not be saved\n", filename, why,
               reason ? " (" : "", reason ? reason : "", reason ? ")" : "");
  std::fflush(stderr);
}

// A path as the save handles it, in fixed storage: a save between two games
// allocates nothing.
struct PATH_TEXT {
  char text[PATH_MAX];
};

// One line on stderr for a save that did not happen; the old file is intact.
int Save_Failed(const char* filename, const char* target, const char* reason) {
  if (std::strcmp(filename, target) == 0)
    std::fprintf(stderr, "Vortrel: the best scores were not saved to %s: %s\n", filename, reason);
  else
    std::fprintf(stderr, "Vortrel: the best scores were not saved to %s (%s): %s\n", filename, target,
                 reason);
  std::fflush(stderr);
  return 0;
}

// The folder part of a path: "." for a bare name. 0 when it does not fit.
int Folder_Of(const char* path, PATH_TEXT* folder) {
  const char* slash = std::strrchr(path, '/');
  if (!slash) return std::snprintf(folder->text, sizeof folder->text, ".") > 0;
  const int length = slash == path ? 1 : static_cast<int>(slash - path);
  return std::snprintf(folder->text, sizeof folder->text, "%.*s", length, path) < int{sizeof folder->text};
}

// The file a chain of links ends at (the path itself when it is no link), so
// that a save replaces the target and leaves the links as they are. A target
// need not exist yet. 0, or an errno value (ELOOP for a chain too long).
int Follow_Links(const char* path, PATH_TEXT* target) {
  if (std::snprintf(target->text, sizeof target->text, "%s", path) >= int{sizeof target->text})
    return ENAMETOOLONG;
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(target->text, &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    PATH_TEXT link, folder;
    ssize_t n = readlink(target->text, link.text, sizeof link.text - 1);
    if (n < 0) return errno;
    link.text[n] = '\0';
    // A relative link is relative to the folder that holds it.
    if (link.text[0] == '/') {
      *target = link;
    } else if (!Folder_Of(target->text, &folder) ||
               std::snprintf(target->text, sizeof target->text, "%s/%s", folder.text, link.text) >=
                   int{sizeof target->text}) {
      return ENAMETOOLONG;
    }
  }
  return ELOOP;
}

// Makes a new file beside `target` under a name no other file has, so that a
// stale temporary file of an earlier run never stands in the way.
int Create_Temporary(const char* target, PATH_TEXT* name) {
  for (int attempt = 0; attempt < 100; attempt++) {
    if (std::snprintf(name->text, sizeof name->text, "%s.%ld-%d.tmp", target, static_cast<long>(getpid()),
                      attempt) >= int{sizeof name->text}) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(name->text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int Load_Highscores_From_File(const char* filename) {
  saving_blocked = 0;
  FILE* file = nullptr;
  int opened = File_Open_Regular(filename, &file);
  if (opened != FILE_OK) {
    Clear_Highscores();
    // Missing is the first run; anything else is a file the player keeps.
    if (opened == FILE_ERR_NOT_REGULAR) Block_Saving(filename, "is not a regular file", nullptr);
    if (opened == FILE_ERR_UNREADABLE) Block_Saving(filename, "cannot be read", std::strerror(errno));
    return 0;
  }
  // Readable but not writable: its scores count, and it stays as it is.
  if (faccessat(AT_FDCWD, filename, W_OK, AT_EACCESS) != 0)
    Block_Saving(filename, "is not writable", std::strerror(errno));
  size_t length = std::fread(buffer, 1, READ_LIMIT, file);
  std::fclose(file);

  size_t p = 0;
  for (int i = 0; i < 4; i++) {
    char buffer2[FIELD_CAPACITY];
    int k = 0;
    // The first byte of a field is taken before any test, so a line end or a
    // 0xFF that closed the previous field opens this one.
    while (p < length) {
      buffer2[k++] = buffer[p++];
      if (k == FIELD_CAPACITY) {
        Clear_Highscores();
        return 0;
      }
      if (p < length) {
        unsigned char next = static_cast<unsigned char>(buffer[p]);
        if (next == 0xFF) break;  // stays in place
        if (next == 0x0D) {
          p += 2;  // CR and the byte after it
          break;
        }
      }
    }
    buffer2[k] = '\0';
    highscore[i] = Read_Decimal(buffer2);
  }
  return 1;
}

// The text is written beside the old file (beside a link's target) under a
// name of its own and renamed over it, so a crash or a full disk while saving
// leaves the previous scores as they were. The new file keeps the old one's
// mode, and the folder is synced so the rename itself survives a power cut.
int Save_Highscores_To_File(const char* filename) {
  if (!filename || saving_blocked) return 0;
  int length = 0;
  for (int i = 0; i < 4; i++)
    length += std::snprintf(buffer + length, sizeof buffer - length, "%d\r\n", highscore[i]);

  PATH_TEXT target, temporary, folder;
  int failure = Follow_Links(filename, &target);
  if (failure) return Save_Failed(filename, filename, std::strerror(failure));
  struct stat old;
  int replacing = lstat(target.text, &old) == 0;
  if (!replacing && errno != ENOENT) return Save_Failed(filename, target.text, std::strerror(errno));
  if (replacing && !S_ISREG(old.st_mode)) return Save_Failed(filename, target.text, "not a regular file");
  if (replacing && faccessat(AT_FDCWD, target.text, W_OK, AT_EACCESS) != 0)
    return Save_Failed(filename, target.text, std::strerror(errno));

  int fd = Create_Temporary(target.text, &temporary);
  if (fd < 0) return Save_Failed(filename, target.text, std::strerror(errno));
  int reason = 0;
  if (!Write_All(fd, buffer, static_cast<size_t>(length))) reason = errno;
  if (!reason && replacing && fchmod(fd, old.st_mode & 07777) != 0) reason = errno;
  if (!reason && fsync(fd) != 0) reason = errno;
  if (close(fd) != 0 && !reason) reason = errno;
  if (!reason && std::rename(temporary.text, target.text) != 0) reason = errno;
  if (reason) {
    unlink(temporary.text);
    return Save_Failed(filename, target.text, std::strerror(reason));
  }
  int folder_fd =
      Folder_Of(target.text, &folder) ? open(folder.text, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (folder_fd >= 0) {
    fsync(folder_fd);  // the new file is in place either way
    close(folder_fd);
  }
  return 1;
}
