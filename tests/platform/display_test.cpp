// The display service: flip chain, locks, pitch, fills and blits, clippers,
// palette presentation, display modes and the metrics that follow them.
#include "platform/display.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform_internal.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

// Drives the display service on the headless platform and checks it from two sides: the bytes read
// back from surfaces, and the last presented frame together with the count of presents. The flip,
// lock and palette tests share the fixture's display, primary, back buffer and palette; the blit
// tests add a small surface of their own, so expected pixels can be worked out by hand. The mode
// tests that need a display build one themselves, since they choose the desktop size first.
// Present counts are compared as differences from a count taken just before the step under test,
// because setup and earlier steps may present too.
uint8_t Frame_Pixel(int x, int y) {
  HEADLESS_FRAME f = Headless_Last_Frame();
  return f.pixels[y * f.pitch + x];
}

TEST_F(DisplayTest, FlipSwapsPixelMemoryAndShowsTheBackBuffer) {
  ASSERT_EQ(Fill(primary, nullptr, 3), DISPLAY_OK);
  ASSERT_EQ(Fill(back, nullptr, 5), DISPLAY_OK);
  int pitch = 0;
  // The address is kept for comparison after the unlock and is not read through again. Both
  // surfaces must be unlocked before the flip, which is refused while either is locked.
  uint8_t* back_before = Lock(back, &pitch);
  Surface_Unlock(back, back_before);
  uint8_t* primary_before = Lock(primary, &pitch);
  Surface_Unlock(primary, primary_before);

  // Counted after the lock pairs above, because unlocking the primary presents as well and would
  // spoil the difference of one.
  const int presents = Headless_Present_Count();
  ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
  EXPECT_EQ(Headless_Present_Count(), presents + 1);
  EXPECT_EQ(Frame_Pixel(0, 0), 5);
  EXPECT_EQ(Frame_Pixel(639, 479), 5);
  // The back buffer now holds the picture that was shown before the flip.
  EXPECT_EQ(Pixels(back), std::vector<uint8_t>(640 * 480, 3));
  uint8_t* back_after = Lock(back, &pitch);
  Surface_Unlock(back, back_after);
  // The two addresses have changed places, so the flip exchanges memory and copies no pixels. A
  // pointer kept from before a flip would now write into the other surface; callers must lock
  // again after each flip.
  EXPECT_EQ(back_after, primary_before);
  uint8_t* primary_after = Lock(primary, &pitch);
  Surface_Unlock(primary, primary_after);
  EXPECT_EQ(primary_after, back_before);

  // Drawing into the back buffer and flipping again brings the first picture back.
  ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
  EXPECT_EQ(Frame_Pixel(320, 240), 3);
  EXPECT_EQ(Pixels(back), std::vector<uint8_t>(640 * 480, 5));
}

TEST_F(DisplayTest, FlipRefusedWhileEitherSurfaceIsLockedOrHasADeviceContext) {
  ASSERT_EQ(Fill(back, nullptr, 9), DISPLAY_OK);
  // The flip is always asked of the primary, yet a lock on either end of the chain blocks it:
  // exchanging memory under a lock would leave the holder's pointer on the wrong surface.
  for (SURFACE* s : {back, primary}) {
    int pitch = 0;
    uint8_t* p = Lock(s, &pitch);
    ASSERT_NE(p, nullptr);
    const int presents = Headless_Present_Count();
    EXPECT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_ERR_LOCKED);
    EXPECT_EQ(Headless_Present_Count(), presents);
    ASSERT_EQ(Surface_Unlock(s, p), DISPLAY_OK);
  }
  HDC_T dc = nullptr;
  ASSERT_EQ(Surface_Get_DC(back, &dc), DISPLAY_OK);
  EXPECT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_ERR_LOCKED);
  ASSERT_EQ(Surface_Release_DC(back, dc), DISPLAY_OK);
  // With the last holder gone the same call succeeds, and the 9 filled at the start appears, so
  // the refused flips did not disturb the back buffer.
  ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
  EXPECT_EQ(Frame_Pixel(10, 10), 9);
}

TEST_F(DisplayTest, LockTwiceRefusedAndUnlockWithoutLockRefused) {
  int pitch = 0;
  uint8_t* p = Lock(back, &pitch);
  ASSERT_NE(p, nullptr);
  SURFACE_DESC desc{};
  // The wait flag does not make a second lock wait for the first; it fails at once, and the zeroed
  // description keeps its null pointer, so a caller that ignores the result has no address to
  // write to.
  EXPECT_EQ(Surface_Lock(back, nullptr, &desc, DDLOCK_WAIT), DISPLAY_ERR_LOCKED);
  EXPECT_EQ(desc.surface, nullptr);
  // A locked surface takes no blit and gives no device context.
  EXPECT_EQ(Fill(back, nullptr, 1), DISPLAY_ERR_LOCKED);
  HDC_T dc = nullptr;
  EXPECT_EQ(Surface_Get_DC(back, &dc), DISPLAY_ERR_LOCKED);
  EXPECT_EQ(Surface_Unlock(back, p), DISPLAY_OK);
  // The first unlock ended the lock, so the same pointer is refused the second time. Locks do not
  // nest.
  EXPECT_EQ(Surface_Unlock(back, p), DISPLAY_ERR_NOT_LOCKED);
  EXPECT_EQ(Surface_Unlock(primary, nullptr), DISPLAY_ERR_NOT_LOCKED);
}

TEST_F(DisplayTest, PitchIsAlwaysBeyondTheWidth) {
  // The widths sit on and around multiples of 32. The three pitch checks together leave one
  // answer, the next multiple of 32 strictly above the width: 31 gives 32, 32 gives 64, 33 gives
  // 64, 640 gives 672. An exact multiple still gets padding, a full 32 bytes of it.
  for (int width : {1, 31, 32, 33, 63, 64, 100, 640, 1600}) {
    SURFACE* s = Make_Surface(display, width, 3);
    ASSERT_NE(s, nullptr);
    int w = 0, h = 0, pitch = 0;
    Surface_Get_Size(s, &w, &h, &pitch);
    EXPECT_EQ(w, width);
    EXPECT_GT(pitch, width) << width;
    EXPECT_EQ(pitch % 32, 0) << width;
    EXPECT_LE(pitch - width, 32) << width;
    int locked_pitch = 0;
    uint8_t* p = Lock(s, &locked_pitch);
    EXPECT_EQ(locked_pitch, pitch);
    Surface_Unlock(s, p);
    Surface_Release(s);
  }
  int pitch = 0;
  // Outputs the caller does not want may be null.
  Surface_Get_Size(primary, nullptr, nullptr, &pitch);
  EXPECT_GT(pitch, 640);
}

TEST_F(DisplayTest, OffscreenSurfacesWithoutASizeAreRefused) {
  SURFACE_DESC desc{};
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.caps = DDSCAPS_OFFSCREENPLAIN;
  SURFACE* s = nullptr;
  // A zero in either dimension and a negative width are each refused; the description is otherwise
  // valid, so the size alone is the cause.
  for (auto size : {std::pair<int, int>{0, 10}, {10, 0}, {-4, 4}}) {
    desc.width = size.first;
    desc.height = size.second;
    EXPECT_EQ(Display_Create_Surface(display, &desc, &s), DISPLAY_ERR_INVALID);
  }
  // Only one visible surface exists at a time.
  desc = SURFACE_DESC{};
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  // The fixture's primary is still alive here. The check asks just for a failure and ties callers
  // to no particular error code.
  EXPECT_NE(Display_Create_Surface(display, &desc, &s), DISPLAY_OK);
}

// A 10 x 6 surface and the pitch padding next to its rows.
class BlitTest : public DisplayTest {
 protected:
  // The base runs first because the surface is made from its display.
  void SetUp() override {
    DisplayTest::SetUp();
    dest = Make_Surface(display, 10, 6);
    ASSERT_NE(dest, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed SetUp, so dest may still be null. It is
    // released before the base takes down the display it came from.
    if (dest) Surface_Release(dest);
    DisplayTest::TearDown();
  }
  // The bytes between the width and the pitch on every row stay untouched.
  void Expect_Padding_Clean(SURFACE* s) {
    // Works because a new surface starts zeroed, padding included, so a nonzero byte there was
    // written by a fill or copy that ran past its row.
    int pitch = 0, width = 0, height = 0;
    Surface_Get_Size(s, &width, &height, &pitch);
    uint8_t* p = Lock(s, &pitch);
    for (int y = 0; y < height; ++y)
      for (int x = width; x < pitch; ++x) EXPECT_EQ(p[y * pitch + x], 0) << x << "," << y;
    Surface_Unlock(s, p);
  }
  // Takes tightly packed rows and spreads them over the pitch. With width 3, value 4 goes to row
  // 1, column 1, at offset pitch + 1. The list must not hold more than width times height values,
  // as nothing here checks it.
  void Set(SURFACE* s, const std::vector<uint8_t>& pixels) {
    int width = 0, pitch = 0;
    Surface_Get_Size(s, &width, nullptr, nullptr);
    uint8_t* p = Lock(s, &pitch);
    for (size_t i = 0; i < pixels.size(); ++i) p[(i / width) * pitch + i % width] = pixels[i];
    Surface_Unlock(s, p);
  }
  SURFACE* dest = nullptr;
};

TEST_F(BlitTest, FillCoversTheRectangleRightAndBottomExclusive) {
  // Left, top, right, bottom: columns 2 to 4 of rows 1 and 2, six pixels. The rest must read 0,
  // which also shows that a new surface starts cleared.
  RECT r{2, 1, 5, 3};
  ASSERT_EQ(Fill(dest, &r, 7), DISPLAY_OK);
  std::vector<uint8_t> px = Pixels(dest);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(px[y * 10 + x], (x >= 2 && x < 5 && y >= 1 && y < 3) ? 7 : 0) << x << "," << y;
  ASSERT_EQ(Fill(dest, nullptr, 4), DISPLAY_OK);
  EXPECT_EQ(Pixels(dest), std::vector<uint8_t>(60, 4));
  // A rectangle reaching past the surface is cut at its edge.
  RECT off{-5, -5, 100, 2};
  // Cut to columns 0 to 9 of rows 0 and 1, which are the first 20 of the 60 packed pixels; the
  // others keep the 4 from the fill before.
  ASSERT_EQ(Fill(dest, &off, 8), DISPLAY_OK);
  px = Pixels(dest);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(px[i], i < 20 ? 8 : 4) << i;
  Expect_Padding_Clean(dest);
  // Left equals right, so it covers nothing. That is an error and not a fill that quietly does
  // nothing, unlike a rectangle that merely overhangs the surface.
  RECT empty{3, 3, 3, 5};
  EXPECT_EQ(Fill(dest, &empty, 1), DISPLAY_ERR_INVALID);
}

TEST_F(BlitTest, KeyedCopySkipsIndexZeroUnkeyedCopiesIt) {
  SURFACE* src = Make_Surface(display, 3, 2);
  Set(src, {1, 0, 2, 0, 3, 0});
  // A key is a range from low to high; here both ends are 0, so index 0 alone is transparent.
  COLOR_KEY key{0, 0};
  ASSERT_EQ(Surface_Set_Color_Key(src, DDCKEY_SRCBLT, &key), DISPLAY_OK);
  ASSERT_EQ(Fill(dest, nullptr, 9), DISPLAY_OK);
  RECT to{4, 2, 7, 4};
  // The target is 3 x 2 like the source, so no scaling takes part. Source rows 1 0 2 and 0 3 0
  // land on a field of 9s, and each 0 must leave the 9 beneath it showing.
  ASSERT_EQ(Surface_Blt(dest, &to, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DISPLAY_OK);
  std::vector<uint8_t> px = Pixels(dest);
  EXPECT_EQ(px[2 * 10 + 4], 1);
  EXPECT_EQ(px[2 * 10 + 5], 9);
  EXPECT_EQ(px[2 * 10 + 6], 2);
  EXPECT_EQ(px[3 * 10 + 4], 9);
  EXPECT_EQ(px[3 * 10 + 5], 3);
  EXPECT_EQ(px[3 * 10 + 6], 9);
  EXPECT_EQ(px[2 * 10 + 7], 9);  // right edge exclusive
  EXPECT_EQ(px[4 * 10 + 4], 9);  // bottom edge exclusive

  // The key is still set on the source, but without the key flag it has no effect, and the zeros
  // now overwrite the 9s.
  ASSERT_EQ(Surface_Blt(dest, &to, src, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
  px = Pixels(dest);
  EXPECT_EQ(px[2 * 10 + 5], 0);
  EXPECT_EQ(px[3 * 10 + 4], 0);
  Surface_Release(src);
}

TEST_F(BlitTest, ScaledCopyMapsEverySourcePixel) {
  SURFACE* src = Make_Surface(display, 4, 4);
  Set(src, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Up by two: each source pixel becomes a 2 x 2 block.
  RECT part{1, 1, 3, 3};
  RECT up{0, 0, 4, 4};
  // The part holds 6, 7, 10 and 11. Target column x reads part column x * 2 / 4, so columns 0 and
  // 1 read the first and 2 and 3 the second; rows work alike.
  ASSERT_EQ(Surface_Blt(dest, &up, src, &part, DDBLT_WAIT, nullptr), DISPLAY_OK);
  std::vector<uint8_t> px = Pixels(dest);
  const uint8_t expected_up[4][4] = {{6, 6, 7, 7}, {6, 6, 7, 7}, {10, 10, 11, 11}, {10, 10, 11, 11}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(px[y * 10 + x], expected_up[y][x]) << x << "," << y;
  // Down by two: every other pixel.
  RECT down{6, 0, 8, 2};
  // Pixels are picked, not averaged: target column 1 reads source column 1 * 4 / 2 = 2, giving 3,
  // and target row 1 reads source row 2, giving 9 and 11.
  ASSERT_EQ(Surface_Blt(dest, &down, src, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
  px = Pixels(dest);
  EXPECT_EQ(px[6], 1);
  EXPECT_EQ(px[7], 3);
  EXPECT_EQ(px[10 + 6], 9);
  EXPECT_EQ(px[10 + 7], 11);
  // A source rectangle outside the source is refused.
  RECT outside{2, 2, 5, 4};
  // The right edge 5 passes the source's width of 4. An overhanging source is an error, whereas an
  // overhanging target is cut, because there are no pixels to read out there.
  EXPECT_EQ(Surface_Blt(dest, &up, src, &outside, DDBLT_WAIT, nullptr), DISPLAY_ERR_INVALID);
  Surface_Release(src);
}

TEST_F(BlitTest, CopyPastTheEdgeKeepsTheMappingAndWritesNothingOutside) {
  SURFACE* src = Make_Surface(display, 4, 4);
  Set(src, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  RECT to{-2, -1, 2, 3};  // only the source's lower right 2 x 3 lands
  // Cutting the target must move the source start by the same amount, 2 columns and 1 row, without
  // rescaling. Target (0,0) therefore reads source (2,1), which is 7, and target (1,2) reads
  // source (3,3), which is 16.
  ASSERT_EQ(Surface_Blt(dest, &to, src, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
  std::vector<uint8_t> px = Pixels(dest);
  EXPECT_EQ(px[0], 7);
  EXPECT_EQ(px[1], 8);
  EXPECT_EQ(px[10], 11);
  EXPECT_EQ(px[2 * 10 + 1], 16);
  EXPECT_EQ(px[2], 0);
  RECT far{8, 4, 12, 8};  // lower right corner
  // Here the right and bottom are cut, so the source start stays at its first pixel: target (8,4)
  // reads 1 and (9,5) reads 6. Columns 10 and 11 would have fallen into the padding, which the
  // check below looks at.
  ASSERT_EQ(Surface_Blt(dest, &far, src, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
  px = Pixels(dest);
  EXPECT_EQ(px[4 * 10 + 8], 1);
  EXPECT_EQ(px[5 * 10 + 9], 6);
  Expect_Padding_Clean(dest);
  Surface_Release(src);
}

TEST_F(BlitTest, ClipperBoundsFillsAndCopies) {
  CLIPPER* clipper = nullptr;
  ASSERT_EQ(Display_Create_Clipper(display, 0, &clipper), DISPLAY_OK);
  // The header and its rectangles must lie together in memory, as the clip list is read as one
  // block. The header's own rectangle, 1,1 to 8,5, is the smallest that encloses both entries.
  struct {
    REGION_HEADER header;
    RECT rects[2];
  } region{{32, RDH_RECTANGLES, 2, 32, {1, 1, 8, 5}}, {{1, 1, 4, 3}, {6, 2, 8, 5}}};
  ASSERT_EQ(Clipper_Set_Clip_List(clipper, reinterpret_cast<const REGION_DATA*>(&region), 0), DISPLAY_OK);
  ASSERT_EQ(Surface_Set_Clipper(dest, clipper), DISPLAY_OK);
  // The surface holds its own reference: releasing ours leaves the clipper working.
  ASSERT_EQ(Clipper_Release(clipper), DISPLAY_OK);

  ASSERT_EQ(Fill(dest, nullptr, 5), DISPLAY_OK);
  std::vector<uint8_t> px = Pixels(dest);
  auto inside = [](int x, int y) {
    return (x >= 1 && x < 4 && y >= 1 && y < 3) || (x >= 6 && x < 8 && y >= 2 && y < 5);
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(px[y * 10 + x], inside(x, y) ? 5 : 0) << x << "," << y;

  SURFACE* src = Make_Surface(display, 10, 6);
  ASSERT_EQ(Fill(src, nullptr, 6), DISPLAY_OK);
  // This clear goes through the clipper too. It suffices because pixels outside the clip list were
  // never written and still hold 0.
  ASSERT_EQ(Fill(dest, nullptr, 0), DISPLAY_OK);
  ASSERT_EQ(Surface_Blt(dest, nullptr, src, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
  px = Pixels(dest);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(px[y * 10 + x], inside(x, y) ? 6 : 0) << x << "," << y;

  // Malformed region headers are refused.
  CLIPPER* other = nullptr;
  ASSERT_EQ(Display_Create_Clipper(display, 0, &other), DISPLAY_OK);
  // The count still says two rectangles, so their size in bytes no longer agrees with it. A
  // separate clipper takes the bad list, leaving the one on dest alone.
  region.header.rect_bytes = 48;
  EXPECT_EQ(Clipper_Set_Clip_List(other, reinterpret_cast<const REGION_DATA*>(&region), 0),
            DISPLAY_ERR_INVALID);
  Clipper_Release(other);
  Surface_Release(src);
}

TEST_F(DisplayTest, VisibleChangesPresentThroughTheShownPalette) {
  PALETTE_ENTRY red{200, 10, 20, PC_NOCOLLAPSE};
  int presents = Headless_Present_Count();
  ASSERT_EQ(Palette_Set_Entries(palette, 0, 17, 1, &red), DISPLAY_OK);
  // Changing colours alone presents, with no drawing or flip, since the same pixel indices now
  // look different.
  EXPECT_EQ(Headless_Present_Count(), presents + 1);
  HEADLESS_FRAME f = Headless_Last_Frame();
  EXPECT_EQ(f.palette[17].peRed, 200);
  EXPECT_EQ(f.palette[17].peBlue, 20);
  EXPECT_EQ(f.palette[18].peRed, 18);
  PALETTE_ENTRY back_out{};
  ASSERT_EQ(Palette_Get_Entries(palette, 0, 17, 1, &back_out), DISPLAY_OK);
  EXPECT_EQ(back_out.peGreen, 10);
  // Entries 250 to 259 would pass the last index, 255. The whole request is refused, not
  // shortened, and must be refused before the source is read, as it holds a single entry.
  EXPECT_EQ(Palette_Set_Entries(palette, 0, 250, 10, &red), DISPLAY_ERR_INVALID);

  // A palette that is not on screen shows nothing when it changes.
  PALETTE_OBJ* other = nullptr;
  ASSERT_EQ(Display_Create_Palette(display, DDPCAPS_8BIT | DDPCAPS_ALLOW256, nullptr, &other), DISPLAY_OK);
  presents = Headless_Present_Count();
  ASSERT_EQ(Palette_Set_Entries(other, 0, 0, 1, &red), DISPLAY_OK);
  EXPECT_EQ(Headless_Present_Count(), presents);
  Palette_Release(other);

  // A fill of the visible surface and an unlock of it present; the back buffer's do not.
  presents = Headless_Present_Count();
  ASSERT_EQ(Fill(back, nullptr, 2), DISPLAY_OK);
  EXPECT_EQ(Headless_Present_Count(), presents);
  ASSERT_EQ(Fill(primary, nullptr, 4), DISPLAY_OK);
  EXPECT_EQ(Headless_Present_Count(), presents + 1);
  EXPECT_EQ(Frame_Pixel(5, 5), 4);
  int pitch = 0;
  uint8_t* p = Lock(primary, &pitch);
  p[7 * pitch + 3] = 11;
  // A write through the lock is not shown by itself; the unlock on the next line presents it.
  // Drawing code can thus change many pixels for one present.
  EXPECT_EQ(Headless_Present_Count(), presents + 1);
  ASSERT_EQ(Surface_Unlock(primary, p), DISPLAY_OK);
  EXPECT_EQ(Headless_Present_Count(), presents + 2);
  EXPECT_EQ(Frame_Pixel(3, 7), 11);
  EXPECT_EQ(Headless_Last_Frame().width, 640);
}

TEST(DisplayModes, TheListAndTheDesktopAreAcceptedOthersRefused) {
  Headless_Reset();
  // A size outside the fixed list, set before the display is created, so that its acceptance below
  // can come from nothing but the desktop.
  Headless_Set_Desktop(1366, 768);
  HWND_T window = Make_Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), 1366);
  EXPECT_EQ(Win_Get_System_Metrics(SM_CYSCREEN), 768);
  DISPLAY* display = nullptr;
  ASSERT_EQ(Display_Create(&display), DISPLAY_OK);
  ASSERT_EQ(Display_Set_Cooperative_Level(display, window, 0x53), DISPLAY_OK);
  struct Case {
    int width, height, bpp, accepted;
  } cases[] = {
      {640, 480, 8, 1},   {800, 600, 8, 1},  {1024, 768, 8, 1}, {1280, 1024, 8, 1},
      {1600, 1200, 8, 1}, {1366, 768, 8, 1}, {320, 200, 8, 0},  {1920, 1080, 8, 0},
      {640, 480, 16, 0},  {768, 1366, 8, 0}, {0, 0, 8, 0},
  };
  int width = 1366, height = 768;
  for (const Case& c : cases) {
    const int result = Display_Set_Mode(display, c.width, c.height, c.bpp);
    EXPECT_EQ(result, c.accepted ? DISPLAY_OK : DISPLAY_ERR_UNSUPPORTED) << c.width << "x" << c.height;
    // The expected size moves on with accepted modes alone. The refused cases come after 1366 x
    // 768, so the metrics must stay there through 320 x 200, the 16-bit depth, the desktop turned
    // on its side and the zero size.
    if (c.accepted) {
      width = c.width;
      height = c.height;
    }
    // The metrics report the mode in force; a refused mode changes nothing.
    EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), width);
    EXPECT_EQ(Win_Get_System_Metrics(SM_CYSCREEN), height);
  }
  // A visible surface made now has the mode's size.
  ASSERT_EQ(Display_Set_Mode(display, 800, 600, 8), DISPLAY_OK);
  SURFACE_DESC desc{};
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.back_buffer_count = 1;
  SURFACE* primary = nullptr;
  // The description gives no width or height; a visible surface takes both from the mode, so the
  // mode has to be set first.
  ASSERT_EQ(Display_Create_Surface(display, &desc, &primary), DISPLAY_OK);
  int w = 0, h = 0;
  Surface_Get_Size(primary, &w, &h, nullptr);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // The mode change's order of release: back buffer, then primary; then a new chain.
  SURFACE* back = nullptr;
  ASSERT_EQ(Surface_Get_Attached(primary, DDSCAPS_BACKBUFFER, &back), DISPLAY_OK);
  // The attached surface was handed out with a reference of its own, so it needs its own release
  // besides the primary's.
  EXPECT_EQ(Surface_Release(back), DISPLAY_OK);
  EXPECT_EQ(Surface_Release(primary), DISPLAY_OK);
  ASSERT_EQ(Display_Set_Mode(display, 640, 480, 8), DISPLAY_OK);
  ASSERT_EQ(Display_Create_Surface(display, &desc, &primary), DISPLAY_OK);
  Surface_Get_Size(primary, &w, &h, nullptr);
  EXPECT_EQ(w, 640);
  // Leaving the display gives the desktop its size back.
  Display_Release(display);
  EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), 1366);
}

// While the window is minimised a flip waits, pumping events, until it is
// restored; here a pump hook restores it after a few pumps.
TEST_F(DisplayTest, FlipWaitsWhileMinimisedUntilRestored) {
  ASSERT_EQ(Fill(back, nullptr, 12), DISPLAY_OK);
  Headless_Set_Minimized(1);
  // Lives on the test's stack and reaches the hook through its context pointer, so the hook has to
  // be removed before the test returns.
  struct Watch {
    int pumps_while_minimised;
    int presents_at_restore;
  } watch{0, -1};
  Headless_Set_Pump_Hook(
      [](int, void* context) {
        Watch* w = static_cast<Watch*>(context);
        if (Platform_Window_Minimized()) {
          if (++w->pumps_while_minimised == 5) {
            // Noted just before the restore, so the check after the flip can demand exactly one
            // more present.
            w->presents_at_restore = Headless_Present_Count();
            Headless_Set_Minimized(0);
          }
        }
      },
      &watch);
  // The minimise arrives with the next pump.
  MSG msg;
  Win_Peek_Message(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const uint32_t ticks = Headless_Peek_Ticks();
  ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
  EXPECT_EQ(watch.pumps_while_minimised, 5);
  // Nothing was shown while away; the picture came after the restore.
  EXPECT_EQ(Headless_Present_Count(), watch.presents_at_restore + 1);
  EXPECT_EQ(Frame_Pixel(1, 1), 12);
  // Five pumps at 16 ticks each make at least 80. The unsigned difference stays right even if the
  // tick counter wraps.
  EXPECT_GE(Headless_Peek_Ticks() - ticks, 5u * 16u);  // waited a refresh per pump
  Headless_Set_Pump_Hook(nullptr, nullptr);
}

TEST_F(DisplayTest, FlipDoesNotWaitOnceTheWindowIsClosed) {
  Headless_Set_Minimized(1);
  // No hook restores the window here, so a flip that went on waiting would hang the test. A
  // requested close ends the wait, and the flip still reports success so that callers can go on to
  // shut down.
  Headless_Request_Close();
  MSG msg;
  Win_Peek_Message(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
}

}  // namespace

// The desktop mode of a screen: large screens divided down to within
// 1920 x 1200 by a whole factor, but portrait and small screens never below
// the 640 x 480 that every picture needs; smaller screens get 640 x 480.
TEST(DisplayModes, TheDesktopModeOfAScreenHoldsEveryPictureWhole) {
  struct Case {
    int screen_width, screen_height, width, height;
  } cases[] = {
      {1920, 1080, 1920, 1080}, {1920, 1200, 1920, 1200}, {2560, 1440, 1280, 720},  {3440, 1440, 1720, 720},
      {3840, 2160, 1920, 1080}, {5120, 1440, 1706, 480},  {5120, 2880, 1706, 960},  {1366, 768, 1366, 768},
      {1024, 600, 1024, 600},   {800, 480, 800, 480},     {640, 480, 640, 480},     {1080, 1920, 1080, 1920},
      {1440, 2560, 720, 1280},  {2160, 3840, 720, 1280},  {1200, 1920, 1200, 1920}, {600, 800, 640, 480},
      {412, 915, 640, 480},     {1280, 400, 640, 480},    {639, 2000, 640, 480},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    // 5120 x 1440 needs a factor of 3 to fit, and 5120 / 3 rounds down to 1706. For 1440 x 2560 a
    // factor of 3 would leave a width of 480, below 640, so it stops at 2 and gives 720 x 1280,
    // taller than the usual limit. 1080 x 1920 is not divided at all, since half would be 540
    // wide.
    Display_Desktop_Mode_For_Screen(c.screen_width, c.screen_height, &width, &height);
    EXPECT_EQ(width, c.width) << c.screen_width << "x" << c.screen_height;
    EXPECT_EQ(height, c.height) << c.screen_width << "x" << c.screen_height;
  }
}
