// The Windows host's side of the platform: the platform's headers name
// Windows-like types of their own (RECT, MSG...) that clash with windows.h,
// so the host's files reach the platform and the game through these plain
// functions, defined in win32_bridge.cpp, which never sees windows.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Sound_Mix: `frames` stereo frames at `rate` into out.
void Win_Mix(int16_t* out, int frames, int rate);
// Display_Desktop_Mode_For_Screen (platform/display.h).
void Win_Desktop_Mode_For_Screen(int screen_width, int screen_height, int* width, int* height);
// Runs the game's keeping function (Win_At_Display_Lost): a running game
// counts as after Esc, and the best scores and settings are saved.
void Win_Save_Scores();
// What posix-free code of the host does for the platform's end signals.
void Win_Catch_End_Signals();
int Win_End_Pending();
// Platform_Hold_End_Signals and its release (win32_session.cpp): while a
// save is open, a closing console or an ending session waits for it.
void Win_Hold_End_Signals();
void Win_Release_End_Signals();
// %APPDATA% and the profile folder in UTF-8 (win32_main.cpp); 0 when
// Windows does not say or it does not fit.
int Win_Roaming_Folder(char* out, size_t capacity);
int Win_Profile_Folder(char* out, size_t capacity);
