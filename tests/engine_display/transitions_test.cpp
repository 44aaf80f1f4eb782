// Screen transitions: the palettes the fades end on, the pixels the painting
// effects cover, and the pacing of their steps.
#include "engine/display/transitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "engine/display/palette.h"
#include "tests/engine_display/display_fixture.h"

namespace {

// Entry 10 goes from before to after. For the fades other than darkness, after is also the colour
// that every other entry must reach.
struct FadeCase {
  int effect;
  int steps;
  PALETTE_ENTRY before, after;  // entry 10
};

// DisplayTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FadeTest : public DisplayTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, EndPaletteAndPacing) {
  const FadeCase& c = GetParam();
  PALETTE_ENTRY start[256];
  // The flags hold the index, which lets the check below notice flags that were changed or moved
  // between entries. Entry 10 then takes its flags from the case.
  for (int index = 0; index < 256; index++) start[index] = {200, 100, 50, static_cast<uint8_t>(index)};
  start[10] = c.before;
  Set_Palette(start);

  // Peeking does not advance the virtual tick, so the difference is the time used by the effect
  // alone.
  uint32_t ticks = Headless_Peek_Ticks();
  // Fades work on the palette only, so they get no canvas.
  Screen_Transitions(c.effect, nullptr, 0);
  uint32_t elapsed = Headless_Peek_Ticks() - ticks;
  // Each step may take 12 to 16 ms on average: 960 to 1280 ms for 80 steps, 768 to 1024 ms for 64.
  EXPECT_GE(elapsed, 12u * c.steps);
  EXPECT_LE(elapsed, 16u * c.steps);

  EXPECT_EQ(palette[10].peRed, c.after.peRed);
  EXPECT_EQ(palette[10].peGreen, c.after.peGreen);
  EXPECT_EQ(palette[10].peBlue, c.after.peBlue);
  for (int index = 0; index < 256; index++) ASSERT_EQ(palette[index].peFlags, start[index].peFlags) << index;
  PALETTE_ENTRY hardware[256];
  Palette_Get_Entries(lpddpal, 0, 0, 256, hardware);
  EXPECT_EQ(memcmp(hardware, palette, sizeof(palette)), 0);
  if (c.effect == SCREEN_DARKNESS) {
    EXPECT_EQ(palette[0].peRed, 200);  // entry 0 is left alone
    EXPECT_EQ(palette[0].peGreen, 100);
    EXPECT_EQ(palette[0].peBlue, 50);
  } else {
    for (int index = 0; index < 256; index++) {
      if (index == 10) continue;
      const PALETTE_ENTRY& entry = palette[index];
      // Packs the three colours into one number to compare them at once; the flags are left out
      // because they were checked above.
      ASSERT_EQ(entry.peRed | entry.peGreen << 8 | entry.peBlue << 16,
                c.after.peRed | c.after.peGreen << 8 | c.after.peBlue << 16)
          << index;
    }
  }
}

// In the darkness case green starts at 128, is down to 2 after 42 steps of 3, and so ends at 0
// well before step 80. For the others, crossing the full 255 in 64 steps takes 4 a step, as 63 * 4
// is only 252.
INSTANTIATE_TEST_SUITE_P(Effects, FadeTest,
                         ::testing::Values(
                             // 3 off for 80 steps leaves 255 at 15; 4 or less becomes 0.
                             FadeCase{SCREEN_DARKNESS, 80, {255, 128, 3, 0}, {15, 0, 0, 0}},
                             FadeCase{SCREEN_WHITENESS, 64, {0, 128, 3, 0}, {255, 255, 255, 0}},
                             FadeCase{SCREEN_BLUENESS, 64, {255, 128, 3, 0}, {0, 0, 255, 0}},
                             FadeCase{SCREEN_REDNESS, 64, {3, 128, 255, 0}, {255, 0, 0, 0}},
                             FadeCase{SCREEN_GREENNESS, 64, {255, 3, 128, 0}, {0, 255, 0, 0}}));

TEST_F(DisplayTest, EffectsOutsideTheRangeDoNothing) {
  PALETTE_ENTRY before[256];
  Save_Palette(before);
  for (int effect : {9, -1}) {
    Canvas canvas;
    uint32_t ticks = Headless_Peek_Ticks();
    Screen_Transitions(effect, canvas.pixels, Canvas::kPitch);
    // Exact equality is meant: a single clock reading would move the virtual tick by 1, so the
    // effect must return before it even starts to time a step.
    EXPECT_EQ(Headless_Peek_Ticks(), ticks);
    EXPECT_TRUE(canvas.Changed().empty());
    EXPECT_EQ(memcmp(before, palette, sizeof(palette)), 0);
  }
}

struct PaintCase {
  int effect;
  int steps;  // two rows or columns from each side per step
};

class PaintTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PaintTest, PaintsTheWholeScreenBlack) {
  const PaintCase& c = GetParam();
  Headless_Reset();
  Canvas canvas;
  uint32_t ticks = Headless_Peek_Ticks();
  Screen_Transitions(c.effect, canvas.pixels, Canvas::kPitch);
  uint32_t elapsed = Headless_Peek_Ticks() - ticks;
  EXPECT_GE(elapsed, 12u * c.steps);
  EXPECT_LE(elapsed, 16u * c.steps);

  auto changed = canvas.Changed();
  // The canvas starts as guard bytes, so black counts as a change. Changed also scans the guard
  // rows and the spare pitch, so this count together with the range check below means each screen
  // pixel and nothing else.
  ASSERT_EQ(changed.size(), 640u * 480u);  // nothing beside the screen
  for (auto [x, y] : changed) {
    ASSERT_TRUE(x < 640 && y >= 0 && y < 480) << x << "," << y;
    ASSERT_EQ(canvas.At(x, y), 0);
  }
}

// Four lines go per step, two from each side: 640 / 4 = 160 for the columns and 480 / 4 = 120 for
// the rows. The scrunch lasts as long as the wider direction needs.
INSTANTIATE_TEST_SUITE_P(Effects, PaintTest,
                         ::testing::Values(PaintCase{SCREEN_SWIPE_X, 160}, PaintCase{SCREEN_SWIPE_Y, 120},
                                           PaintCase{SCREEN_SCRUNCH, 160}));

TEST(DissolveTest, PaintsRandomPixelsXFirst) {
  Headless_Reset();
  screen_width = 64;
  screen_height = 32;
  srand(17);
  Canvas canvas;
  Screen_Transitions(SCREEN_DISOLVE, canvas.pixels, Canvas::kPitch);
  // Takes the next number after the effect's last draw, to be compared once the same sequence has
  // been replayed from the same seed.
  int after = rand();

  srand(17);
  std::set<std::pair<int, int>> expected;
  // That is 8193 pixels on only 2048 positions, so many repeat; the sets drop the repeats and the
  // order of painting. x and y are drawn in separate statements because swapping the two draws
  // would give other points.
  for (int pixel = 0; pixel < 64 * 32 * 4 + 1; pixel++) {
    int x = rand() % 64;
    int y = rand() % 32;
    expected.insert({x, y});
  }
  EXPECT_EQ(rand(), after);  // exactly W * H * 4 + 1 pixels were drawn
  auto changed = canvas.Changed();
  std::set<std::pair<int, int>> painted(changed.begin(), changed.end());
  EXPECT_EQ(painted, expected);
}

// The dissolve takes random numbers modulo the width and height, which a 0 x 0 screen would turn
// into a division by zero. The sizes are globals read by the effect, so they are set before each
// call, and one check at the end covers both effects.
TEST(SmallScreenTest, EffectsThatWouldDivideByZeroPaintNothing) {
  Headless_Reset();
  Canvas canvas;
  screen_width = 0;
  screen_height = 0;
  Screen_Transitions(SCREEN_DISOLVE, canvas.pixels, Canvas::kPitch);
  screen_width = 8;
  screen_height = 1;
  Screen_Transitions(SCREEN_SCRUNCH, canvas.pixels, Canvas::kPitch);
  EXPECT_TRUE(canvas.Changed().empty());
}

}  // namespace
