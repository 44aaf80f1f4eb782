// UTF-8 (the platform's paths and texts) to UTF-16 (the Windows API's) and
// back, at the boundary. Only platform/win32/ includes this.
#pragma once

#include <windows.h>

#include <cstddef>

// Converts `text` into out[0..capacity) (terminated); a '/' becomes '\\'
// when `path` is nonzero. 0 when it is not UTF-8 or does not fit.
int Win_Widen(const char* text, wchar_t* out, size_t capacity, int path);
// Converts `text` into UTF-8 in out[0..capacity) (terminated); 0 when it
// does not fit.
int Win_Narrow(const wchar_t* text, char* out, size_t capacity);
// Sets errno from a Windows error code (ENOENT, EACCES, EEXIST...).
void Win_Set_Errno(DWORD error);

enum { WIN_PATH_CAPACITY = 4096 };
