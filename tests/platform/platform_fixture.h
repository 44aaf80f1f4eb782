// A window and a running display over the headless host, as the game makes
// them, for the platform's own tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/display/display_device.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/game_window.h"

namespace platform_test {

// Every message the window procedure saw; WM_DESTROY posts the quit, WM_PAINT
// paints, as the game's procedure does.
inline std::vector<unsigned>& Seen() {
  static std::vector<unsigned> seen;
  return seen;
}

inline long Test_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  Seen().push_back(message);
  if (message == WM_DESTROY) {
    Win_Post_Quit_Message(7);
    return 0;
  }
  if (message == WM_PAINT) {
    PAINT_RECORD paint{};
    Win_Begin_Paint(window, &paint);
    Win_End_Paint(window, &paint);
    return 0;
  }
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

// The game's window at the screen's size; null when it could not be made
// (the test has then failed).
inline HWND_T Make_Window() {
  test_support::Open_Game_Window(Test_Window_Proc, 0, 0, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC);
  return ::testing::Test::HasFatalFailure() ? nullptr : main_window_handle;
}

inline SURFACE* Make_Surface(DISPLAY* display, int width, int height) {
  SURFACE_DESC desc{};
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.width = width;
  desc.height = height;
  SURFACE* s = nullptr;
  EXPECT_EQ(Display_Create_Surface(display, &desc, &s), DISPLAY_OK);
  return s;
}

inline uint8_t* Lock(SURFACE* s, int* pitch) {
  SURFACE_DESC desc{};
  if (Surface_Lock(s, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return nullptr;
  *pitch = desc.pitch;
  return desc.surface;
}

// Copies a surface's visible pixels row by row (pitch dropped).
inline std::vector<uint8_t> Pixels(SURFACE* s) {
  int width = 0, height = 0, pitch = 0;
  Surface_Get_Size(s, &width, &height, &pitch);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  uint8_t* p = Lock(s, &pitch);
  if (!p) return {};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] = p[y * pitch + x];
  Surface_Unlock(s, p);
  return out;
}

inline int Fill(SURFACE* s, const RECT* rect, uint8_t color) {
  BLT_FX fx{color};
  return Surface_Blt(s, rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The game's display: window, device at width x height, the flip chain and
// the start-up palette (entry i is i, i, i) attached.
class DisplayTest : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    Headless_Reset();
    window = Make_Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Display_Create(&display), DISPLAY_OK);
    ASSERT_EQ(Display_Set_Cooperative_Level(display, window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DISPLAY_OK);
    ASSERT_EQ(Display_Set_Mode(display, width, height, 8), DISPLAY_OK);
    ASSERT_NO_FATAL_FAILURE(Make_Flip_Chain());
    PALETTE_ENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      const uint8_t v = static_cast<uint8_t>(i);
      entries[i] = PALETTE_ENTRY{v, v, v, PC_NOCOLLAPSE};
    }
    ASSERT_EQ(Display_Create_Palette(display, DDPCAPS_8BIT | DDPCAPS_INITIALIZE | DDPCAPS_ALLOW256, entries,
                                     &palette),
              DISPLAY_OK);
    ASSERT_EQ(Surface_Set_Palette(primary, palette), DISPLAY_OK);
  }
  // The primary surface with one back buffer, in the current mode.
  void Make_Flip_Chain() {
    SURFACE_DESC desc{};
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.back_buffer_count = 1;
    ASSERT_EQ(Display_Create_Surface(display, &desc, &primary), DISPLAY_OK);
    ASSERT_EQ(Surface_Get_Attached(primary, DDSCAPS_BACKBUFFER, &back), DISPLAY_OK);
  }
  void SetUp() override { Open(640, 480); }
  // What Open made, in the game's order of release; the device last.
  void TearDown() override {
    if (palette) Palette_Release(palette);
    if (back) Surface_Release(back);
    if (primary) Surface_Release(primary);
    if (display) Display_Release(display);
  }

  HWND_T window = nullptr;
  DISPLAY* display = nullptr;
  SURFACE* primary = nullptr;
  SURFACE* back = nullptr;
  PALETTE_OBJ* palette = nullptr;
};

}  // namespace platform_test
