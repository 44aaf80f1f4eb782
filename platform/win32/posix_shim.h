// The POSIX calls of the game's own file code (the best scores, recordings,
// the data folder's check), given on Windows over the wide-character API.
// Force-included into game/ sources by platform/win32/CMakeLists.txt, so the
// game compiles unchanged: UTF-8 paths become UTF-16 at this boundary, and a
// rename replaces its target (write-through) as POSIX rename does. Windows
// has no symbolic links that the game would follow here: lstat is stat.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x40000000  // refused by Win_Open: a folder cannot be opened as a file here
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
#ifndef AT_FDCWD
#define AT_FDCWD (-100)
#endif
#ifndef AT_EACCESS
#define AT_EACCESS 0x200
#endif

int Win_Open(const char* path, int flags, ...);
int Win_Stat(const char* path, struct stat* info);
int Win_Access(const char* path, int mode);
int Win_Faccessat(int folder, const char* path, int mode, int flags);
int Win_Unlink(const char* path);
int Win_Rename(const char* from, const char* to);
FILE* Win_Fopen(const char* path, const char* mode);
long Win_Readlink(const char* path, char* buffer, size_t capacity);
int Win_Fsync(int fd);
int Win_Fchmod(int fd, int mode);

// The C library's random sequence as the game has it on Linux (an additive
// feedback generator over 31 words), so a recorded game replays the same on
// every host; initstate and setstate hand its state back and forth.
extern "C" {
int rand(void);
void srand(unsigned seed);
char* initstate(unsigned seed, char* state, size_t size);
char* setstate(char* state);
}

namespace std {
using ::Win_Fopen;
using ::Win_Rename;
}  // namespace std

#define open(...) Win_Open(__VA_ARGS__)
#define stat(path, info) Win_Stat(path, info)
#define lstat(path, info) Win_Stat(path, info)
#define access(path, mode) Win_Access(path, mode)
#define faccessat(folder, path, mode, flags) Win_Faccessat(folder, path, mode, flags)
#define unlink(path) Win_Unlink(path)
#define rename(from, to) Win_Rename(from, to)
#define fopen(path, mode) Win_Fopen(path, mode)
#define readlink(path, buffer, capacity) Win_Readlink(path, buffer, capacity)
#define fsync(fd) Win_Fsync(fd)
#define fchmod(fd, mode) Win_Fchmod(fd, mode)
