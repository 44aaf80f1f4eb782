// Screenshots: the picture on screen (the visible surface through the
// palette shown, at the mode's size, without the overlay's messages) as a
// PNG file in the player's pictures folder. In the platform because the
// picture and its palette live here; the encoding is libpng's.
#pragma once

#include <cstddef>

// Writes the visible surface as an RGB PNG to a new file at `path` through
// the safe writer (platform/files.h): the file appears whole or not at all,
// and anything already of that name (a link too) is never replaced. 0 on
// success; 2 when the name is taken; 1 when there is no picture, the file
// cannot be made or writing fails.
int Screenshot_Write_PNG(const char* path);
// The folder for pictures: $XDG_PICTURES_DIR when absolute, else the
// XDG_PICTURES_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when
// unset or relative) when that folder exists, else $HOME. 0 on success.
int Screenshot_Pictures_Folder(char* out, size_t capacity);
// The XDG_PICTURES_DIR entry of a user-dirs.dirs text (`length` bytes, no
// terminator needed): "$HOME/..." becomes `home` + "/...", an absolute path
// stays; into out (terminated). 1 when an acceptable entry was found (the
// last one wins), else 0 and out is "".
int Screenshot_Parse_User_Dirs(const char* text, size_t length, const char* home, char* out, size_t capacity);
// Writes the screen into the pictures folder as vortrel-YYYY-MM-DD-HHMMSS.png
// (local time; -2, -3... added when that name is taken) and puts the path
// written into `path`. 0 on success.
int Screenshot_Save(char* path, size_t capacity);
