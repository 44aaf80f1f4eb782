// Where the picture goes: over a table of the desktops players have (and
// windows, and HiDPI drawables of twice the window's size), every mode the
// game offers, each checked against the rule itself (whole, centred, aspect
// kept, the largest whole factor that fits, else shrunk to fit) and a few
// against figures worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_layout.h"

namespace {

struct Area {
  const char* name;
  int width, height;  // drawable pixels
};

// Desktops, windows and HiDPI drawables (a window's size times two).
const Area kAreas[] = {
    {"laptop_1366x768", 1366, 768},
    {"laptop_1280x800", 1280, 800},
    {"laptop_1536x864", 1536, 864},
    {"16_10_1440x900", 1440, 900},
    {"16_10_1680x1050", 1680, 1050},
    {"16_10_1920x1200", 1920, 1200},
    {"1080p", 1920, 1080},
    {"1440p", 2560, 1440},
    {"ultrawide_2560x1080", 2560, 1080},
    {"ultrawide_3440x1440", 3440, 1440},
    {"4k", 3840, 2160},
    {"5k", 5120, 2880},
    {"odd_1023x767", 1023, 767},
    {"odd_1601x1199", 1601, 1199},
    {"odd_1917x1079", 1917, 1079},
    {"square_1200x1200", 1200, 1200},
    {"portrait_1080x1920", 1080, 1920},
    {"window_800x600", 800, 600},
    {"window_1825x1026", 1825, 1026},
    {"window_321x241", 321, 241},
    {"hidpi2_1280x800", 2560, 1600},
    {"hidpi2_1440x900", 2880, 1800},
    {"hidpi2_1512x982", 3024, 1964},
};

struct Mode {
  int width, height;
};
// The five fixed modes and desktop modes as the host offers them.
const Mode kModes[] = {{640, 480},  {800, 600},   {1024, 768},  {1280, 1024}, {1600, 1200},
                       {1366, 768}, {1920, 1080}, {1920, 1200}, {1280, 720},  {1720, 720},
                       {1706, 960}, {1280, 800},  {1023, 767}};

struct Case {
  Area area;
  Mode mode;
};

std::vector<Case> All_Cases() {
  std::vector<Case> cases;
  for (const Area& a : kAreas)
    for (const Mode& m : kModes) cases.push_back({a, m});
  return cases;
}

class PictureLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(PictureLayoutTest, WholeCentredLargestFactorElseShrunkToFit) {
  const Area& a = GetParam().area;
  const Mode& m = GetParam().mode;
  const PICTURE_LAYOUT l = Layout_Picture(a.width, a.height, m.width, m.height);

  // Inside the area and centred (an odd leftover puts the extra pixel right/below).
  EXPECT_GE(l.x, 0);
  EXPECT_GE(l.y, 0);
  EXPECT_LE(l.x + l.width, a.width);
  EXPECT_LE(l.y + l.height, a.height);
  EXPECT_EQ(l.x, (a.width - l.width) / 2);
  EXPECT_EQ(l.y, (a.height - l.height) / 2);
  EXPECT_EQ(l.covers, l.width == a.width && l.height == a.height);

  if (m.width <= a.width && m.height <= a.height) {
    ASSERT_GE(l.factor, 1);
    EXPECT_EQ(l.width, m.width * l.factor);
    EXPECT_EQ(l.height, m.height * l.factor);
    // The largest: one more does not fit.
    EXPECT_TRUE(m.width * (l.factor + 1) > a.width || m.height * (l.factor + 1) > a.height);
  } else {
    EXPECT_EQ(l.factor, 0);
    // Shrunk: one side touches the area, the aspect kept to within a pixel.
    EXPECT_TRUE(l.width == a.width || l.height == a.height);
    EXPECT_LE(l.width, m.width);
    EXPECT_LE(l.height, m.height);
    EXPECT_NEAR(static_cast<double>(l.width) * m.height, static_cast<double>(l.height) * m.width,
                static_cast<double>(m.width > m.height ? m.width : m.height));
  }
}

std::string Case_Name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.area.name) + "_mode_" + std::to_string(c.mode.width) + "x" +
         std::to_string(c.mode.height);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureLayoutTest, ::testing::ValuesIn(All_Cases()), Case_Name);

// Figures worked out by hand: {area, mode} -> {x, y, w, h, factor, covers}.
struct Known {
  int area_w, area_h, mode_w, mode_h;
  PICTURE_LAYOUT want;
};

TEST(PictureLayoutKnownTest, HandWorkedFigures) {
  const Known known[] = {
      {2560, 1440, 1280, 720, {0, 0, 2560, 1440, 2, 1}},     // 1440p desktop mode, twice
      {3840, 2160, 640, 480, {640, 120, 2560, 1920, 4, 0}},  // 4K, 640 x 480 four times
      {3840, 2160, 1600, 1200, {1120, 480, 1600, 1200, 1, 0}},
      {3440, 1440, 1720, 720, {0, 0, 3440, 1440, 2, 1}},  // ultrawide desktop mode
      {3440, 1440, 800, 600, {920, 120, 1600, 1200, 2, 0}},
      {1920, 1200, 1600, 1200, {160, 0, 1600, 1200, 1, 0}},
      {1024, 768, 640, 480, {192, 144, 640, 480, 1, 0}},   // no factor of 2 fits
      {1366, 768, 1600, 1200, {171, 0, 1024, 768, 0, 0}},  // shrunk: the height decides
      {1366, 768, 1280, 1024, {203, 0, 960, 768, 0, 0}},
      {1080, 1920, 1600, 1200, {0, 555, 1080, 810, 0, 0}},  // portrait: the width decides
      {2560, 1600, 1280, 800, {0, 0, 2560, 1600, 2, 1}},    // HiDPI 2 of a 1280 x 800 window
  };
  for (const Known& k : known) {
    SCOPED_TRACE(std::to_string(k.area_w) + "x" + std::to_string(k.area_h) + " mode " +
                 std::to_string(k.mode_w) + "x" + std::to_string(k.mode_h));
    const PICTURE_LAYOUT l = Layout_Picture(k.area_w, k.area_h, k.mode_w, k.mode_h);
    EXPECT_EQ(l.x, k.want.x);
    EXPECT_EQ(l.y, k.want.y);
    EXPECT_EQ(l.width, k.want.width);
    EXPECT_EQ(l.height, k.want.height);
    EXPECT_EQ(l.factor, k.want.factor);
    EXPECT_EQ(l.covers, k.want.covers);
  }
  // 5K: its desktop mode (5120 x 2880 over 3 = 1706 x 960) three times, one
  // column of black on each side.
  const PICTURE_LAYOUT five_k = Layout_Picture(5120, 2880, 1706, 960);
  EXPECT_EQ(five_k.factor, 3);
  EXPECT_EQ(five_k.width, 5118);
  EXPECT_EQ(five_k.x, 1);
  EXPECT_EQ(five_k.covers, 0);
}

TEST(PictureLayoutKnownTest, EmptyAreaOrModeGivesNothing) {
  const int sizes[][4] = {{0, 768, 640, 480}, {1024, 0, 640, 480}, {1024, 768, 0, 480}, {-5, 768, 640, 480}};
  for (const auto& s : sizes) {
    const PICTURE_LAYOUT l = Layout_Picture(s[0], s[1], s[2], s[3]);
    EXPECT_EQ(l.width, 0);
    EXPECT_EQ(l.height, 0);
    EXPECT_EQ(l.covers, 0);
  }
}

}  // namespace
