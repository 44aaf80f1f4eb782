// Lines, pixels and spans on a memory canvas; rectangles and text on the
// back buffer.
#include "engine/display/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/display/palette.h"
#include "tests/engine_display/display_fixture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

Points Sorted(Points points) {
  std::sort(points.begin(), points.end());
  return points;
}

struct LineCase {
  int xo, yo, x1, y1;
  Points expected;
};

class DrawLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineTest, WritesExactlyThePixelsOfTheLine) {
  const LineCase& line = GetParam();
  Canvas canvas;
  EXPECT_EQ(Draw_Line(line.xo, line.yo, line.x1, line.y1, 7, canvas.pixels, Canvas::kPitch), 1);
  EXPECT_EQ(canvas.Changed(), Sorted(line.expected));
  for (auto [x, y] : line.expected) EXPECT_EQ(canvas.At(x, y), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DrawLineTest,
    ::testing::Values(
        // x-major: the row steps only once the error has passed dx.
        LineCase{0,
                 0,
                 10,
                 5,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        // y-major: the column steps as soon as the error is positive.
        LineCase{0,
                 0,
                 5,
                 10,
                 {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}, {5, 9}, {5, 10}}},
        LineCase{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}, LineCase{30, 40, 30, 40, {{30, 40}}},
        LineCase{10, 20, 5, 20, {{5, 20}, {6, 20}, {7, 20}, {8, 20}, {9, 20}, {10, 20}}},
        // Upwards and leftwards: the same pixels as the mirrored line.
        LineCase{10,
                 5,
                 0,
                 0,
                 {{10, 5}, {9, 5}, {8, 5}, {7, 4}, {6, 4}, {5, 3}, {4, 3}, {3, 2}, {2, 2}, {1, 1}, {0, 1}}},
        LineCase{100, 479, 100, 476, {{100, 476}, {100, 477}, {100, 478}, {100, 479}}}));

TEST(DrawPixelTest, WritesTheLowByteAtRowTimesPitch) {
  Canvas canvas;
  EXPECT_EQ(Draw_Pixel(639, 2, 0x1A5, canvas.pixels, Canvas::kPitch), 1);
  EXPECT_EQ(canvas.Changed(), (Points{{639, 2}}));
  EXPECT_EQ(canvas.At(639, 2), 0xA5);
}

// A span case: the arguments and the inclusive range it must fill (none when
// first > last).
struct SpanCase {
  int from, to, at;
  int first, last;
};

class HLineTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(HLineTest, FillsTheClippedSpanOnly) {
  const SpanCase& span = GetParam();
  Canvas canvas;
  HLine(span.from, span.to, span.at, 0x133, canvas.pixels, Canvas::kPitch);
  Points expected;
  for (int x = span.first; x <= span.last; x++) expected.push_back({x, span.at});
  EXPECT_EQ(canvas.Changed(), expected);
  for (auto [x, y] : expected) ASSERT_EQ(canvas.At(x, y), 0x33);
}

INSTANTIATE_TEST_SUITE_P(Cases, HLineTest,
                         ::testing::Values(SpanCase{700, -5, 0, 0, 639},     // swapped, clipped both sides
                                           SpanCase{3, 9, 479, 3, 9},        // last row, 7 bytes: word + tail
                                           SpanCase{12, 5, 17, 5, 12},       // swapped
                                           SpanCase{5, 5, 10, 5, 5},         // one byte
                                           SpanCase{8, 15, 200, 8, 15},      // two whole words
                                           SpanCase{630, 650, 7, 630, 639},  // clipped right
                                           SpanCase{0, 9, 480, 1, 0},        // row max_clip_y + 1
                                           SpanCase{0, 9, -1, 1, 0},         // row above
                                           SpanCase{640, 700, 7, 1, 0},      // right of the screen
                                           SpanCase{-10, -1, 7, 1, 0}));     // left of the screen

class VLineTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(VLineTest, FillsTheClippedColumnOnly) {
  const SpanCase& span = GetParam();
  Canvas canvas;
  VLine(span.from, span.to, span.at, 0x44, canvas.pixels, Canvas::kPitch);
  Points expected;
  for (int y = span.first; y <= span.last; y++) expected.push_back({span.at, y});
  EXPECT_EQ(canvas.Changed(), expected);
  for (auto [x, y] : expected) ASSERT_EQ(canvas.At(x, y), 0x44);
}

INSTANTIATE_TEST_SUITE_P(Cases, VLineTest,
                         ::testing::Values(SpanCase{10, 10, 3, 10, 10},   // one pixel
                                           SpanCase{500, -3, 5, 0, 479},  // swapped, clipped both ends
                                           SpanCase{470, 500, 639, 470, 479},
                                           SpanCase{-20, -5, 9, 1, 0},    // both ends above
                                           SpanCase{480, 600, 9, 1, 0},   // both ends below
                                           SpanCase{0, 479, 640, 1, 0},   // right of the screen
                                           SpanCase{0, 479, -1, 1, 0}));  // left of the screen

// The pixels of a locked surface equal to `color`.
Points Pixels_Of_Color(SURFACE* surface, uint8_t color) {
  int pitch = 0;
  unsigned char* pixels = DD_Lock_Surface(surface, &pitch);
  EXPECT_NE(pixels, nullptr);
  Points found;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++)
      if (pixels[y * pitch + x] == color) found.push_back({x, y});
  DD_Unlock_Surface(surface, pixels);
  return Sorted(found);
}

TEST_F(DisplayTest, DrawRectangleFillsRightAndBottomExclusive) {
  EXPECT_EQ(Draw_Rectangle(5, 5, 5, 9, 3, lpddsback), 1);
  EXPECT_TRUE(Pixels_Of_Color(lpddsback, 3).empty());

  EXPECT_EQ(Draw_Rectangle(5, 5, 8, 7, 3, lpddsback), 1);
  EXPECT_EQ(Pixels_Of_Color(lpddsback, 3), (Points{{5, 5}, {5, 6}, {6, 5}, {6, 6}, {7, 5}, {7, 6}}));
}

// The lit pixels of glyph `c` drawn with its top-left corner at (x, y).
Points Glyph_Pixels(unsigned char c, int x, int y) {
  Points lit;
  const uint8_t* rows = Font_Glyph(c);
  for (int row = 0; row < FONT_CELL_HEIGHT; row++)
    for (int column = 0; column < FONT_CELL_WIDTH; column++)
      if (rows[row] & (0x80 >> column)) lit.push_back({x + column, y + row});
  return Sorted(lit);
}

TEST_F(DisplayTest, TextTakesItsColourFromThePaletteEntryNotItsFlags) {
  PALETTE_ENTRY marked = {37, 201, 90, 0xFF};
  Set_Palette_Entry(109, &marked);
  DD_Fill_Surface(lpddsback, 5);

  EXPECT_EQ(Draw_Text_GDI("H", 40, 60, 109, lpddsback), 1);
  Points expected = Glyph_Pixels('H', 40, 60);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Pixels_Of_Color(lpddsback, 109), expected);
  // Transparent background: everything else keeps the fill.
  EXPECT_EQ(Pixels_Of_Color(lpddsback, 5).size(), 640u * 480u - expected.size());
}

TEST_F(DisplayTest, TextInAnRgbColourUsesThatColour) {
  PALETTE_ENTRY marked = {12, 34, 222, 0};
  Set_Palette_Entry(77, &marked);
  EXPECT_EQ(Draw_Text_GDI("Ab", 100, 3, 0x00DE220Cul, lpddsback), 1);
  Points expected = Glyph_Pixels('A', 100, 3);
  Points second = Glyph_Pixels('b', 100 + FONT_CELL_WIDTH, 3);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Pixels_Of_Color(lpddsback, 77), Sorted(expected));
}

TEST_F(DisplayTest, TextFailsWithoutADeviceContext) {
  DD_Fill_Surface(lpddsback, 5);
  unsigned char* locked = DD_Lock_Back_Surface();
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(Draw_Text_GDI("H", 0, 0, 200, lpddsback), 0);
  EXPECT_EQ(Draw_Text_GDI("H", 0, 0, 0xFFFFFFul, lpddsback), 0);
  DD_Unlock_Back_Surface();
  EXPECT_TRUE(Pixels_Of_Color(lpddsback, 200).empty());
}

}  // namespace
