// Small BMP files built in memory and written to a temporary folder, so each
// test says exactly which bytes the loader sees.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bmp_fixture {

// Offsets of the fields the tests patch.
enum {
  OFFSET_WIDTH = 18,
  OFFSET_HEIGHT = 22,
  OFFSET_BIT_COUNT = 28,
  OFFSET_SIZE_IMAGE = 34,
  HEADERS = 54,
  PALETTE_BYTES = 1024,
};

// at(): a patch past the bytes throws (and GCC 12's optimiser, seeing the
// bound, no longer warns of writes it cannot prove to stay inside).
inline void Put16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  bytes.at(offset) = value & 0xFF;
  bytes.at(offset + 1) = (value >> 8) & 0xFF;
}

inline void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = (value >> (8 * i)) & 0xFF;
}

// A BMP with the given stored pixel block (bottom row first, as in the file).
// 8-bit files get a colour table: `palette` (blue, green, red, reserved per
// entry; 1024 bytes) or, when empty, entry i = (i, i, i, 0).
inline std::vector<uint8_t> Make_Bmp(int width, int height, int bit_count, const std::vector<uint8_t>& stored,
                                     const std::vector<uint8_t>& palette = {}) {
  size_t table = bit_count == 8 ? PALETTE_BYTES : 0;
  std::vector<uint8_t> bytes(HEADERS, 0);
  bytes.reserve(HEADERS + table + stored.size());  // no growth in the inserts below
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, static_cast<uint32_t>(HEADERS + table + stored.size()));
  Put32(bytes, 10, static_cast<uint32_t>(HEADERS + table));
  Put32(bytes, 14, 40);
  Put32(bytes, OFFSET_WIDTH, static_cast<uint32_t>(width));
  Put32(bytes, OFFSET_HEIGHT, static_cast<uint32_t>(height));
  Put16(bytes, 26, 1);
  Put16(bytes, OFFSET_BIT_COUNT, static_cast<uint32_t>(bit_count));
  Put32(bytes, OFFSET_SIZE_IMAGE, static_cast<uint32_t>(stored.size()));
  if (bit_count == 8) {
    if (palette.empty()) {
      for (int i = 0; i < 256; ++i) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    } else {
      bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
  }
  bytes.insert(bytes.end(), stored.begin(), stored.end());
  return bytes;
}

// An 8-bit picture given top row first, as the loader should hold it.
inline std::vector<uint8_t> Make_Bmp8_Top_First(int width, int height,
                                                const std::vector<uint8_t>& top_first) {
  std::vector<uint8_t> stored;
  stored.reserve(top_first.size());
  for (int row = height - 1; row >= 0; --row)
    stored.insert(stored.end(), top_first.begin() + row * width, top_first.begin() + (row + 1) * width);
  return Make_Bmp(width, height, 8, stored);
}

// A temporary folder that lives as long as the test's process.
inline std::string& Temp_Dir_Path() {
  static std::string path;
  return path;
}

inline void Remove_Temp_Dir() {
  std::error_code ignored;
  if (!Temp_Dir_Path().empty()) std::filesystem::remove_all(Temp_Dir_Path(), ignored);
}

inline std::string Temp_Dir() {
  if (Temp_Dir_Path().empty()) {
    char name[] = "/tmp/vortrel_sprites_XXXXXX";
    if (mkdtemp(name) == nullptr) return "/tmp";
    Temp_Dir_Path() = name;
    atexit(Remove_Temp_Dir);
  }
  return Temp_Dir_Path();
}

inline std::string Write_File(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = Temp_Dir() + "/" + name;
  FILE* fp = fopen(path.c_str(), "wb");
  if (fp == nullptr) return path;
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), fp);
  fclose(fp);
  return path;
}

}  // namespace bmp_fixture
