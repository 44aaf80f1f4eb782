// The POSIX calls of posix_shim.h over the wide-character API.
#include "platform/win32/posix_shim.h"

#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/win32/win32_text.h"

#undef open
#undef stat
#undef lstat
#undef access
#undef faccessat
#undef unlink
#undef rename
#undef fopen
#undef readlink
#undef fsync
#undef fchmod

namespace {

int Widen_Path(const char* path, wchar_t* out) {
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

}  // namespace

int Win_Open(const char* path, int flags, ...) {
  int mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen_Path(path, wide)) return -1;
  // A folder cannot be opened as a file on Windows; there is nothing to sync.
  if (flags & O_DIRECTORY) {
    errno = EISDIR;
    return -1;
  }
  // Bytes as written: never a newline turned into CR LF. Windows keeps only
  // whether a file may be written.
  const int permission = _S_IREAD | ((mode & 0222) ? _S_IWRITE : 0);
  return _wopen(wide, flags | _O_BINARY, permission);
}

int Win_Stat(const char* path, struct stat* info) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen_Path(path, wide)) return -1;
  struct _stat64 full;
  if (_wstat64(wide, &full) != 0) return -1;
  std::memset(info, 0, sizeof *info);
  info->st_mode = full.st_mode;
  info->st_size = static_cast<decltype(info->st_size)>(full.st_size);
  info->st_mtime = static_cast<decltype(info->st_mtime)>(full.st_mtime);
  info->st_nlink = full.st_nlink;
  return 0;
}

int Win_Access(const char* path, int mode) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen_Path(path, wide)) return -1;
  // Windows knows no execute right: only existence, reading and writing.
  return _waccess(wide, mode & (R_OK | W_OK));
}

int Win_Faccessat(int folder, const char* path, int mode, int flags) {
  if (folder != AT_FDCWD) {
    errno = EBADF;
    return -1;
  }
  return Win_Access(path, mode);
}

int Win_Unlink(const char* path) {
  wchar_t wide[WIN_PATH_CAPACITY];
  if (!Widen_Path(path, wide)) return -1;
  return _wunlink(wide);
}

// As POSIX rename: an existing target is replaced in one step, and the move
// is on disk before it returns.
int Win_Rename(const char* from, const char* to) {
  wchar_t wide_from[WIN_PATH_CAPACITY], wide_to[WIN_PATH_CAPACITY];
  if (!Widen_Path(from, wide_from) || !Widen_Path(to, wide_to)) return -1;
  if (!MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Win_Set_Errno(GetLastError());
    return -1;
  }
  return 0;
}

FILE* Win_Fopen(const char* path, const char* mode) {
  wchar_t wide[WIN_PATH_CAPACITY], wide_mode[16];
  if (!Widen_Path(path, wide) || !Win_Widen(mode, wide_mode, 16, 0)) return nullptr;
  return _wfopen(wide, wide_mode);
}

long Win_Readlink(const char* path, char* buffer, size_t capacity) {
  errno = EINVAL;  // nothing here is a link the game follows
  return -1;
}

int Win_Fsync(int fd) {
  return _commit(fd);
}

// Windows files have no POSIX mode; a read-only file was refused before.
int Win_Fchmod(int fd, int mode) {
  return 0;
}

// ---- rand -------------------------------------------------------------------
// 31 words, each new one the sum of those 31 and 28 places back; the first
// word of a state buffer keeps the position, the other 31 the words.
namespace {

enum { DEGREE = 31, SEPARATION = 3, STATE_WORDS = DEGREE + 1 };

int32_t default_state[STATE_WORDS];
int32_t* current = default_state;
int rear;  // index of the older word in current[1..]
int seeded;

void Seed(int32_t* state, unsigned seed) {
  int32_t* words = state + 1;
  words[0] = seed ? static_cast<int32_t>(seed) : 1;
  for (int i = 1; i < DEGREE; ++i) {
    // 16807 * previous mod (2^31 - 1), without overflow.
    const int32_t hi = words[i - 1] / 127773, lo = words[i - 1] % 127773;
    int32_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    words[i] = word;
  }
  current = state;
  rear = 0;
  seeded = 1;
  for (int i = 0; i < 10 * DEGREE; ++i) rand();
}

void Save_Position() {
  current[0] = rear;
}

}  // namespace

extern "C" int rand(void) {
  if (!seeded) Seed(default_state, 1);
  int32_t* words = current + 1;
  const int front = (rear + SEPARATION) % DEGREE;
  const uint32_t sum = static_cast<uint32_t>(words[front]) + static_cast<uint32_t>(words[rear]);
  words[front] = static_cast<int32_t>(sum);
  rear = (rear + 1) % DEGREE;
  return static_cast<int>(sum >> 1 & 0x7fffffff);
}

extern "C" void srand(unsigned seed) {
  Seed(current, seed);
}

extern "C" char* initstate(unsigned seed, char* state, size_t size) {
  if (!state || size < sizeof default_state) {
    errno = EINVAL;
    return nullptr;
  }
  if (!seeded) Seed(default_state, 1);
  Save_Position();
  char* old = reinterpret_cast<char*>(current);
  Seed(reinterpret_cast<int32_t*>(state), seed);
  return old;
}

extern "C" char* setstate(char* state) {
  if (!state) {
    errno = EINVAL;
    return nullptr;
  }
  if (!seeded) Seed(default_state, 1);
  Save_Position();
  char* old = reinterpret_cast<char*>(current);
  current = reinterpret_cast<int32_t*>(state);
  rear = current[0] >= 0 && current[0] < DEGREE ? current[0] : 0;
  return old;
}
