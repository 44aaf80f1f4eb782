// What the two file services share (platform/files.cpp on POSIX,
// platform/win32/win32_files.cpp on Windows): the pieces that name no file
// API. Each service keeps its own calls.
#pragma once

#include <cstddef>

#include "platform/files.h"

// A save's record as File_Save_Begin starts it: nothing held, nothing found.
inline void File_Save_Clear(FILE_SAVE_TYP* save, unsigned new_mode) {
  save->lock_fd = -1;
  save->lock_is_file = 0;
  save->exists = 0;
  save->in_place = 0;
  save->target[0] = 0;
  save->mode = 0;
  save->new_mode = new_mode & 0777;
}

// The process id in `name` when it is "<base>.<pid>-<n>.tmp", the temporary
// a save of the file `base` (its first `base_length` characters) gives its
// bytes; 0 when it is another name. At most ten digits are read as the id.
template <typename CHAR>
unsigned long long File_Temporary_Owner(const CHAR* name, const CHAR* base, size_t base_length) {
  for (size_t i = 0; i < base_length; ++i)
    if (name[i] != base[i]) return 0;
  if (name[base_length] != '.') return 0;
  const CHAR* p = name + base_length + 1;
  unsigned long long pid = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; p++, digits++)
    pid = pid * 10 + static_cast<unsigned>(*p - '0');
  if (digits == 0 || *p++ != '-') return 0;
  int counter_digits = 0;
  for (; *p >= '0' && *p <= '9'; p++) counter_digits++;
  if (counter_digits == 0) return 0;
  const char tail[] = ".tmp";  // and its end
  for (size_t i = 0; i < sizeof tail; ++i)
    if (p[i] != static_cast<CHAR>(tail[i])) return 0;
  return pid;
}
