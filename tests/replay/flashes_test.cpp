// The recorded games' pictures against the general-flash threshold (the
// rule of bench/flash_meter.h): each game played back through the whole
// program shows no more than three flashes in any second over a quarter of
// a field. The figures are printed; bench/flash_measure prints the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bench/flash_meter.h"
#include "game/game.h"
#include "app/recording.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tests/replay/replay_support.h"

namespace {

// Made-up pictures at 30 a second for two seconds, dark grey and white: the
// whole picture, or a square of `side` pixels, switching every `period`.
int Worst_Second(int period, int side) {
  enum { W = 640, H = 480 };
  static uint8_t pixels[W * H];
  PALETTE_ENTRY palette[256] = {};
  palette[1] = {255, 255, 255, 0};
  palette[2] = {40, 40, 40, 0};
  Flash_Meter_Reset();
  for (int n = 0; n < 60; ++n) {
    const uint8_t lit = (n / period) % 2 ? 1 : 2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) pixels[y * W + x] = (x < side && y < side) ? lit : 0;
    Flash_Meter_Picture(HEADLESS_FRAME{pixels, W, H, W, palette}, static_cast<uint32_t>(1000 + n * 33));
  }
  return Flash_Meter_Report().worst_flashes;
}

// A field of 640 x 480 is 213 x 160: a square of 100 covers 29% of it, one
// of 82 only 20%. A change every picture is 15 flashes a second.
TEST(FlashMeter, KnownPicturesGiveKnownCounts) {
  EXPECT_EQ(Worst_Second(1, 640), 15);
  EXPECT_EQ(Worst_Second(3, 640), 5);
  EXPECT_EQ(Worst_Second(6, 640), 3);
  EXPECT_EQ(Worst_Second(1, 100), 15);
  EXPECT_EQ(Worst_Second(1, 82), 0);
  // The palette alone changing is a change of every pixel drawn with it.
  enum { W = 64, H = 48 };
  static uint8_t pixels[W * H] = {};
  PALETTE_ENTRY palette[256] = {};
  Flash_Meter_Reset();
  for (int n = 0; n < 30; ++n) {
    palette[0] = n % 2 ? PALETTE_ENTRY{255, 255, 255, 0} : PALETTE_ENTRY{0, 0, 0, 0};
    Flash_Meter_Picture(HEADLESS_FRAME{pixels, W, H, W, palette}, static_cast<uint32_t>(n * 33));
  }
  EXPECT_GE(Flash_Meter_Report().worst_flashes, 14);
}

class RecordedFlashes : public testing::TestWithParam<const char*> {};

TEST_P(RecordedFlashes, NoMoreThanThreeFlashesInAnySecond) {
  replay::DataFolder data;
  ASSERT_TRUE(data.ok) << "cannot make a working folder with the data of " VORTREL_DATA_DIR;
  const std::string file = std::string(VORTREL_SOURCE_DIR) + "/tests/replay/games/" + GetParam() + ".vrec";
  ASSERT_EQ(Recording_Setup(nullptr, file.c_str()), 1);
  Flash_Meter_Reset();
  Headless_Set_Present_Hook(
      [](int, void*) { Flash_Meter_Picture(Headless_Last_Frame(), Headless_Peek_Ticks()); }, nullptr);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  const FLASH_REPORT r = Flash_Meter_Report();
  std::printf("%s: %d pictures, worst second %d flashes, largest share of a field in one picture %.1f%%\n",
              GetParam(), r.pictures, r.worst_flashes, 100.0 * r.biggest_share);
  EXPECT_GT(r.pictures, 500) << "the game was not played";
  EXPECT_LE(r.worst_flashes, 3);
  EXPECT_EQ(r.over_windows, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, RecordedFlashes,
                         testing::Values("lamer_clear", "dueler_bombs_warps", "hunter_pad", "vossar_lost"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
