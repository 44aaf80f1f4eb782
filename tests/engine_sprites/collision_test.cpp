// Rectangle overlap with reduced hit boxes, and the colour scan of a locked
// buffer with its corner clamping.
#include "engine/sprites/collision.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/display/display_device.h"
#include "platform/headless/headless.h"

namespace {

TEST(CollisionTest, SixteenPixelRectanglesMeetUpToElevenPixelsApart) {
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, 11, 0, 16, 16), 1);
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, 12, 0, 16, 16), 0);
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, 0, 11, 16, 16), 1);
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, 0, 12, 16, 16), 0);
  EXPECT_EQ(Collision_Test(11, 0, 16, 16, 0, 0, 16, 16), 1);
  EXPECT_EQ(Collision_Test(12, 0, 16, 16, 0, 0, 16, 16), 0);
  // Different sizes: half-extents 6 and 24 (64 -> 32 - 8), reference points 6 and x + 24.
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, -47, 0, 64, 64), 1);
  EXPECT_EQ(Collision_Test(0, 0, 16, 16, -48, 0, 64, 64), 0);
}

TEST(CollisionTest, SizesBelowTwoNeverOverlap) {
  EXPECT_EQ(Collision_Test(5, 5, 1, 1, 5, 5, 1, 1), 0);
  EXPECT_EQ(Collision_Test(5, 5, 0, 0, 5, 5, 0, 0), 0);
  EXPECT_EQ(Collision_Test(5, 5, 1, 16, 5, 5, 1, 16), 0);  // zero width on both
  EXPECT_EQ(Collision_Test(5, 5, 2, 2, 5, 5, 2, 2), 1);
}

// A plain buffer of the start-up mode's size (640 x 480, pitch 640).
class ColorScan : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(screen_width * screen_height, 640 * 480); }
  void Set(int x, int y, uint8_t value) { buffer[y * 640 + x] = value; }
  int Scan(int x1, int y1, int x2, int y2, uint8_t start, uint8_t end) {
    return Color_Scan(x1, y1, x2, y2, start, end, buffer.data(), 640);
  }
  std::vector<uint8_t> buffer = std::vector<uint8_t>(640 * 480, 0);
};

TEST_F(ColorScan, FindsIndicesInTheInclusiveRangeOnly) {
  Set(20, 30, 50);
  EXPECT_EQ(Scan(10, 10, 40, 40, 50, 50), 1);
  EXPECT_EQ(Scan(10, 10, 40, 40, 40, 60), 1);
  EXPECT_EQ(Scan(10, 10, 40, 40, 51, 255), 0);
  EXPECT_EQ(Scan(10, 10, 40, 40, 1, 49), 0);
  EXPECT_EQ(Scan(20, 30, 20, 30, 50, 50), 1);  // one pixel, both corners on it
  EXPECT_EQ(Scan(21, 30, 40, 40, 50, 50), 0);
  EXPECT_EQ(Scan(10, 31, 40, 40, 50, 50), 0);
}

TEST_F(ColorScan, CornersBeyondTheScreenAreClampedToItsEdges) {
  Set(639, 10, 50);
  Set(0, 479, 60);
  EXPECT_EQ(Scan(600, 10, 100000, 10, 50, 50), 1);  // up to the last column, no further
  EXPECT_EQ(Scan(-5, 400, 3, 5000, 60, 60), 1);
  EXPECT_EQ(Scan(-50, -50, -1, -1, 0, 0), 1);  // clamps onto pixel (0, 0)
  Set(0, 0, 9);
  EXPECT_EQ(Scan(-50, -50, -1, -1, 0, 0), 0);
  EXPECT_EQ(Scan(-50, -50, -1, -1, 9, 9), 1);
}

TEST_F(ColorScan, ReversedCornersScanNothing) {
  EXPECT_EQ(Scan(10, 0, 5, 10, 0, 255), 0);
  EXPECT_EQ(Scan(0, 10, 10, 5, 0, 255), 0);
  EXPECT_EQ(Scan(700, 0, 650, 10, 0, 255), 1);  // both clamp to column 639: not reversed
}

TEST_F(ColorScan, FullRangeMatchesAnyNonEmptyRectangle) {
  EXPECT_EQ(Scan(0, 0, 0, 0, 0, 255), 1);
  EXPECT_EQ(Scan(100, 100, 200, 150, 0, 255), 1);
  EXPECT_EQ(Color_Scan(0, 0, 10, 10, 0, 255, nullptr, 640), 0);
}

TEST(ColorScanLocked, StaysInsideALockedBackBufferSmallerThanTheMode) {
  Headless_Reset();
  ASSERT_EQ(Display_Create(&lpdd), DISPLAY_OK);
  lpddsback = DD_Create_Surface(100, 60, DDSCAPS_SYSTEMMEMORY);
  ASSERT_NE(lpddsback, nullptr);
  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  ASSERT_GT(back_lpitch, 100);
  pixels[59 * back_lpitch + 99] = 7;
  pixels[10 * back_lpitch + 100] = 8;  // padding past the last column
  EXPECT_EQ(Color_Scan(0, 0, 1000, 1000, 7, 7, back_buffer, back_lpitch), 1);
  EXPECT_EQ(Color_Scan(0, 0, 1000, 1000, 8, 8, back_buffer, back_lpitch), 0);
  DD_Unlock_Back_Surface();
  Surface_Release(lpddsback);
  Display_Release(lpdd);
}

TEST(ColorScanLocked, LargerBackBufferIsScannedOnlyOverTheDisplaySize) {
  // After a mode change the back buffer is 800 x 600 while screen_width and
  // screen_height still hold the start-up mode's 640 x 480.
  Headless_Reset();
  ASSERT_EQ(screen_width, 640);
  ASSERT_EQ(screen_height, 480);
  ASSERT_EQ(Display_Create(&lpdd), DISPLAY_OK);
  lpddsback = DD_Create_Surface(800, 600, DDSCAPS_SYSTEMMEMORY);
  ASSERT_NE(lpddsback, nullptr);
  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  pixels[10 * back_lpitch + 700] = 7;   // right of column 639
  pixels[550 * back_lpitch + 10] = 8;   // below row 479
  pixels[479 * back_lpitch + 639] = 9;  // the last pixel of the display
  EXPECT_EQ(Color_Scan(0, 0, 1000, 1000, 7, 7, back_buffer, back_lpitch), 0);
  EXPECT_EQ(Color_Scan(0, 0, 1000, 1000, 8, 8, back_buffer, back_lpitch), 0);
  EXPECT_EQ(Color_Scan(0, 0, 1000, 1000, 9, 9, back_buffer, back_lpitch), 1);
  DD_Unlock_Back_Surface();
  Surface_Release(lpddsback);
  Display_Release(lpdd);
}

}  // namespace
