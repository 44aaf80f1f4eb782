// The Windows host's side of the platform: the platform's headers name
// Windows-like types of their own (RECT, MSG...) that clash with windows.h,
// so the host's files reach the platform and the game through these plain
// functions, defined in win32_bridge.cpp, which never sees windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Sound_Mix: `frames` stereo frames at `rate` into out.
void Win_Mix(int16_t* out, int frames, int rate);
// The picture on screen without the overlay: its pixels (rows `pitch`
// apart) and its palette as red, green, blue triples. 0 when there is none.
int Win_Shown_Picture(const uint8_t** pixels, int* width, int* height, int* pitch, uint8_t rgb[768]);
// Saves the best scores as the game does at its end.
void Win_Save_Scores();
// What posix-free code of the host does for the platform's end signals.
void Win_Catch_End_Signals();
int Win_End_Pending();
// %APPDATA% in UTF-8 (win32_main.cpp); 0 when Windows does not say.
int Win_Roaming_Folder(char* out, size_t capacity);
