// Files the program reads: opened without ever blocking, and only when they
// are regular files. A FIFO, socket, device or directory in place of an
// artwork, sound or score file is refused at once instead of hanging the
// program or feeding it endless bytes. Small files the program keeps for the
// player (the settings) are replaced atomically.
#pragma once

#include <cstddef>
#include <cstdio>

enum {
  FILE_OK = 0,
  FILE_ERR_MISSING = 1,      // no such file (a link to nothing counts as missing)
  FILE_ERR_UNREADABLE = 2,   // there, but opening it failed (errno says why)
  FILE_ERR_NOT_REGULAR = 3,  // a directory, FIFO, socket or device
  FILE_ERR_TOO_LARGE = 4,    // longer than the buffer given; nothing is kept
  FILE_ERR_UNWRITABLE = 5,   // the folder cannot be made or written, or a write failed
};

// Opens `path` (links followed) for binary reading into *stream. Never blocks,
// whatever the path names. Returns FILE_OK with *stream open, or one of the
// codes above with *stream null and errno set (ENOENT when missing, EISDIR or
// ENODEV when not a regular file). The caller closes the stream with fclose.
int File_Open_Regular(const char* path, FILE** stream);

// Reads the whole regular file at `path` (opened as File_Open_Regular does)
// into buffer[0..capacity) and sets *length. On failure *length is 0.
int File_Read_Small(const char* path, char* buffer, size_t capacity, size_t* length);
// Replaces the file at `path` with `length` bytes: they go into a new file
// of a unique name in the same folder (created exclusively, flushed to disk),
// which is then renamed over the old one. A failure at any step removes the
// new file and leaves the old one as it was (errno says why). Missing folders
// of `path` are made (0700). Allocates nothing.
int File_Write_Atomic(const char* path, const void* data, size_t length);
// Makes the folder and its missing parents (0700); FILE_OK when it exists.
int File_Make_Folders(const char* path);
