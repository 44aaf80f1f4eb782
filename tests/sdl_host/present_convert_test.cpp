// The 8-bit to ARGB conversion of every presented frame, against a plain
// per-pixel look-up: odd widths, padded rows on both sides, and runs of
// index 0 (which take a shortcut eight pixels at a time) mixed with colours
// at every position of a group and in the tail after the last whole group.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/present_convert.h"

namespace {

TEST(PresentTableTest, EntriesAreOpaqueRedGreenBlue) {
  PALETTE_ENTRY palette[256] = {};
  palette[0] = {0x12, 0x34, 0x56, 0};  // index 0 need not be black
  palette[1] = {0xFF, 0x00, 0x00, PC_NOCOLLAPSE};
  palette[2] = {0x00, 0xFF, 0x00, 0};
  palette[3] = {0x00, 0x00, 0xFF, 0};
  palette[255] = {0xFF, 0xFF, 0xFF, 0};
  uint32_t table[256];
  Present_Build_Table(palette, table);
  EXPECT_EQ(table[0], 0xFF123456u);
  EXPECT_EQ(table[1], 0xFFFF0000u);  // flags are not colour
  EXPECT_EQ(table[2], 0xFF00FF00u);
  EXPECT_EQ(table[3], 0xFF0000FFu);
  EXPECT_EQ(table[4], 0xFF000000u);
  EXPECT_EQ(table[255], 0xFFFFFFFFu);
}

enum Pattern {
  ALL_ZERO,     // nothing but index 0
  ALL_COLOUR,   // no index 0 at all
  COUNTING,     // every index, 0 among them
  LONE_COLOUR,  // index 0 but one pixel per row, moving along the groups
  ZERO_RUNS,    // runs of 0 one longer each time, between single colours
  ZERO_GROUPS,  // whole groups of 0 alternating with mixed groups, colour in the tail
};

struct ConvertCase {
  int width, height;
  int src_pad, dest_pad;  // extra bytes / pixels at the end of each row
  Pattern pattern;
};

uint8_t Pixel(Pattern pattern, int x, int y, int width) {
  switch (pattern) {
    case ALL_ZERO:
      return 0;
    case ALL_COLOUR:
      return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 255);
    case COUNTING:
      return static_cast<uint8_t>(x + y * width);
    case LONE_COLOUR:
      return x == (y * 3) % width ? static_cast<uint8_t>(200 + y % 50) : 0;
    case ZERO_RUNS: {
      // Colour at positions 0, 2, 5, 9, 14, ...: runs of 0 that grow by one.
      int p = 0;
      for (int run = 1; p < x; ++run) p += run + 1;
      return p == x ? static_cast<uint8_t>(1 + (x + y) % 254) : 0;
    }
    case ZERO_GROUPS: {
      const int group = x / 8;
      if (x >= width - width % 8) return static_cast<uint8_t>(100 + x % 8);  // the tail is colour
      if ((group + y) % 2 == 0) return 0;                                    // a whole group of 0
      return (x % 8 == (group + y) % 8) ? static_cast<uint8_t>(50 + group) : 0;
    }
  }
  return 0;
}

std::string Case_Name(const ::testing::TestParamInfo<ConvertCase>& info) {
  const char* patterns[] = {"all_zero", "all_colour", "counting", "lone_colour", "zero_runs", "zero_groups"};
  const ConvertCase& c = info.param;
  return "w" + std::to_string(c.width) + "_h" + std::to_string(c.height) + "_sp" + std::to_string(c.src_pad) +
         "_dp" + std::to_string(c.dest_pad) + "_" + patterns[c.pattern];
}

class PresentConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(PresentConvertTest, EqualsAPlainLookUpAndStaysInsideTheRows) {
  const ConvertCase& c = GetParam();
  // A table with every entry different, index 0 included, so a shortcut
  // that writes the wrong colour for 0 shows.
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203 + 0x405060);

  const int src_pitch = c.width + c.src_pad;
  const int dest_stride = c.width + c.dest_pad;  // in pixels
  // The last row ends the buffers exactly, so a read or write past a row
  // is past the block (the sanitizer build sees it).
  std::vector<uint8_t> src(static_cast<size_t>(src_pitch) * (c.height - 1) + c.width, 0xEE);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) src[y * src_pitch + x] = Pixel(c.pattern, x, y, c.width);
  const uint32_t kUntouched = 0x0BADF00Du;
  std::vector<uint32_t> dest(static_cast<size_t>(dest_stride) * (c.height - 1) + c.width, kUntouched);

  Present_Convert(src.data(), c.width, c.height, src_pitch, table, dest.data(),
                  dest_stride * static_cast<int>(sizeof(uint32_t)));

  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t want = table[src[y * src_pitch + x]];
      if (dest[y * dest_stride + x] != want && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") index " << int(src[y * src_pitch + x]) << ": "
                      << std::hex << dest[y * dest_stride + x] << " instead of " << want;
    }
    for (int x = c.width; x < dest_stride && y < c.height - 1; ++x)
      EXPECT_EQ(dest[y * dest_stride + x], kUntouched) << "padding (" << x << ", " << y << ")";
  }
  EXPECT_EQ(wrong, 0);
}

// Widths around the group of eight (1, 7, 8, 9, 15, 16, 17) and a frame-like
// odd one; padding 0 and odd amounts on either side.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PresentConvertTest,
    ::testing::Values(ConvertCase{1, 3, 0, 0, COUNTING}, ConvertCase{1, 4, 5, 3, ALL_ZERO},
                      ConvertCase{7, 3, 0, 0, COUNTING}, ConvertCase{7, 4, 9, 1, LONE_COLOUR},
                      ConvertCase{8, 4, 8, 0, ALL_ZERO}, ConvertCase{8, 8, 3, 2, LONE_COLOUR},
                      ConvertCase{9, 3, 7, 0, ALL_ZERO}, ConvertCase{9, 9, 1, 5, LONE_COLOUR},
                      ConvertCase{9, 3, 23, 11, ZERO_GROUPS}, ConvertCase{15, 5, 1, 1, ZERO_RUNS},
                      ConvertCase{16, 4, 16, 16, ZERO_GROUPS}, ConvertCase{17, 4, 15, 0, ALL_ZERO},
                      ConvertCase{17, 17, 3, 7, LONE_COLOUR}, ConvertCase{17, 6, 0, 3, ZERO_GROUPS},
                      ConvertCase{17, 3, 11, 0, ALL_COLOUR}, ConvertCase{33, 4, 2, 2, ZERO_RUNS},
                      ConvertCase{41, 6, 7, 9, ZERO_GROUPS}, ConvertCase{641, 3, 15, 31, ZERO_RUNS},
                      ConvertCase{640, 2, 0, 0, ALL_ZERO}),
    Case_Name);

}  // namespace
