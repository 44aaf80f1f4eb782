// Line clipping against 0..639 x 0..479.
#include "engine/display/clip_line.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/engine_display/display_fixture.h"

namespace {

struct ClipCase {
  int x1, y1, x2, y2;
  int result;
  int cx1, cy1, cx2, cy2;  // the end points afterwards (unchanged when rejected)
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class ClipLineTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipLineTest, CutsOrRejects) {
  const ClipCase& c = GetParam();
  int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
  EXPECT_EQ(Clip_Line(x1, y1, x2, y2), c.result);
  EXPECT_EQ(x1, c.cx1);
  EXPECT_EQ(y1, c.cy1);
  EXPECT_EQ(x2, c.cx2);
  EXPECT_EQ(y2, c.cy2);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ClipLineTest,
    ::testing::Values(
        ClipCase{-100, 240, 700, 240, 1, 0, 240, 639, 240}, ClipCase{320, -50, 320, 600, 1, 320, 0, 320, 479},
        ClipCase{-10, -10, 100, 100, 1, 0, 0, 100, 100},
        // The top-edge cut lands at x 684, beside the rectangle: the right edge is used.
        ClipCase{700, -20, 600, 100, 1, 639, 53, 600, 100},
        // First point below-left: the bottom cut (-93, rounded to -92) misses, the left one holds.
        ClipCase{-100, 500, 100, -100, 1, 0, 200, 67, 0}, ClipCase{10, 10, 20, 20, 1, 10, 10, 20, 20},
        // Both beyond one edge.
        ClipCase{-1, 0, -1, 479, 0, -1, 0, -1, 479}, ClipCase{650, 240, 700, 300, 0, 650, 240, 700, 300},
        ClipCase{-5, -5, -1, -100, 0, -5, -5, -1, -100},
        // Passes the corner outside: the cuts fall off the rectangle.
        ClipCase{-10, 5, 5, -10, 0, -10, 5, 5, -10},
        // Only the first point's single-edge cut is rounded: the top cut 3 + 1 * -9 / 2 = -1
        // becomes 0 for a first point but stays -1, outside, for a second one.
        ClipCase{3, -1, -6, 1, 1, 0, 0, 0, 0}, ClipCase{-6, 1, 3, -1, 0, -6, 1, 3, -1},
        // Far end points: the cut's product of differences passes 32 bits
        // (10^7 * 479; 10^5 * 2 * 10^5; 2^31 * (2^32 - 1)).
        ClipCase{-10000000, 0, 639, 479, 1, 0, 478, 639, 479},
        ClipCase{-100000, -100000, 100000, 100000, 1, 0, 0, 479, 479},
        ClipCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, 0, 0, 479, 479}));

TEST(DrawClipLineTest, DrawsOnlyTheClippedPart) {
  Canvas canvas;
  EXPECT_EQ(Draw_Clip_Line(-100, 240, 700, 240, 9, canvas.pixels, Canvas::kPitch), 1);
  auto changed = canvas.Changed();
  ASSERT_EQ(changed.size(), 640u);
  EXPECT_EQ(changed.front(), std::make_pair(0, 240));
  EXPECT_EQ(changed.back(), std::make_pair(639, 240));

  Canvas untouched;
  EXPECT_EQ(Draw_Clip_Line(650, 240, 700, 300, 9, untouched.pixels, Canvas::kPitch), 1);
  EXPECT_TRUE(untouched.Changed().empty());
}

}  // namespace
