// Files the program reads: opened without ever blocking, and only when they
// are regular files. A FIFO, socket, device or directory in place of an
// artwork, sound or score file is refused at once instead of hanging the
// program or feeding it endless bytes.
#pragma once

#include <cstdio>

enum {
  FILE_OK = 0,
  FILE_ERR_MISSING = 1,      // no such file (a link to nothing counts as missing)
  FILE_ERR_UNREADABLE = 2,   // there, but opening it failed (errno says why)
  FILE_ERR_NOT_REGULAR = 3,  // a directory, FIFO, socket or device
};

// Opens `path` (links followed) for binary reading into *stream. Never blocks,
// whatever the path names. Returns FILE_OK with *stream open, or one of the
// codes above with *stream null and errno set (ENOENT when missing, EISDIR or
// ENODEV when not a regular file). The caller closes the stream with fclose.
int File_Open_Regular(const char* path, FILE** stream);
