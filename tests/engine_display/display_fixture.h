// Shared set-up of the display suite: a fresh headless host with the game's
// window, and plain memory canvases with guard bytes for the byte writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/display/display_device.h"
#include "platform/headless/headless.h"
#include "platform/window.h"

inline long Test_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

// The window that DD_Init binds to, as WinMain makes it.
inline void Open_Test_Window() {
  Headless_Reset();
  WINDOW_CLASS window_class = {};
  window_class.proc = Test_Window_Proc;
  window_class.class_name = "WINCLASS1";
  ASSERT_NE(Win_Register_Class(&window_class), 0);
  main_window_handle = Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                         nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main_window_handle, nullptr);
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open_Test_Window());
    ASSERT_EQ(DD_Init(640, 480, 8), 1);
  }
};

// A 640 x 480 byte canvas with a pitch wider than the rows and a guard row
// above and below, all filled with kGuard; `pixels` is the top-left byte.
struct Canvas {
  static constexpr int kWidth = 640, kHeight = 480, kPitch = 672;
  static constexpr uint8_t kGuard = 0xEE;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kPitch * (kHeight + 2), kGuard);
  uint8_t* pixels = bytes.data() + kPitch;

  uint8_t At(int x, int y) const { return pixels[y * kPitch + x]; }
  // Every byte of the block (rows -1..kHeight, all of each pitch) that is
  // not kGuard, as (x, y) with x in 0..kPitch-1.
  std::vector<std::pair<int, int>> Changed() const {
    std::vector<std::pair<int, int>> changed;
    for (int y = -1; y <= kHeight; y++)
      for (int x = 0; x < kPitch; x++)
        if (pixels[y * kPitch + x] != kGuard) changed.push_back({x, y});
    return changed;
  }
};
