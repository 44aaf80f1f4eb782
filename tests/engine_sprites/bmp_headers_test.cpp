// The BMP loader and the headers of today's writers: the colour table right
// after an info header of any size in use, short colour tables, and the
// files it refuses rather than show as garbage (other depths, compressed
// pixels, special files in place of a picture).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sprites/bmp_loader.h"
#include "tests/engine_sprites/bmp_fixture.h"

using bmp_fixture::HEADERS;
using bmp_fixture::Make_Bmp;
using bmp_fixture::Put32;
using bmp_fixture::Write_File;

namespace {

enum { OFFSET_INFO_SIZE = 14, OFFSET_COMPRESSION = 30, OFFSET_CLR_USED = 46 };

// A 4 x 2 8-bit picture whose colour i is stored as blue i, green 2i, red
// 255 - i: a table read a few bytes off shows other colours at once.
std::vector<uint8_t> Table(int entries) {
  std::vector<uint8_t> table;
  for (int i = 0; i < entries; i++)
    table.insert(table.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i), 0});
  return table;
}
const std::vector<uint8_t> kStored = {1, 2, 3, 4, 5, 6, 7, 8};  // bottom row first

// The file as a writer with an `info_size`-byte header and an `entries`-entry
// table lays it out: the longer header's extra fields (masks, colour space)
// filled with bytes that would be taken for colours if read as the table.
std::vector<uint8_t> With_Header(uint32_t info_size, int entries) {
  std::vector<uint8_t> bytes = Make_Bmp(4, 2, 8, kStored, Table(256));
  bytes.erase(bytes.begin() + HEADERS + entries * 4, bytes.begin() + HEADERS + 1024);
  bytes.insert(bytes.begin() + HEADERS, info_size - 40, 0xAB);
  Put32(bytes, OFFSET_INFO_SIZE, info_size);
  Put32(bytes, OFFSET_CLR_USED, entries == 256 ? 0 : entries);
  Put32(bytes, 10, 14 + info_size + entries * 4);
  Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

TEST(BmpHeaders, ColourTableFollowsTheInfoHeaderWhateverItsSize) {
  for (uint32_t size : {40u, 52u, 56u, 108u, 124u}) {
    SCOPED_TRACE(size);
    std::string path = Write_File("header.bmp", With_Header(size, 256));
    BITMAP_FILE_TAG bitmap{};
    ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
    EXPECT_EQ(uint32_t{bitmap.bitmapinfoheader.biSize}, size);
    EXPECT_EQ(int{bitmap.bitmapinfoheader.biBitCount}, 8);
    for (int i : {0, 1, 100, 255}) {
      EXPECT_EQ(bitmap.palette[i].peRed, 255 - i) << i;
      EXPECT_EQ(bitmap.palette[i].peGreen, uint8_t(2 * i)) << i;
      EXPECT_EQ(bitmap.palette[i].peBlue, i) << i;
      EXPECT_EQ(bitmap.palette[i].peFlags, PC_NOCOLLAPSE) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer, bitmap.buffer + 8),
              (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
    Unload_Bitmap_File(&bitmap);
  }
}

// Writers store only the colours in use (biClrUsed); the rest are black.
TEST(BmpHeaders, ShortColourTableGivesItsEntriesAndBlackAfter) {
  for (uint32_t size : {40u, 124u}) {
    SCOPED_TRACE(size);
    std::string path = Write_File("short.bmp", With_Header(size, 9));
    BITMAP_FILE_TAG bitmap{};
    ASSERT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
    EXPECT_EQ(bitmap.palette[8].peRed, 247);
    EXPECT_EQ(bitmap.palette[8].peGreen, 16);
    EXPECT_EQ(bitmap.palette[8].peBlue, 8);
    for (int i = 9; i < 256; i++) {
      ASSERT_EQ(bitmap.palette[i].peRed | bitmap.palette[i].peGreen | bitmap.palette[i].peBlue, 0) << i;
      ASSERT_EQ(bitmap.palette[i].peFlags, PC_NOCOLLAPSE) << i;
    }
    EXPECT_EQ(bitmap.buffer[0], 5);
    Unload_Bitmap_File(&bitmap);
  }
}

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  Put32(bytes, offset, value);
  return bytes;
}

std::vector<uint8_t> Depth(int bits) {
  std::vector<uint8_t> bytes = Make_Bmp(8, 2, 24, std::vector<uint8_t>(8 * 2 * bits / 8, 1));
  bmp_fixture::Put16(bytes, bmp_fixture::OFFSET_BIT_COUNT, bits);
  return bytes;
}

// Files the loader would read as something they are not: refused, nothing loaded.
TEST(BmpHeaders, RefusesWhatItCannotReadAsMeant) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<uint8_t> valid = With_Header(40, 256);
  const Case cases[] = {
      {"12-byte core header", Patched(valid, OFFSET_INFO_SIZE, 12)},
      {"64-byte header", Patched(valid, OFFSET_INFO_SIZE, 64)},
      {"header past the file", Patched(valid, OFFSET_INFO_SIZE, 0x7FFFFFF0)},
      {"run-length compressed 8-bit", Patched(valid, OFFSET_COMPRESSION, 1)},
      {"colour masks on 8-bit", Patched(valid, OFFSET_COMPRESSION, 3)},
      {"compressed 24-bit", Patched(Depth(24), OFFSET_COMPRESSION, 1)},
      {"more than 256 colours", Patched(valid, OFFSET_CLR_USED, 257)},
      {"1-bit", Depth(1)},
      {"4-bit", Depth(4)},
      {"32-bit", Depth(32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write_File("refused.bmp", c.bytes);
    BITMAP_FILE_TAG bitmap{};
    EXPECT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 0);
    EXPECT_EQ(bitmap.buffer, nullptr);
  }
  // The 24-bit base of the table loads, so the depths above are what is refused.
  std::string path = Write_File("rgb.bmp", Depth(24));
  BITMAP_FILE_TAG bitmap{};
  EXPECT_EQ(Load_Bitmap_File(&bitmap, path.c_str()), 1);
  Unload_Bitmap_File(&bitmap);
}

// A FIFO with no writer would block an ordinary open for ever, and a device
// would feed endless bytes: the loader refuses both at once, and a folder.
TEST(BmpHeaders, SpecialFilesAreRefusedWithoutWaiting) {
  namespace fs = std::filesystem;
  const std::string dir = bmp_fixture::Temp_Dir();
  ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0600), 0);
  fs::create_directory(dir + "/folder.bmp");
  fs::create_symlink("/dev/zero", dir + "/zero.bmp");
  for (const char* name : {"fifo.bmp", "folder.bmp", "zero.bmp"}) {
    SCOPED_TRACE(name);
    BITMAP_FILE_TAG bitmap{};
    EXPECT_EQ(Load_Bitmap_File(&bitmap, (dir + "/" + name).c_str()), 0);
    EXPECT_EQ(bitmap.buffer, nullptr);
  }
}

// What an image editor writes: the generated bomb sheet saved again by
// ImageMagick (a 124-byte header and its own table order) shows the same
// colour at every pixel. Its default, run-length compression, is refused.
TEST(BmpHeaders, ImageMagickFilesShowTheSameColours) {
  if (std::system("convert -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's convert not installed";
  const std::string source = std::string(VORTREL_DATA_DIR) + "/bomb.bmp";
  const std::string dir = bmp_fixture::Temp_Dir();
  const std::string plain = dir + "/plain.bmp", packed = dir + "/packed.bmp";
  ASSERT_EQ(std::system(("convert '" + source + "' -compress none '" + plain + "'").c_str()), 0);
  ASSERT_EQ(std::system(("convert '" + source + "' '" + packed + "'").c_str()), 0);

  BITMAP_FILE_TAG original{}, edited{};
  ASSERT_EQ(Load_Bitmap_File(&original, source.c_str()), 1);
  ASSERT_EQ(Load_Bitmap_File(&edited, plain.c_str()), 1);
  EXPECT_EQ(uint32_t{edited.bitmapinfoheader.biSize}, 124u);
  ASSERT_EQ(int{edited.bitmapinfoheader.biWidth}, int{original.bitmapinfoheader.biWidth});
  ASSERT_EQ(int{edited.bitmapinfoheader.biHeight}, int{original.bitmapinfoheader.biHeight});
  const int pixels = original.bitmapinfoheader.biWidth * original.bitmapinfoheader.biHeight;
  int different = 0;
  for (int i = 0; i < pixels; i++) {
    const PALETTE_ENTRY& a = original.palette[original.buffer[i]];
    const PALETTE_ENTRY& b = edited.palette[edited.buffer[i]];
    different += a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue;
  }
  EXPECT_EQ(different, 0) << "of " << pixels << " pixels";
  Unload_Bitmap_File(&original);
  Unload_Bitmap_File(&edited);

  BITMAP_FILE_TAG refused{};
  EXPECT_EQ(Load_Bitmap_File(&refused, packed.c_str()), 0);
  EXPECT_EQ(refused.buffer, nullptr);
}

}  // namespace
