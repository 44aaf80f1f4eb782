// Files the program reads: opened without ever blocking, and only when they
// are regular files. A FIFO, socket, device or directory in place of an
// artwork, sound or score file is refused at once instead of hanging the
// program or feeding it endless bytes. The files the program keeps for the
// player are saved as the second half of this header says.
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
// into buffer[0..capacity) and sets *length; FILE_ERR_TOO_LARGE, from the
// file's size before a byte is read, when it does not fit. On failure
// *length is 0. Allocates nothing.
int File_Read_Small(const char* path, char* buffer, size_t capacity, size_t* length);
// Makes the folder and its missing parents (0700); FILE_OK when it exists.
int File_Make_Folders(const char* path);
// Makes the missing folders that hold the file `path` (as File_Make_Folders
// does), not the file; FILE_OK when they are there or a bare name needs none.
int File_Make_Folders_For(const char* path);
// Nonzero when `path` (links followed) names a folder that is there.
int File_Is_Folder(const char* path);
// `path` made absolute against the working folder into out[0..capacity)
// (as given when it is absolute already or the working folder cannot be
// told), so that it names the same file whatever folder the program is in
// later. 0 on success; nonzero when it does not fit.
int File_Absolute_Path(const char* path, char* out, size_t capacity);

// ---- Saving the player's files ----------------------------------------------
// Every file the program writes (best scores, settings, recordings,
// screenshots) goes through here. A save follows a link to the file it ends
// at and replaces that file in its own folder (the links stay), refuses a
// directory, FIFO, socket or device, keeps the old file's mode and syncs the
// file and its folder. The new bytes go into a temporary file of a unique
// name ("<file>.<pid>-<n>.tmp", created with O_EXCL | O_NOFOLLOW beside the
// file) that is renamed over the file, so a crash or a full disk leaves the
// old file whole. Where the folder cannot be written but the file can (a
// shared scores file), the file is written in place instead. While a save is
// open the end signals wait (platform/end_signals.cpp), and other programs'
// saves of the same file wait on its lock ("<file>.lock" beside it for the
// length of the save, or the file itself where no lock file can be made), so a save can read what is
// stored, merge and write without losing another run's change.

enum { FILE_PATH_CAPACITY = 4096, FILE_LOCK_WAIT_MS = 5000 };

struct FILE_SAVE_TYP {
  char target[FILE_PATH_CAPACITY];  // the file the path's links end at
  int lock_fd;                      // the lock held; -1 when none
  int lock_is_file;                 // on "<target>.lock", removed as the save ends
  int exists;                       // the target was there when the save began
  unsigned mode;                    // its mode then (0: there was none), kept by the new file
  unsigned new_mode;                // a new file's, less the umask
  int in_place;                     // its folder cannot be written: written in place
};

// Begins a save of `path` (a new file gets `new_mode` less the umask):
// follows its links (its folder must be there), takes the lock (waiting at
// most FILE_LOCK_WAIT_MS for another program's save), removes temporary
// files of the naming above left by processes that are gone, and holds the
// end signals. FILE_OK with the save open; else the save is not open and the
// code says why (FILE_ERR_NOT_REGULAR for a special file, FILE_ERR_UNWRITABLE
// with errno set). Allocates nothing.
int File_Save_Begin(const char* path, unsigned new_mode, FILE_SAVE_TYP* save);
// Replaces the target's bytes with `length` bytes (see above); FILE_OK, or
// FILE_ERR_UNWRITABLE with errno set and the old file as it was.
int File_Save_Write(FILE_SAVE_TYP* save, const void* data, size_t length);
// Renames the target to "<target>.<YYYYmmdd-HHMMSS>" (with "-2", "-3", ... when
// taken) so that its bytes are kept; its name goes into aside. FILE_OK, or
// FILE_ERR_UNWRITABLE (nothing renamed; then the target must not be written).
int File_Save_Set_Aside(FILE_SAVE_TYP* save, char* aside, size_t capacity);
// Ends the save: lets go of the lock and the end signals.
void File_Save_End(FILE_SAVE_TYP* save);

// Begin, write, end: a whole file replaced safely (a new one is 0666 less the
// umask), its missing folders made (0700). FILE_OK, or a code and errno as above; the old file stays whole.
int File_Write_Atomic(const char* path, const void* data, size_t length);
// Whether `path` could be saved now without changing anything: FILE_OK when
// the file (links followed) is a regular file that can be written, or is
// missing and its nearest existing folder can be written; FILE_ERR_NOT_REGULAR
// for a special file or directory; FILE_ERR_UNWRITABLE with errno otherwise.
int File_Check_Writable(const char* path);
