// The game's window as WinMain makes it, for the suites that need one: the
// class "WINCLASS1" and the pop-up window "Vortrel" that the display, sound
// and input devices bind to. Host-neutral: it works over the headless host
// and over the SDL host alike.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace test_support {

// Hands every message to the default handler.
long Default_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);
// Posts the quit message (code 0) on WM_DESTROY, as the game's handler does;
// the rest goes to the default handler.
long Quitting_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);

// Registers "WINCLASS1" with `proc` and `class_style` (CS_*) and creates the
// visible pop-up window "Vortrel" at 0, 0, width x height (0 x 0: the screen
// metrics, as WinMain asks). Stores it in main_window_handle and clears
// main_instance. A refused class or window fails the test (fatally: callers
// wrap it in ASSERT_NO_FATAL_FAILURE).
void Open_Game_Window(WINDOW_PROC proc = Default_Window_Proc, int width = 640, int height = 480,
                      unsigned class_style = 0);

}  // namespace test_support
