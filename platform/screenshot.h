// Screenshots: the picture on screen (the visible surface through the
// palette shown, at the mode's size, without the overlay's messages), named
// by the date and time and handed to the host, which puts it where the
// player's pictures go (Host_Save_Picture: a PNG file in the pictures folder,
// a download in the browser). In the platform because the picture and its
// palette live here.
#pragma once

#include <cstddef>
#include <cstdint>

// The picture on screen as red, green, blue triples, rows packed from the
// top, in memory kept here (valid until the next call); null when no display
// shows a picture. Called by Screenshot_Save, and by tests that write one.
const uint8_t* Screenshot_Picture(int* width, int* height);
// Called by the game when the player presses F12: saves the picture on screen
// as vortrel-YYYY-MM-DD-HHMMSS.png (local time; -2, -3... added while the
// host says that name is taken) and puts what to tell the player into
// `where` (the file's path, or the download's name). 0 on success.
int Screenshot_Save(char* where, size_t capacity);
