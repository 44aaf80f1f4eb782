// Shared set-up of the presentation suite: a fresh headless host with the
// game's window and a 640 x 480 display, and small sprites and images made in
// memory whose frames are flat colours, so a test can tell from one pixel
// which frame of which sprite was drawn where.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/headless_display.h"

namespace presentation {

// The window and display as start-up makes them, at 640 x 480 on a desktop
// of that size.
inline void Open_Display() {
  ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Display(640, 480, test_support::Quitting_Window_Proc));
  Headless_Set_Desktop(640, 480);
}

// Fills every byte of a frame surface with one palette index.
inline void Fill_Frame(SURFACE* surface, unsigned char color) {
  int pitch = 0;
  unsigned char* pixels = DD_Lock_Surface(surface, &pitch);
  ASSERT_NE(pixels, nullptr);
  int w = 0, h = 0, p = 0;
  Surface_Get_Size(surface, &w, &h, &p);
  for (int y = 0; y < h; ++y) std::memset(pixels + y * pitch, color, w);
  DD_Unlock_Surface(surface, pixels);
}

// A visible multi-frame sprite whose frame i is the flat colour base + i.
inline void Make_Sprite(BOB_TYP* bob, int size, int frames, int base) {
  ASSERT_EQ(Create_BOB(bob, 0, 0, size, size, frames, BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME,
                       DDSCAPS_SYSTEMMEMORY),
            1);
  for (int i = 0; i < frames; ++i) ASSERT_NO_FATAL_FAILURE(Fill_Frame(bob->images[i], base + i));
}

// A pool as start-up builds it: slot 0 made, then copied into every slot.
inline void Make_Pool(BOB_TYP* pool, int count, int size, int frames, int base) {
  ASSERT_NO_FATAL_FAILURE(Make_Sprite(&pool[0], size, frames, base));
  for (int i = 1; i < count; ++i) pool[i] = pool[0];
}

// A loaded bitmap image of one flat colour.
inline void Make_Image(BITMAP_IMAGE_TYP* image, int x, int y, int w, int h, unsigned char color) {
  ASSERT_EQ(Create_Bitmap(image, x, y, w, h), 1);
  std::memset(image->buffer, color, w * h);
  image->attr |= BITMAP_ATTR_LOADED;
}

// The back buffer's pixels, every byte of every row including the pitch
// padding, and the pitch.
struct Snapshot {
  std::vector<unsigned char> bytes;
  int pitch = 0;
  unsigned char At(int x, int y) const { return bytes[y * pitch + x]; }
};

inline Snapshot Back_Buffer() {
  Snapshot shot;
  int w = 0, h = 0;
  Surface_Get_Size(lpddsback, &w, &h, &shot.pitch);
  unsigned char* pixels = DD_Lock_Back_Surface();
  shot.pitch = back_lpitch;
  shot.bytes.assign(pixels, pixels + static_cast<size_t>(shot.pitch) * h);
  DD_Unlock_Back_Surface();
  return shot;
}

inline void Clear_Back_Buffer() {
  DD_Fill_Surface(lpddsback, 0);
}

// Every byte that differs between two snapshots, as (x, y) with x up to the pitch.
inline std::vector<std::pair<int, int>> Changed(const Snapshot& before, const Snapshot& after) {
  std::vector<std::pair<int, int>> changed;
  for (size_t i = 0; i < before.bytes.size(); ++i)
    if (before.bytes[i] != after.bytes[i])
      changed.push_back({static_cast<int>(i % before.pitch), static_cast<int>(i / before.pitch)});
  return changed;
}

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open_Display()); }
};

// For the suites that run Game_Main: the keyboard and the direction tables as
// start-up makes them, and the first skill's tuning.
class GameLoopTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    ASSERT_EQ(DInput_Init(), 1);
    ASSERT_EQ(DI_Init_Keyboard(), 1);
    Build_Direction_Tables();
    Apply_Skill_Preset(0);
  }
};

}  // namespace presentation
