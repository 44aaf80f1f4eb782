// The 8-bit to ARGB conversion of every presented frame: one table look-up
// per pixel, four at a time, row by row.
#include "platform/sdl/sdl_present.h"

#include "platform/display.h"

void Present_Build_Table(const PALETTE_ENTRY* palette, uint32_t table[256]) {
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFF000000u | static_cast<uint32_t>(palette[i].peRed) << 16 |
               static_cast<uint32_t>(palette[i].peGreen) << 8 | palette[i].peBlue;
}

void Present_Convert(const uint8_t* src, int width, int height, int src_pitch, const uint32_t table[256],
                     uint32_t* dest, int dest_pitch) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* __restrict s = src + static_cast<long>(y) * src_pitch;
    uint32_t* __restrict d =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dest) + static_cast<long>(y) * dest_pitch);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
      const uint32_t a = table[s[x]], b = table[s[x + 1]], c = table[s[x + 2]], e = table[s[x + 3]];
      d[x] = a;
      d[x + 1] = b;
      d[x + 2] = c;
      d[x + 3] = e;
    }
    for (; x < width; ++x) d[x] = table[s[x]];
  }
}
