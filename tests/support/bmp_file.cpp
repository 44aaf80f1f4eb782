/*
 * Assembles a BMP by patching numbers into zeroed headers at fixed offsets, then appending the
 * colour table and the pixel rows. Make_Bmp8_Top_First reverses the row order and leaves the rest
 * to Make_Bmp. Dimensions are not checked against the pixel bytes, so a header may disagree with
 * its data.
 */
#include "tests/support/bmp_file.h"

namespace support {

// at(): a patch past the bytes throws (and GCC 12's optimiser, seeing the
// bound, no longer warns of writes it cannot prove to stay inside).
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  bytes.at(offset) = value & 0xFF;
  bytes.at(offset + 1) = (value >> 8) & 0xFF;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = (value >> (8 * i)) & 0xFF;
}

std::vector<uint8_t> Make_Bmp(int width, int height, int bit_count, const std::vector<uint8_t>& stored,
                              const std::vector<uint8_t>& palette) {
  // Counted as 1024 bytes whatever the size of `palette`, so a palette of another length would
  // move the rows off the stated offset. A 4 x 2 picture of 8 bits has its rows at 1078 and is
  // 1086 bytes long.
  size_t table = bit_count == 8 ? BMP_PALETTE_BYTES : 0;
  std::vector<uint8_t> bytes(BMP_HEADERS, 0);
  bytes.reserve(BMP_HEADERS + table + stored.size());  // no growth in the inserts below
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, static_cast<uint32_t>(BMP_HEADERS + table + stored.size()));
  Put32(bytes, 10, static_cast<uint32_t>(BMP_HEADERS + table));
  Put32(bytes, 14, 40);
  Put32(bytes, BMP_OFFSET_WIDTH, static_cast<uint32_t>(width));
  // A negative height keeps its two's complement bits: -2 is stored as FE FF FF FF.
  Put32(bytes, BMP_OFFSET_HEIGHT, static_cast<uint32_t>(height));
  Put16(bytes, 26, 1);
  Put16(bytes, BMP_OFFSET_BIT_COUNT, static_cast<uint32_t>(bit_count));
  Put32(bytes, BMP_OFFSET_SIZE_IMAGE, static_cast<uint32_t>(stored.size()));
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

std::vector<uint8_t> Make_Bmp8_Top_First(int width, int height, const std::vector<uint8_t>& top_first,
                                         const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> stored;
  stored.reserve(top_first.size());
  // Rows go in unpadded; BMP rows are multiples of 4 bytes, so only such widths give the standard
  // layout.
  for (int row = height - 1; row >= 0; --row)
    stored.insert(stored.end(), top_first.begin() + row * width, top_first.begin() + (row + 1) * width);
  return Make_Bmp(width, height, 8, stored, palette);
}

}  // namespace support
