// BMP files built in memory, byte by byte, so a test says exactly which
// bytes the loader sees: a 14-byte file header, a 40-byte info header, the
// colour table of an 8-bit file, then the stored rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

// Offsets of the header fields the tests patch.
enum {
  BMP_OFFSET_WIDTH = 18,
  BMP_OFFSET_HEIGHT = 22,
  BMP_OFFSET_BIT_COUNT = 28,
  BMP_OFFSET_SIZE_IMAGE = 34,
  BMP_HEADERS = 54,
  BMP_PALETTE_BYTES = 1024,
};

// Little-endian fields written over bytes[offset..].
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

// A BMP with the given stored pixel block (bottom row first, as in the file;
// biSizeImage is its size). 8-bit files get a colour table: `palette` (blue,
// green, red, reserved per entry; 1024 bytes) or, when empty, entry
// i = (i, i, i, 0).
std::vector<uint8_t> Make_Bmp(int width, int height, int bit_count, const std::vector<uint8_t>& stored,
                              const std::vector<uint8_t>& palette = {});

// An 8-bit picture given top row first (rows of exactly `width` bytes), as
// the loader should hold it; the colour table as Make_Bmp's.
std::vector<uint8_t> Make_Bmp8_Top_First(int width, int height, const std::vector<uint8_t>& top_first,
                                         const std::vector<uint8_t>& palette = {});

}  // namespace support
