// Shared set-up of the display suite: a fresh headless host with the game's
// window and display (tests/support/), and plain memory canvases with guard
// bytes for the byte writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/display/display_device.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/headless_display.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Display(640, 480)); }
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
