// The BMP loader: row order, colour table, 24-to-16-bit packing, reloading,
// and refusal of headers that do not fit the file.
#include "engine/sprites/bmp_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORTREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTREL_ASAN 1
#endif
#endif
#ifdef VORTREL_ASAN
// From the sanitizer runtime (not every compiler ships its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "tests/engine_sprites/bmp_fixture.h"

using bmp_fixture::Make_Bmp;
using bmp_fixture::OFFSET_SIZE_IMAGE;
using bmp_fixture::Put32;
using bmp_fixture::Write_File;

namespace {

size_t Allocated_Bytes() {
#ifdef VORTREL_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

std::vector<uint8_t> Pixels(const BITMAP_FILE_TAG& bitmap, size_t count) {
  return std::vector<uint8_t>(bitmap.buffer, bitmap.buffer + count);
}

TEST(BmpLoader, EightBitRowsComeTopFirst) {
  std::string path = Write_File("rows.bmp", Make_Bmp(4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8}));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  ASSERT_NE(bitmap.buffer, nullptr);
  EXPECT_EQ(Pixels(bitmap, 8), (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biWidth}, 4);
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biHeight}, 2);
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biBitCount}, 8);
  EXPECT_EQ(int{bitmap.bitmapfileheader.bfType}, BITMAP_ID);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, PaletteBecomesRedGreenBlueWithNoCollapseFlag) {
  std::vector<uint8_t> table(1024, 0);
  // Stored blue, green, red, reserved.
  table[0] = 10, table[1] = 20, table[2] = 30, table[3] = 99;
  table[1020] = 1, table[1021] = 2, table[1022] = 3, table[1023] = 0;
  std::string path = Write_File("palette.bmp", Make_Bmp(4, 1, 8, {0, 0, 0, 0}, table));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(bitmap.palette[0].peRed, 30);
  EXPECT_EQ(bitmap.palette[0].peGreen, 20);
  EXPECT_EQ(bitmap.palette[0].peBlue, 10);
  EXPECT_EQ(bitmap.palette[0].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(bitmap.palette[255].peRed, 3);
  EXPECT_EQ(bitmap.palette[255].peBlue, 1);
  EXPECT_EQ(bitmap.palette[255].peFlags, PC_NOCOLLAPSE);
  Unload_Bitmap_File(&bitmap);
}

uint16_t Word(const BITMAP_FILE_TAG& bitmap, int index) {
  uint16_t value;
  memcpy(&value, bitmap.buffer + 2 * index, 2);
  return value;
}

TEST(BmpLoader, TwentyFourBitPacksToFiveBitsPerChannel) {
  // Stored bottom row first: (255,0,8) (0,0,0) then (8,16,24) (0,255,0), each blue, green, red.
  std::vector<uint8_t> stored = {255, 0, 8, 0, 0, 0, 8, 16, 24, 0, 255, 0};
  std::string path = Write_File("rgb.bmp", Make_Bmp(2, 2, 24, stored));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biBitCount}, 16);
  // Top row first: the second stored row.
  EXPECT_EQ(Word(bitmap, 0), (3 << 10) + (2 << 5) + 1);
  EXPECT_EQ(Word(bitmap, 1), 31 << 5);
  EXPECT_EQ(Word(bitmap, 2), 1055);  // blue 255, green 0, red 8
  EXPECT_EQ(Word(bitmap, 3), 0);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, TwentyFourBitRowsPaddedToFourBytesAreReadAtThatStride) {
  // One pixel per row, each row padded from 3 to 4 bytes.
  std::vector<uint8_t> stored = {255, 0, 8, 0xEE, 0, 255, 0, 0xEE};
  std::string path = Write_File("padded.bmp", Make_Bmp(1, 2, 24, stored));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(Word(bitmap, 0), 31 << 5);
  EXPECT_EQ(Word(bitmap, 1), 1055);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, SixteenBitKeepsStoredValues) {
  std::vector<uint8_t> stored = {0x34, 0x12, 0x78, 0x56};  // rows of one pixel each
  std::string path = Write_File("hi.bmp", Make_Bmp(1, 2, 16, stored));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biBitCount}, 16);
  EXPECT_EQ(Word(bitmap, 0), 0x5678);
  EXPECT_EQ(Word(bitmap, 1), 0x1234);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, WrongSignatureLeavesPixelsAsTheyWere) {
  std::string good = Write_File("good.bmp", Make_Bmp(4, 1, 8, {9, 8, 7, 6}));
  std::vector<uint8_t> bytes = Make_Bmp(4, 1, 8, {1, 1, 1, 1});
  bytes[0] = 'X';
  std::string bad = Write_File("bad.bmp", bytes);
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, good.c_str()), 1);
  unsigned char* before = bitmap.buffer;
  EXPECT_EQ(Load_Bitmap_File(&bitmap, bad.c_str()), 0);
  EXPECT_EQ(bitmap.buffer, before);
  EXPECT_EQ(Pixels(bitmap, 4), (std::vector<uint8_t>{9, 8, 7, 6}));
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biWidth}, 4);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, MissingFileFails) {
  BITMAP_FILE_TAG bitmap{};
  std::string path = bmp_fixture::Temp_Dir() + "/none.bmp";
  EXPECT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 0);
  EXPECT_EQ(bitmap.buffer, nullptr);
}

TEST(BmpLoader, ReloadReleasesTheOldPixels) {
  const int side = 1024;  // a megabyte of pixels, far above allocator noise
  std::vector<uint8_t> stored(side * side, 3);
  std::string path = Write_File("big.bmp", Make_Bmp(side, side, 8, stored));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  size_t after_first = Allocated_Bytes();
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  size_t after_third = Allocated_Bytes();
  EXPECT_LT(after_third, after_first + stored.size() / 2);
  EXPECT_EQ(bitmap.buffer[0], 3);
  Unload_Bitmap_File(&bitmap);
  EXPECT_LT(Allocated_Bytes(), after_first - stored.size() / 2);
}

TEST(BmpLoader, UnloadClearsAndToleratesNothingLoaded) {
  std::string path = Write_File("u.bmp", Make_Bmp(4, 1, 8, {1, 2, 3, 4}));
  BITMAP_FILE_TAG bitmap{};
  EXPECT_EQ(Unload_Bitmap_File(&bitmap), 1);
  EXPECT_EQ(bitmap.buffer, nullptr);
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(Unload_Bitmap_File(&bitmap), 1);
  EXPECT_EQ(bitmap.buffer, nullptr);
  EXPECT_EQ(int{bitmap.bitmapinfoheader.biWidth}, 4);  // headers stay
  EXPECT_EQ(Unload_Bitmap_File(&bitmap), 1);
  EXPECT_EQ(Unload_Bitmap_File(nullptr), 0);
}

// Headers that do not describe the file are refused before anything is read
// into the record's pixels. Run under the sanitizers, these also show that
// nothing is read or written outside a buffer.
struct MALFORMED {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Valid8() {
  return Make_Bmp(8, 4, 8, std::vector<uint8_t>(32, 7));
}

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  Put32(bytes, offset, value);
  return bytes;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<MALFORMED> Malformed_Files() {
  using namespace bmp_fixture;
  std::vector<uint8_t> valid = Valid8();
  std::vector<uint8_t> rgb = Make_Bmp(2, 2, 24, std::vector<uint8_t>(12, 1));
  // 0x40000001 * 4 wraps to 4 in 32 bits: a loader multiplying in 32 bits
  // would take four bytes for a picture of four billion.
  std::vector<uint8_t> wraps = Make_Bmp(4, 1, 8, {1, 2, 3, 4});
  Put32(wraps, OFFSET_WIDTH, 0x40000001u);
  Put32(wraps, OFFSET_HEIGHT, 4);
  std::vector<uint8_t> wraps24 = Make_Bmp(2, 2, 24, std::vector<uint8_t>(12, 1));
  Put32(wraps24, OFFSET_WIDTH, 0x55555556u);  // * 3 bytes wraps to 2 in 32 bits
  Put32(wraps24, OFFSET_HEIGHT, 6);
  return {
      {"empty file", {}},
      {"signature only", Truncated(valid, 2)},
      {"cut inside the info header", Truncated(valid, 30)},
      {"cut inside the colour table", Truncated(valid, HEADERS + 500)},
      {"cut inside the pixels", Truncated(valid, valid.size() - 10)},
      // A 16-bit file relabelled 8-bit: pixels, but no room for 1024 bytes of colours.
      {"8-bit without a colour table",
       Patched(Make_Bmp(8, 1, 16, std::vector<uint8_t>(16, 1)), OFFSET_BIT_COUNT, 8)},
      {"biSizeImage larger than the file", Patched(valid, OFFSET_SIZE_IMAGE, 5000)},
      {"biSizeImage at its maximum", Patched(valid, OFFSET_SIZE_IMAGE, 0xFFFFFFFFu)},
      {"biSizeImage reaching into the colour table", Patched(valid, OFFSET_SIZE_IMAGE, 32 + 1)},
      {"biSizeImage smaller than the rows", Patched(valid, OFFSET_SIZE_IMAGE, 31)},
      {"biSizeImage zero", Patched(valid, OFFSET_SIZE_IMAGE, 0)},
      {"24-bit biSizeImage smaller than the rows", Patched(rgb, OFFSET_SIZE_IMAGE, 11)},
      {"width times height wraps in 32 bits", wraps},
      {"24-bit row bytes wrap in 32 bits", wraps24},
      {"width and height at their maximum",
       Patched(Patched(valid, OFFSET_WIDTH, 0x7FFFFFFF), OFFSET_HEIGHT, 0x7FFFFFFF)},
      {"24-bit width and height at their maximum",
       Patched(Patched(rgb, OFFSET_WIDTH, 0x7FFFFFFF), OFFSET_HEIGHT, 0x7FFFFFFF)},
      {"negative width", Patched(valid, OFFSET_WIDTH, static_cast<uint32_t>(-8))},
      {"most negative width", Patched(valid, OFFSET_WIDTH, 0x80000000u)},
      {"zero width", Patched(valid, OFFSET_WIDTH, 0)},
      {"zero height", Patched(valid, OFFSET_HEIGHT, 0)},
      {"negative height (top-down rows)", Patched(valid, OFFSET_HEIGHT, static_cast<uint32_t>(-4))},
  };
}

TEST(BmpLoader, RefusesHeadersThatDoNotFitTheFile) {
  for (const MALFORMED& file : Malformed_Files()) {
    SCOPED_TRACE(file.name);
    std::string path = Write_File("malformed.bmp", file.bytes);
    BITMAP_FILE_TAG bitmap{};
    EXPECT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 0);
    EXPECT_EQ(bitmap.buffer, nullptr);
  }
}

// Sparse files of a huge picture or a huge tail: refused from the sizes
// alone, before anything is read or allocated (a 20000 x 20000 picture
// would cost 783 MB). The test only has to finish.
TEST(BmpLoader, HugeFilesAreRefusedBeforeAnythingIsRead) {
  using namespace bmp_fixture;
  std::vector<uint8_t> huge = Valid8();
  Put32(huge, OFFSET_WIDTH, 20000);
  Put32(huge, OFFSET_HEIGHT, 20000);
  Put32(huge, OFFSET_SIZE_IMAGE, 20000u * 20000u);
  huge.resize(HEADERS + 1024);
  const std::string huge_path = Write_File("huge.bmp", huge);
  ASSERT_EQ(truncate(huge_path.c_str(), off_t{HEADERS + 1024} + 20000 * 20000), 0);
  // A small valid picture at the end of a file past the size limit.
  const std::string long_path = Write_File("long.bmp", Valid8());
  ASSERT_EQ(truncate(long_path.c_str(), off_t{BMP_MAX_FILE_BYTES} + 1), 0);
  // Just past the side limit, though the file holds every row.
  std::vector<uint8_t> wide = Make_Bmp(BMP_MAX_SIDE + 1, 1, 8, std::vector<uint8_t>(BMP_MAX_SIDE + 1, 3));
  const std::string wide_path = Write_File("wide.bmp", wide);
  for (const std::string& path : {huge_path, long_path, wide_path}) {
    SCOPED_TRACE(path);
    const size_t before = Allocated_Bytes();
    BITMAP_FILE_TAG bitmap{};
    EXPECT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 0);
    EXPECT_EQ(bitmap.buffer, nullptr);
    EXPECT_LT(Allocated_Bytes(), before + (1 << 20)) << "nothing large was kept";
  }
  // At the side limit it loads.
  std::vector<uint8_t> widest = Make_Bmp(BMP_MAX_SIDE, 1, 8, std::vector<uint8_t>(BMP_MAX_SIDE, 3));
  BITMAP_FILE_TAG bitmap{};
  EXPECT_EQ(Load_Bitmap_File(&bitmap, Write_File("widest.bmp", widest).c_str()), 1);
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, ValidBaseOfTheMalformedTableLoads) {
  // The table's files differ from this one only in the field named.
  std::string path = Write_File("valid.bmp", Valid8());
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(Pixels(bitmap, 32), std::vector<uint8_t>(32, 7));
  Unload_Bitmap_File(&bitmap);
  // Pixels followed by two spare bytes still fit: the rows are the block's first bytes.
  std::vector<uint8_t> spare = Make_Bmp(4, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0});
  path = Write_File("spare.bmp", spare);
  ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  EXPECT_EQ(Pixels(bitmap, 8), (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
  Unload_Bitmap_File(&bitmap);
}

TEST(BmpLoader, RefusedFileAfterAGoodOneLeavesNoStalePixels) {
  // The record now holds the refused file's header; pixels of the old file
  // beside it would be cut with the wrong sizes.
  std::string good = Write_File("good.bmp", Make_Bmp(4, 1, 8, {1, 2, 3, 4}));
  std::string bad = Write_File("bad.bmp", Patched(Valid8(), OFFSET_SIZE_IMAGE, 5000));
  BITMAP_FILE_TAG bitmap{};
  ASSERT_EQ(Load_Bitmap_File(&bitmap, good.c_str()), 1);
  EXPECT_EQ(Load_Bitmap_File(&bitmap, bad.c_str()), 0);
  EXPECT_EQ(bitmap.buffer, nullptr);
}

}  // namespace

namespace {

TEST(BmpLoader, EveryGeneratedArtworkFileLoads) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORTREL_DATA_DIR)) {
    if (entry.path().extension() != ".bmp") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    BITMAP_FILE_TAG bitmap{};
    ASSERT_EQ(Load_Bitmap_File(&bitmap, entry.path().c_str()), 1);
    EXPECT_EQ(int{bitmap.bitmapinfoheader.biBitCount}, 8);
    EXPECT_GT(int{bitmap.bitmapinfoheader.biHeight}, 0);
    EXPECT_EQ(bitmap.palette[0].peFlags, PC_NOCOLLAPSE);
    Unload_Bitmap_File(&bitmap);
  }
  EXPECT_GE(files, 23);  // 22 sheets and pictures read at start-up, and the about picture
}

}  // namespace
