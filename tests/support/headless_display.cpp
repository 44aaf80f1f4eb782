/*
 * Resets the headless host, opens the window and then the display, stopping at the first step that
 * fails.
 */
#include "tests/support/headless_display.h"

#include <gtest/gtest.h>

#include "engine/display/display_device.h"
#include "game/state.h"
#include "platform/headless/headless.h"

namespace test_support {

void Open_Headless_Window(WINDOW_PROC proc) {
  Headless_Reset();
  ASSERT_NO_FATAL_FAILURE(Open_Game_Window(proc));
}

void Open_Headless_Display(int screen_w, int screen_h, WINDOW_PROC proc) {
  ASSERT_NO_FATAL_FAILURE(Open_Headless_Window(proc));
  ASSERT_EQ(DD_Init(screen_w, screen_h, 8), 1);
  // These are the game's globals; parameters named width or height would hide them.
  width = screen_w;
  height = screen_h;
  halfwidth = screen_w / 2;
  halfheight = screen_h / 2;
}

}  // namespace test_support
