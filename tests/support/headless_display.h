// A fresh headless host with the game's window and, when asked, its display
// as start-up makes it; and the release of what a test made itself. Links
// against the headless host, so the SDL host's suite does not use it.
#pragma once

#include "platform/window.h"
#include "tests/support/game_window.h"

namespace test_support {

// Headless_Reset, then Open_Game_Window at 640 x 480 with `proc`.
void Open_Headless_Window(WINDOW_PROC proc = Default_Window_Proc);

// Open_Headless_Window, then DD_Init(width, height, 8) (which must succeed)
// and the game's screen geometry (width, height, halfwidth, halfheight) to
// match. Fatal failures: wrap it in ASSERT_NO_FATAL_FAILURE.
void Open_Headless_Display(int width = 640, int height = 480, WINDOW_PROC proc = Default_Window_Proc);

}  // namespace test_support
