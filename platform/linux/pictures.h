// Where the Linux hosts (SDL and the null host of the tests) put a
// screenshot: a PNG file (libpng's encoding) in the player's pictures folder.
// pictures.cpp defines their Host_Save_Picture on these.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `rgb` (width x height triples, rows packed) as an RGB PNG to a new
// file at `path` through the safe writer (platform/files.h): the file appears
// whole or not at all, and anything already of that name (a link too) is
// never replaced. 0 on success; 2 when the name is taken; 1 when the file
// cannot be made or writing fails.
int Screenshot_Write_PNG(const char* path, const uint8_t* rgb, int width, int height);
// The folder for pictures: $XDG_PICTURES_DIR when absolute, else the
// XDG_PICTURES_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when
// unset or relative) when that folder exists, else $HOME. 0 on success.
int Screenshot_Pictures_Folder(char* out, size_t capacity);
// The XDG_PICTURES_DIR entry of a user-dirs.dirs text (`length` bytes, no
// terminator needed): "$HOME/..." becomes `home` + "/...", an absolute path
// stays; into out (terminated). 1 when an acceptable entry was found (the
// last one wins), else 0 and out is "".
int Screenshot_Parse_User_Dirs(const char* text, size_t length, const char* home, char* out, size_t capacity);
