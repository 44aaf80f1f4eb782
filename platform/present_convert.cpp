// The 8-bit to ARGB conversion of every presented frame: one table look-up
// per pixel, row by row, eight pixels at a time.
#include "platform/present_convert.h"

#include <cstring>

#include "platform/display.h"

// Entry i becomes an opaque word that the converters below index by pixel value: red 0x12, green
// 0x34, blue 0x56 gives 0xFF123456. All 256 palette entries are read.
void Present_Build_Table(const PALETTE_ENTRY* palette, uint32_t table[256]) {
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFF000000u | static_cast<uint32_t>(palette[i].peRed) << 16 |
               static_cast<uint32_t>(palette[i].peGreen) << 8 | palette[i].peBlue;
}

void Present_Convert(const uint8_t* src, int width, int height, int src_pitch, const uint32_t table[256],
                     uint32_t* dest, int dest_pitch) {
  const uint32_t background = table[0];
  for (int y = 0; y < height; ++y) {
    // Pitches count bytes, so the destination row below is found through a byte pointer before it
    // is used as 32-bit words.
    const uint8_t* __restrict s = src + static_cast<long>(y) * src_pitch;
    uint32_t* __restrict d =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dest) + static_cast<long>(y) * dest_pitch);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      // Most of a game frame is index 0 (space): a run of eight of them is
      // one test and eight plain stores instead of eight look-ups.
      uint64_t group;
      // Copied rather than read through a cast pointer, since a row may start at an address not
      // aligned for 64 bits.
      std::memcpy(&group, s + x, sizeof group);
      if (group == 0) {
        for (int k = 0; k < 8; ++k) d[x + k] = background;
        continue;
      }
      for (int k = 0; k < 8; ++k) d[x + k] = table[s[x + k]];
    }
    // The last width % 8 pixels: at width 13 the loop above does 0 to 7 and this one 8 to 12.
    for (; x < width; ++x) d[x] = table[s[x]];
  }
}

void Present_Convert_Scaled(const uint8_t* src, int width, int height, int src_pitch,
                            const uint32_t table[256], int factor, uint32_t* dest, int dest_pitch) {
  if (factor <= 1) {
    Present_Convert(src, width, height, src_pitch, table, dest, dest_pitch);
    return;
  }
  // Only the pixels of a row, not the padding up to dest_pitch: width 320 at factor 3 gives 3840
  // bytes.
  const size_t row_bytes = static_cast<size_t>(width) * factor * sizeof(uint32_t);
  for (int y = 0; y < height; ++y) {
    const uint8_t* __restrict s = src + static_cast<long>(y) * src_pitch;
    // Source row y fills destination rows y * factor onwards: at factor 3, row 2 starts at row 6,
    // and its pixel 5 fills columns 15 to 17.
    uint8_t* first = reinterpret_cast<uint8_t*>(dest) + static_cast<long>(y) * factor * dest_pitch;
    uint32_t* __restrict d = reinterpret_cast<uint32_t*>(first);
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = table[s[x]];
      for (int k = 0; k < factor; ++k) d[x * factor + k] = colour;
    }
    // The other rows of the block are the first one again.
    for (int k = 1; k < factor; ++k) std::memcpy(first + static_cast<long>(k) * dest_pitch, first, row_bytes);
  }
}

// Equal pixels are never stored, so after a palette change, or into a fresh destination, they
// would keep stale colours: a full conversion has to come first.
void Present_Convert_Changed(const uint8_t* src, int width, int height, int src_pitch, uint8_t* previous,
                             int previous_pitch, const uint32_t table[256], uint32_t* dest, int dest_pitch) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* __restrict s = src + static_cast<long>(y) * src_pitch;
    uint8_t* __restrict p = previous + static_cast<long>(y) * previous_pitch;
    uint32_t* __restrict d =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dest) + static_cast<long>(y) * dest_pitch);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      uint64_t now, before;
      std::memcpy(&now, s + x, sizeof now);
      std::memcpy(&before, p + x, sizeof before);
      // One differing pixel converts all eight; an equal group leaves both buffers untouched.
      if (now == before) continue;
      std::memcpy(p + x, &now, sizeof now);
      for (int k = 0; k < 8; ++k) d[x + k] = table[s[x + k]];
    }
    // The tail is compared pixel by pixel, so nothing past width is read or written.
    for (; x < width; ++x)
      if (s[x] != p[x]) {
        p[x] = s[x];
        d[x] = table[s[x]];
      }
  }
}
