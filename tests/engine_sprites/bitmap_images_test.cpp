// Bitmap images: creating, cutting from a loaded BMP, opaque and transparent
// draws, destroying, and clipping to the surface behind the pointer.
#include "engine/sprites/bitmap_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/sprites/blitter_objects.h"  // the extract modes
#include "platform/headless/headless.h"
#include "tests/engine_sprites/bmp_fixture.h"
#include "tests/engine_sprites/surface_helpers.h"

namespace {

// One column to the right adds 1 and one row down adds 2, modulo 256, so a cut that is off by one
// column or row changes the values. Pixel (48, 24) is 96, for example.
int Sheet_Pixel(int x, int y) {
  return (x + 2 * y) & 0xFF;
}

// An 8-bit file of the given size whose pixel (x, y) is Sheet_Pixel(x, y).
BITMAP_FILE_TAG Load_Sheet(int width, int height) {
  std::vector<uint8_t> top_first;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) top_first.push_back(Sheet_Pixel(x, y));
  std::string path =
      bmp_fixture::Write_File("images.bmp", bmp_fixture::Make_Bmp8_Top_First(width, height, top_first));
  BITMAP_FILE_TAG sheet{};
  // The ASSERT macros need a function returning void. This one returns a record, so a failed load
  // is reported with EXPECT and the helper carries on.
  EXPECT_EQ(Load_Bitmap_File(&sheet, path.c_str()), 1);
  // The record is returned by value and the caller takes over its pixel buffer, which it must give
  // back with Unload_Bitmap_File.
  return sheet;
}

// An image holding `pixels` (top row first), loaded from a file of that picture.
BITMAP_IMAGE_TYP Loaded_Image(int x, int y, int width, int height, const std::vector<uint8_t>& pixels) {
  std::string path =
      bmp_fixture::Write_File("image.bmp", bmp_fixture::Make_Bmp8_Top_First(width, height, pixels));
  BITMAP_FILE_TAG file{};
  EXPECT_EQ(Load_Bitmap_File(&file, path.c_str()), 1);
  BITMAP_IMAGE_TYP image{};
  EXPECT_EQ(Create_Bitmap(&image, x, y, width, height), 1);
  EXPECT_EQ(Load_Image_Bitmap(&image, &file, 0, 0, BITMAP_EXTRACT_MODE_ABS), 1);
  // The file can go before the image is used because the image has its own pixel buffer. The
  // caller owns that buffer and ends it with Destroy_Bitmap.
  Unload_Bitmap_File(&file);
  return image;
}

// The image starts at (2, 1), which is byte 1 * 8 + 2 = 10. The transparent draw changes only
// bytes 11 and 13 to 7 and 9. The opaque draw then also writes the zeros at bytes 10 and 12.
TEST(BitmapImages, TransparentDrawSkipsIndexZeroAndOpaqueCopiesAll) {
  BITMAP_IMAGE_TYP image = Loaded_Image(2, 1, 4, 1, {0, 7, 0, 9});
  std::vector<uint8_t> dest(16, 1);  // 8 x 2, pitch 8
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 8, 1), 1);
  EXPECT_EQ(dest, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 9, 1, 1}));
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 8, 0), 1);
  EXPECT_EQ(dest, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 7, 0, 9, 1, 1}));
  Destroy_Bitmap(&image);
}

TEST(BitmapImages, FreshImageIsBlank) {
  BITMAP_IMAGE_TYP image{};
  ASSERT_EQ(Create_Bitmap(&image, 1, 1, 2, 2), 1);
  EXPECT_EQ(image.state, 1);
  EXPECT_EQ(image.attr, 0);
  EXPECT_EQ(image.num_bytes, 4);
  // Draw_Bitmap refuses an image without this flag, so it is set by hand here to make the
  // untouched pixels visible.
  image.attr |= BITMAP_ATTR_LOADED;  // drawable with its blank pixels
  std::vector<uint8_t> dest(16, 3);  // 4 x 4, pitch 4
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 4, 1), 1);
  EXPECT_EQ(dest, std::vector<uint8_t>(16, 3));
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 4, 0), 1);
  // The 2 x 2 image at (1, 1) covers bytes 5, 6, 9 and 10. Their change to 0 shows that
  // Create_Bitmap hands out zeroed pixels.
  EXPECT_EQ(dest, (std::vector<uint8_t>{3, 3, 3, 3, 3, 0, 0, 3, 3, 0, 0, 3, 3, 3, 3, 3}));
  Destroy_Bitmap(&image);
}

// Cell (3, 1) of a 16 x 24 image starts at pixel (3 * 16, 1 * 24) = (48, 24). In ABS mode the
// numbers are pixels already, so (5, 7) ends at (5 + 15, 7 + 23) = (20, 30).
TEST(BitmapImages, CellModeCountsInImageSizes) {
  BITMAP_FILE_TAG sheet = Load_Sheet(80, 48);
  BITMAP_IMAGE_TYP image{};
  ASSERT_EQ(Create_Bitmap(&image, 0, 0, 16, 24), 1);
  ASSERT_EQ(Load_Image_Bitmap(&image, &sheet, 3, 1, BITMAP_EXTRACT_MODE_CELL), 1);
  EXPECT_TRUE(image.attr & BITMAP_ATTR_LOADED);
  // Mismatches are counted and checked once, so a wrong cut gives one failure rather than up to
  // 384.
  int wrong = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x) wrong += image.buffer[y * 16 + x] != Sheet_Pixel(48 + x, 24 + y);
  EXPECT_EQ(wrong, 0);
  ASSERT_EQ(Load_Image_Bitmap(&image, &sheet, 5, 7, BITMAP_EXTRACT_MODE_ABS), 1);
  EXPECT_EQ(image.buffer[0], Sheet_Pixel(5, 7));
  EXPECT_EQ(image.buffer[23 * 16 + 15], Sheet_Pixel(20, 30));
  Destroy_Bitmap(&image);
  Unload_Bitmap_File(&sheet);
}

// The 80 x 48 sheet holds 5 x 2 cells of 16 x 24, so the valid cells run from (0, 0) to (4, 1). In
// pixels the last start is (64, 24): 65 + 16 = 81 and 25 + 24 = 49 both run over.
TEST(BitmapImages, CellsOutsideTheFileAreRefused) {
  BITMAP_FILE_TAG sheet = Load_Sheet(80, 48);
  BITMAP_IMAGE_TYP image{};
  ASSERT_EQ(Create_Bitmap(&image, 0, 0, 16, 24), 1);
  ASSERT_EQ(Load_Image_Bitmap(&image, &sheet, 4, 1, BITMAP_EXTRACT_MODE_CELL), 1);  // the last cell
  // Taken after a good load, so the comparison below shows that no refused call changed even part
  // of the image.
  std::vector<uint8_t> before(image.buffer, image.buffer + image.num_bytes);
  struct CASE {
    const char* name;
    int cx, cy, mode;
  } cases[] = {
      {"cell right of the file", 5, 0, BITMAP_EXTRACT_MODE_CELL},
      {"cell below the file", 0, 2, BITMAP_EXTRACT_MODE_CELL},
      {"negative cell", 0, -1, BITMAP_EXTRACT_MODE_CELL},
      {"cell index that overflows", 0x08000001, 0, BITMAP_EXTRACT_MODE_CELL},
      {"pixels one column too far", 65, 0, BITMAP_EXTRACT_MODE_ABS},
      {"pixels one row too far", 0, 25, BITMAP_EXTRACT_MODE_ABS},
      {"negative pixels", -1, 0, BITMAP_EXTRACT_MODE_ABS},
  };
  // For the overflow case, 0x08000001 * 16 is 0x80000010, above the largest 32-bit int. As a
  // negative number it would slip past a test of the right edge alone.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load_Image_Bitmap(&image, &sheet, c.cx, c.cy, c.mode), 0);
  }
  EXPECT_EQ(std::vector<uint8_t>(image.buffer, image.buffer + image.num_bytes), before);
  EXPECT_EQ(Load_Image_Bitmap(nullptr, &sheet, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  EXPECT_EQ(Load_Image_Bitmap(&image, nullptr, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  Unload_Bitmap_File(&sheet);
  // The sheet record still exists but its pixels have been unloaded, and a load from it must be
  // refused.
  EXPECT_EQ(Load_Image_Bitmap(&image, &sheet, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  Destroy_Bitmap(&image);
}

// The first destroy clears the pointer and the fields. That is how a second call finds nothing to
// free and returns 0 instead of freeing the buffer twice.
TEST(BitmapImages, DestroyOnceThenNothingToDestroy) {
  BITMAP_IMAGE_TYP image{};
  ASSERT_EQ(Create_Bitmap(&image, 5, 6, 3, 3), 1);
  EXPECT_EQ(Destroy_Bitmap(&image), 1);
  EXPECT_EQ(image.buffer, nullptr);
  EXPECT_EQ(image.state, 0);
  EXPECT_EQ(image.x, 0);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.num_bytes, 0);
  EXPECT_EQ(Destroy_Bitmap(&image), 0);
  EXPECT_EQ(Destroy_Bitmap(nullptr), 0);
}

// An image that was created but never loaded is refused in both draw modes, before a single
// destination byte is written.
TEST(BitmapImages, UnloadedImageDrawsNothing) {
  BITMAP_IMAGE_TYP image{};
  ASSERT_EQ(Create_Bitmap(&image, 0, 0, 2, 2), 1);
  std::vector<uint8_t> dest(16, 3);
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 4, 0), 0);
  EXPECT_EQ(Draw_Bitmap(&image, dest.data(), 4, 1), 0);
  EXPECT_EQ(dest, std::vector<uint8_t>(16, 3));
  EXPECT_EQ(Draw_Bitmap(nullptr, dest.data(), 4, 0), 0);
  Destroy_Bitmap(&image);
}

TEST(BitmapImages, CreateRefusesSizesWithoutPixels) {
  BITMAP_IMAGE_TYP image{};
  EXPECT_EQ(Create_Bitmap(&image, 0, 0, 0, 4), 0);
  EXPECT_EQ(image.buffer, nullptr);
  EXPECT_EQ(Create_Bitmap(&image, 0, 0, -4, 4), 0);
  // 0x10000 * 0x10000 is 2 to the power 32, which becomes 0 in 32 bits. The size has to be refused
  // before such a product is used for an allocation.
  EXPECT_EQ(Create_Bitmap(&image, 0, 0, 0x10000, 0x10000), 0);
  EXPECT_EQ(image.buffer, nullptr);
  EXPECT_EQ(image.state, 0);
}

// The pattern image of the clipping tests: no index 0, no two rows alike.
int Pattern_Pixel(int x, int y) {
  // Values run from 1 to 255. With no index 0 in the picture, transparent and opaque draws must
  // give the same result, so one expected pattern serves both.
  return 1 + (x + 16 * y) % 255;
}

std::vector<uint8_t> Pattern16() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels.push_back(Pattern_Pixel(x, y));
  return pixels;
}

// The tests put surfaces into the global display pointers, because a draw finds its clipping size
// through the locked surface behind the buffer it is given. SetUp gives each test a fresh host and
// display.
class BitmapClipping : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    ASSERT_EQ(Display_Create(&lpdd), DISPLAY_OK);
  }
  void TearDown() override {
    // Order matters here: surfaces are unlocked before they are released, and released before the
    // display that made them. Both unlocks run whichever surface the test locked.
    DD_Unlock_Back_Surface();
    DD_Unlock_Primary_Surface();
    if (lpddsback) Surface_Release(lpddsback);
    if (lpddsprimary) Surface_Release(lpddsprimary);
    // The pointers are globals that outlive the test, so they are cleared to keep the next one
    // from releasing the same surfaces again.
    lpddsback = lpddsprimary = nullptr;
    Display_Release(lpdd);
    lpdd = nullptr;
  }
  // A surface of the given size standing in as the locked back buffer.
  unsigned char* Lock_Back(int width, int height) {
    // The surface goes into the global so that DD_Lock_Back_Surface locks it and TearDown releases
    // it. The caller must check the returned pixels for null.
    lpddsback = DD_Create_Surface(width, height, DDSCAPS_SYSTEMMEMORY);
    EXPECT_NE(lpddsback, nullptr);
    return DD_Lock_Back_Surface();
  }
};

// What a pattern image drawn at (x, y) leaves in a locked width x height
// area of pitch `pitch` that started all 0: every byte checked, padding too.
int Clip_Mismatches(const unsigned char* pixels, int pitch, int width, int height, int x, int y) {
  int wrong = 0;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < pitch; ++column) {
      // Converts a surface position to one inside the image: with x = 90, column 95 is image
      // column 5. Values outside 0..15 belong to the background and must still be 0.
      int ix = column - x, iy = row - y;
      int expected = column < width && ix >= 0 && ix < 16 && iy >= 0 && iy < 16 ? Pattern_Pixel(ix, iy) : 0;
      wrong += pixels[row * pitch + column] != expected;
    }
  return wrong;
}

// At (90, 50) a 10 x 10 corner is visible, at (-4, -6) 12 x 10 pixels, and at (95, -15) only 5
// pixels of the last row. Images at (100, 10) and (10, -16) lie wholly outside, yet the draw still
// returns 1.
TEST_F(BitmapClipping, ClipsToTheLockedBackBufferOnEverySide) {
  unsigned char* pixels = Lock_Back(100, 60);
  ASSERT_NE(pixels, nullptr);
  ASSERT_GT(back_lpitch, 100);  // the padding columns must stay untouched
  struct CASE {
    int x, y, transparent;
  } cases[] = {{90, 50, 0}, {90, 50, 1}, {-4, -6, 0}, {-4, 50, 1}, {95, -15, 0}, {100, 10, 0}, {10, -16, 1}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " transparent " << c.transparent);
    // All cases share one surface, so the pixels of the case before must be wiped, padding
    // included.
    memset(pixels, 0, back_lpitch * 60);
    BITMAP_IMAGE_TYP image = Loaded_Image(c.x, c.y, 16, 16, Pattern16());
    EXPECT_EQ(Draw_Bitmap(&image, back_buffer, back_lpitch, c.transparent), 1);
    EXPECT_EQ(Clip_Mismatches(pixels, back_lpitch, 100, 60, c.x, c.y), 0);
    Destroy_Bitmap(&image);
  }
}

TEST_F(BitmapClipping, BackBufferLargerThanTheStartModeIsDrawnToItsEdge) {
  // After a mode change the back buffer is 800 x 600 while screen_width and
  // screen_height still hold the start-up mode.
  ASSERT_EQ(screen_width, 640);
  unsigned char* pixels = Lock_Back(800, 600);
  ASSERT_NE(pixels, nullptr);
  // Only 10 x 10 pixels fit at (790, 590). Clipping to 640 x 480 instead would draw nothing at
  // all, and the pattern check would fail.
  BITMAP_IMAGE_TYP image = Loaded_Image(790, 590, 16, 16, Pattern16());
  EXPECT_EQ(Draw_Bitmap(&image, back_buffer, back_lpitch, 0), 1);
  EXPECT_EQ(Clip_Mismatches(pixels, back_lpitch, 800, 600, 790, 590), 0);
  Destroy_Bitmap(&image);
}

TEST_F(BitmapClipping, LockedPrimarySurfaceClipsToItsOwnSize) {
  lpddsprimary = DD_Create_Surface(64, 32, DDSCAPS_SYSTEMMEMORY);
  ASSERT_NE(lpddsprimary, nullptr);
  unsigned char* pixels = DD_Lock_Primary_Surface();
  ASSERT_NE(pixels, nullptr);
  // On the 64 x 32 surface, 4 columns and 12 rows of the image remain visible.
  BITMAP_IMAGE_TYP image = Loaded_Image(60, 20, 16, 16, Pattern16());
  EXPECT_EQ(Draw_Bitmap(&image, primary_buffer, primary_lpitch, 1), 1);
  EXPECT_EQ(Clip_Mismatches(pixels, primary_lpitch, 64, 32, 60, 20), 0);
  Destroy_Bitmap(&image);
}

TEST_F(BitmapClipping, OtherBuffersClipToTheDisplayMode) {
  // A buffer that is no locked surface is taken as screen_width x screen_height.
  const int pitch = 640, rows = 480;
  // The 64 extra bytes are a guard. If row 479 ran on past column 639, its pixels would land
  // there, while in earlier rows they would show at the start of the next row.
  std::vector<uint8_t> buffer(pitch * rows + 64, 0);
  BITMAP_IMAGE_TYP image = Loaded_Image(630, 470, 16, 16, Pattern16());
  EXPECT_EQ(Draw_Bitmap(&image, buffer.data(), pitch, 0), 1);
  EXPECT_EQ(Clip_Mismatches(buffer.data(), pitch, 640, 480, 630, 470), 0);
  EXPECT_EQ(std::vector<uint8_t>(buffer.end() - 64, buffer.end()), std::vector<uint8_t>(64, 0));
  Destroy_Bitmap(&image);
}

}  // namespace
