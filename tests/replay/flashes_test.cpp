// The recorded games' pictures against the general-flash threshold (the
// rule of bench/flash_meter.h): each game played back through the whole
// program shows no more than three flashes in any second over a quarter of
// a field. The figures are printed; bench/flash_measure prints the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bench/flash_meter.h"
#include "platform/display.h"
#include "tests/replay/replay_support.h"

namespace {

TEST(FlashMeter, KnownPicturesGiveKnownCounts) {
  for (const FLASH_KNOWN_CASE& known : FLASH_KNOWN_CASES)
    EXPECT_EQ(Flash_Meter_Known_Case(known), known.flashes) << known.what;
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
  FLASH_REPORT r;
  ASSERT_EQ(Flash_Meter_Play(file.c_str(), &r), 1);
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
