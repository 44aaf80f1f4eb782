/*
 * Converts strings through one Windows call each, emptying the output when that call fails, and
 * sorts Windows error codes into the few errno values.
 */
#include "platform/win32/win32_text.h"

#include <cerrno>

int Win_Widen(const char* text, wchar_t* out, size_t capacity, int path) {
  if (!text || !out || capacity == 0) return 0;
  out[0] = 0;
  if (!*text) return 1;
  // Malformed UTF-8 fails here instead of turning into replacement characters; the -1 counts the
  // terminator too, so a capacity of 4 holds three UTF-16 units.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, static_cast<int>(capacity));
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  if (path)
    for (wchar_t* p = out; *p; ++p)
      if (*p == L'/') *p = L'\\';
  return 1;
}

int Win_Narrow(const wchar_t* text, char* out, size_t capacity) {
  if (!text || !out || capacity == 0) return 0;
  // With no flags, an unpaired surrogate becomes U+FFFD rather than an error, so such a name does
  // not convert back to itself.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(capacity), nullptr, nullptr);
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

void Win_Set_Errno(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    case ERROR_DIRECTORY:
      errno = ENOTDIR;
      break;
    // Even ERROR_SUCCESS ends here as EIO: call this only after a failure.
    default:
      errno = EIO;
      break;
  }
}
