// The display device: start-up, the start-up palette, flips, locks, fills,
// off-screen surfaces and the clipper's region.
#include "engine/display/display_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/display/palette.h"
#include "tests/engine_display/display_fixture.h"

namespace {

// The first three checks run before DD_Init, so the globals must still hold 640 by 480 by 8 when
// this test starts.
TEST(DisplayStartTest, ModeIsRecordedButClipBoundsStayAt640By480) {
  EXPECT_EQ(screen_width, 640);
  EXPECT_EQ(screen_height, 480);
  EXPECT_EQ(screen_bpp, 8);
  ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Window());

  ASSERT_EQ(DD_Init(1024, 768, 8), 1);
  EXPECT_EQ(screen_width, 1024);
  EXPECT_EQ(screen_height, 768);
  EXPECT_EQ(screen_bpp, 8);
  // The mode is larger than the clip rectangle here, so code that clips to these bounds reaches
  // only the top left 640 by 480 pixels.
  EXPECT_EQ(min_clip_x, 0);
  EXPECT_EQ(max_clip_x, 639);
  EXPECT_EQ(min_clip_y, 0);
  EXPECT_EQ(max_clip_y, 479);
  int width = 0, height = 0, pitch = 0;
  // Asks the surface itself, so the mode must have reached the back buffer and not just the
  // recorded globals.
  Surface_Get_Size(lpddsback, &width, &height, &pitch);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
}

TEST(DisplayStartTest, RefusedModeFailsAndKeepsTheOldSize) {
  ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Window());
  EXPECT_EQ(DD_Init(1000, 700, 8), 0);
  EXPECT_NE(lpdd, nullptr);  // made before the failing step and left in place
  EXPECT_EQ(lpddsprimary, nullptr);
  // A failed start must not record the requested 1000 by 700, or later code would compute with a
  // size no surface has.
  EXPECT_EQ(screen_width, 640);
  EXPECT_EQ(screen_height, 480);
}

struct RampEntry {
  int index;
  PALETTE_ENTRY entry;
};

TEST_F(DisplayTest, StartupPaletteIsFourRampsOnScreen) {
  // Samples around the ends of the red, green, blue and grey ramps, 64 entries each. A level is 4
  // times the position in its ramp: index 200 is 8 into the grey one, giving 32.
  const RampEntry expected[] = {
      {0, {0, 0, 0, 4}},      {1, {4, 0, 0, 4}},         {63, {252, 0, 0, 4}},  {64, {0, 0, 0, 4}},
      {127, {0, 252, 0, 4}},  {128, {0, 0, 0, 4}},       {191, {0, 0, 252, 4}}, {192, {0, 0, 0, 4}},
      {200, {32, 32, 32, 4}}, {255, {252, 252, 252, 4}},
  };
  PALETTE_ENTRY hardware[256];
  ASSERT_EQ(Palette_Get_Entries(lpddpal, 0, 0, 256, hardware), DISPLAY_OK);
  for (const RampEntry& ramp : expected) {
    SCOPED_TRACE(ramp.index);
    const PALETTE_ENTRY& mine = palette[ramp.index];
    EXPECT_EQ(mine.peRed, ramp.entry.peRed);
    EXPECT_EQ(mine.peGreen, ramp.entry.peGreen);
    EXPECT_EQ(mine.peBlue, ramp.entry.peBlue);
    EXPECT_EQ(mine.peFlags, ramp.entry.peFlags);
  }
  // The whole-array comparisons cover the entries not sampled above, and require the palette
  // object, the engine's own copy and the presented frame to agree byte for byte.
  EXPECT_EQ(memcmp(hardware, palette, sizeof(palette)), 0);
  EXPECT_EQ(memcmp(Headless_Last_Frame().palette, palette, sizeof(palette)), 0);
}

TEST_F(DisplayTest, FlipRefusedWhileTheBackBufferIsLockedThenShowsIt) {
  DD_Fill_Surface(lpddsback, 7);
  ASSERT_NE(DD_Lock_Back_Surface(), nullptr);
  // Counting presents shows that a refused flip sends nothing to the screen, which the return
  // value alone would not prove.
  int presents = Headless_Present_Count();
  EXPECT_EQ(DD_Flip(), 0);
  EXPECT_EQ(Headless_Present_Count(), presents);
  // The back buffer already holds 7, so a 0 here means the old frame is still showing.
  EXPECT_EQ(Headless_Last_Frame().pixels[0], 0);

  EXPECT_EQ(DD_Unlock_Back_Surface(), 1);
  EXPECT_EQ(DD_Flip(), 1);
  HEADLESS_FRAME frame = Headless_Last_Frame();
  EXPECT_EQ(frame.pixels[0], 7);
  // The last pixel is found through the frame's own pitch, since rows may be wider than 640 bytes.
  EXPECT_EQ(frame.pixels[479 * frame.pitch + 639], 7);
}

TEST_F(DisplayTest, FlipRefusedWhileThePrimaryIsLocked) {
  ASSERT_NE(DD_Lock_Primary_Surface(), nullptr);
  EXPECT_EQ(DD_Flip(), 0);
  DD_Unlock_Primary_Surface();
  EXPECT_EQ(DD_Flip(), 1);
}

TEST_F(DisplayTest, FlipThatNeverSucceedsGivesUpInsteadOfHanging) {
  // A lock taken behind the engine's back: the platform refuses every flip.
  int pitch = 0;
  unsigned char* pixels = DD_Lock_Surface(lpddsback, &pitch);
  ASSERT_NE(pixels, nullptr);
  // The flip has to come back with 0 while the lock is held; an endless retry would stop the test
  // at this call.
  EXPECT_EQ(DD_Flip(), 0);
  DD_Unlock_Surface(lpddsback, pixels);
  EXPECT_EQ(DD_Flip(), 1);
}

// One lock pair of the engine: the lock, the unlock and the globals it sets.
struct LockPair {
  const char* name;
  unsigned char* (*lock)();
  int (*unlock)();
  // Points at the engine's global, so a test sees its value change after each lock and unlock.
  unsigned char** buffer;
  int* pitch;
};

// DisplayTest already brings the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class LockPairTest : public DisplayTest, public ::testing::WithParamInterface<LockPair> {};

TEST_P(LockPairTest, SecondLockReturnsTheSamePointerAndOneUnlockEndsIt) {
  const LockPair& pair = GetParam();
  unsigned char* first = pair.lock();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*pair.buffer, first);
  EXPECT_GT(*pair.pitch, 640);  // the platform's rows are wider than the mode
  // Locks are not counted: a repeated lock hands back the same pointer, and the single unlock
  // below ends both. The next unlock then has nothing to release and returns 0.
  EXPECT_EQ(pair.lock(), first);

  EXPECT_EQ(pair.unlock(), 1);
  EXPECT_EQ(*pair.buffer, nullptr);
  EXPECT_EQ(*pair.pitch, 0);
  EXPECT_EQ(pair.unlock(), 0);
  EXPECT_EQ(DD_Flip(), 1);  // really unlocked
}

TEST_P(LockPairTest, UnlockWithoutLockFailsAndDoesNothing) {
  const LockPair& pair = GetParam();
  int presents = Headless_Present_Count();
  EXPECT_EQ(pair.unlock(), 0);
  EXPECT_EQ(Headless_Present_Count(), presents);
  EXPECT_EQ(*pair.buffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LockPairTest,
                         ::testing::Values(LockPair{"primary", DD_Lock_Primary_Surface,
                                                    DD_Unlock_Primary_Surface, &primary_buffer,
                                                    &primary_lpitch},
                                           LockPair{"back", DD_Lock_Back_Surface, DD_Unlock_Back_Surface,
                                                    &back_buffer, &back_lpitch}),
                         [](const ::testing::TestParamInfo<LockPair>& info) { return info.param.name; });

TEST_F(DisplayTest, LockSurfaceOfNothingOrOfALockedSurfaceYieldsNull) {
  // An arbitrary starting value that shows a failed lock leaves the caller's pitch untouched.
  int pitch = 1234;
  EXPECT_EQ(DD_Lock_Surface(nullptr, &pitch), nullptr);
  EXPECT_EQ(pitch, 1234);
  EXPECT_EQ(DD_Unlock_Surface(nullptr, nullptr), 0);

  unsigned char* pixels = DD_Lock_Surface(lpddsback, &pitch);
  ASSERT_NE(pixels, nullptr);
  EXPECT_GT(pitch, 640);
  // The platform refuses a second lock; the cleared descriptor reads as null.
  EXPECT_EQ(DD_Lock_Surface(lpddsback, nullptr), nullptr);
  // The refused second lock leaves the first one valid, so one unlock with the original pointer
  // succeeds.
  EXPECT_EQ(DD_Unlock_Surface(lpddsback, pixels), 1);
}

TEST_F(DisplayTest, FillPaintsTheWholeSurface) {
  // Only the low byte of the colour counts on an 8-bit surface: 0x1C9 is stored as 0xC9.
  EXPECT_EQ(DD_Fill_Surface(lpddsback, 0x1C9), 1);
  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) ASSERT_EQ(pixels[y * back_lpitch + x], 0xC9) << x << "," << y;
  DD_Unlock_Back_Surface();
}

TEST_F(DisplayTest, OffscreenSurfaceHasIndexZeroAsItsSourceKey) {
  SURFACE* sprite = DD_Create_Surface(32, 16, DDSCAPS_SYSTEMMEMORY);
  ASSERT_NE(sprite, nullptr);
  int width = 0, height = 0, pitch = 0;
  Surface_Get_Size(sprite, &width, &height, &pitch);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 16);

  // Left half index 0, right half index 9, keyed onto a back buffer of 3.
  DD_Fill_Surface(sprite, 9);
  RECT left_half = {0, 0, 16, 16};
  BLT_FX fx = {0};
  Surface_Blt(sprite, &left_half, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  DD_Fill_Surface(lpddsback, 3);
  // Right and bottom are exclusive, so this is 32 by 16, the sprite's own size, and nothing is
  // stretched.
  RECT dest = {100, 50, 132, 66};
  ASSERT_EQ(Surface_Blt(lpddsback, &dest, sprite, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DISPLAY_OK);

  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  // The samples straddle the sprite's middle: x 115 is its column 15, the last transparent one,
  // where the 3 shows through, and x 116 is column 16, the first drawn one.
  EXPECT_EQ(pixels[50 * back_lpitch + 100], 3);
  EXPECT_EQ(pixels[65 * back_lpitch + 115], 3);
  EXPECT_EQ(pixels[50 * back_lpitch + 116], 9);
  EXPECT_EQ(pixels[65 * back_lpitch + 131], 9);
  DD_Unlock_Back_Surface();
  Surface_Release(sprite);
}

TEST(ClipRegionTest, HeaderRectanglesAndBoundingBox) {
  // With no rectangles the bound stays inverted and contains no point. In the last case left -3
  // comes from the third rectangle, top 20 and right 30 from the first, and bottom 50 from the
  // second.
  struct Case {
    std::vector<RECT> rects;
    RECT bound;
  } cases[] = {
      {{}, {64000, 64000, -64000, -64000}},
      {{{0, 0, 640, 480}}, {0, 0, 640, 480}},
      {{{10, 20, 30, 40}, {5, 25, 20, 50}, {-3, 22, 8, 9}}, {-3, 20, 30, 50}},
  };
  for (const Case& c : cases) {
    int count = static_cast<int>(c.rects.size());
    SCOPED_TRACE(count);
    // Room for a 32-byte header and 16 bytes per rectangle, 80 for three. The 0xAB filler makes a
    // field that was never written differ from the expected value.
    std::vector<unsigned char> block(32 + 16 * count, 0xAB);
    REGION_DATA* region = reinterpret_cast<REGION_DATA*>(block.data());
    DD_Fill_Clip_Region(region, count, c.rects.data());
    EXPECT_EQ(region->header.size, 32u);
    EXPECT_EQ(region->header.type, static_cast<uint32_t>(RDH_RECTANGLES));
    EXPECT_EQ(region->header.count, static_cast<uint32_t>(count));
    EXPECT_EQ(region->header.rect_bytes, 16u * count);
    EXPECT_EQ(region->header.bound.left, c.bound.left);
    EXPECT_EQ(region->header.bound.top, c.bound.top);
    EXPECT_EQ(region->header.bound.right, c.bound.right);
    EXPECT_EQ(region->header.bound.bottom, c.bound.bottom);
    // An empty vector may return a null data pointer, so the comparison is made only when there
    // are rectangles.
    if (count) {
      EXPECT_EQ(memcmp(block.data() + 32, c.rects.data(), 16 * count), 0);
    }
  }
}

TEST_F(DisplayTest, AttachedClipperLimitsFillsToItsRectangles) {
  RECT window = {10, 20, 14, 23};
  lpddclipper = DD_Attach_Clipper(lpddsback, 1, &window);
  ASSERT_NE(lpddclipper, nullptr);
  DD_Fill_Surface(lpddsback, 0);
  RECT everything = {0, 0, 640, 480};
  BLT_FX fx = {6};
  Surface_Blt(lpddsback, &everything, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);

  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  int painted = 0;
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++)
      if (pixels[y * back_lpitch + x] == 6) {
        painted++;
        EXPECT_TRUE(x >= 10 && x < 14 && y >= 20 && y < 23) << x << "," << y;
      }
  // The loop checks that each painted pixel lies inside the window, and this count that none is
  // missing: columns 10 to 13 by rows 20 to 22.
  EXPECT_EQ(painted, 4 * 3);
  DD_Unlock_Back_Surface();
}

// A clipper that cannot be attached is released again: under the sanitizer
// build's leak check each refusal below would otherwise leave one behind.
TEST_F(DisplayTest, AttachClipperRefusalsKeepNoClipper) {
  // Each call below spoils one argument: a negative count, a missing list for a count of one, then
  // a missing surface.
  RECT screen = {0, 0, 640, 480};
  EXPECT_EQ(DD_Attach_Clipper(lpddsback, -1, &screen), nullptr);
  EXPECT_EQ(DD_Attach_Clipper(lpddsback, 1, nullptr), nullptr);
  EXPECT_EQ(DD_Attach_Clipper(nullptr, 1, &screen), nullptr);  // no surface to attach to
  // The back buffer has no clipper after them: a fill reaches every pixel.
  BLT_FX fx = {7};
  // A null destination rectangle means the whole surface, so the first and last pixels must both
  // change.
  ASSERT_EQ(Surface_Blt(lpddsback, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DISPLAY_OK);
  unsigned char* pixels = DD_Lock_Back_Surface();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[0], 7);
  EXPECT_EQ(pixels[479 * back_lpitch + 639], 7);
  DD_Unlock_Back_Surface();
}

// Under the sanitizer build a release of something already freed fails here.
TEST_F(DisplayTest, ShutdownReleasesEverythingOnce) {
  RECT screen = {0, 0, 640, 480};
  // DD_Shutdown takes no arguments, so the clipper has to sit in the engine's global to be part of
  // what it releases.
  lpddclipper = DD_Attach_Clipper(lpddsback, 1, &screen);
  ASSERT_NE(lpddclipper, nullptr);
  EXPECT_EQ(DD_Shutdown(), 1);
}

}  // namespace
