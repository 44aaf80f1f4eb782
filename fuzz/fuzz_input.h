// Every reader under fuzzing reads a file: each input is written to one
// temporary file of the fuzzing process, removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Writes the input and returns the path of the file that now holds it.
inline const char* Fuzz_Input_File(const uint8_t* data, size_t size) {
  // A plain array, so the exit handler never sees a destroyed string.
  static char path[4096];
  if (!path[0]) {
    const char* dir = std::getenv("TMPDIR");
    std::snprintf(path, sizeof path, "%s/vortrel_fuzz_XXXXXX", dir && *dir ? dir : "/tmp");
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(path); });
  }
  FILE* file = std::fopen(path, "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}
