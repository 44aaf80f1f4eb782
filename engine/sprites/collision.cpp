// Overlap of two rectangles with the sprites' reduced hit boxes, and a search
// of a locked surface for a range of colour indices.
#include "engine/sprites/collision.h"

#include <cstdlib>

#include "engine/display/display_device.h"
#include "engine/sprites/locked_area.h"

int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
  // Half-extents shrunk by an eighth, so corners that barely touch do not count.
  int width1 = (w1 >> 1) - (w1 >> 3);
  int height1 = (h1 >> 1) - (h1 >> 3);
  int width2 = (w2 >> 1) - (w2 >> 3);
  int height2 = (h2 >> 1) - (h2 >> 3);
  // In 64 bits, so that positions near the int limits cannot overflow.
  long long cx1 = 0LL + x1 + width1, cy1 = 0LL + y1 + height1;
  long long cx2 = 0LL + x2 + width2, cy2 = 0LL + y2 + height2;
  return llabs(cx2 - cx1) < 0LL + width1 + width2 && llabs(cy2 - cy1) < 0LL + height1 + height2 ? 1 : 0;
}

namespace {

int Clamp(int value, int size) {
  if (value >= size) return size - 1;
  return value < 0 ? 0 : value;
}

}  // namespace

int Color_Scan(int x1, int y1, int x2, int y2, unsigned char scan_start, unsigned char scan_end,
               unsigned char* scan_buffer, int scan_lpitch) {
  if (scan_buffer == nullptr) return 0;
  // The display's size, and no further than the locked surface behind the
  // pointer reaches (after a mode change the two differ).
  int width = 0, height = 0;
  Locked_Area_Size(scan_buffer, scan_lpitch, &width, &height);
  if (width > screen_width) width = screen_width;
  if (height > screen_height) height = screen_height;
  if (width <= 0 || height <= 0) return 0;
  // Corners are clamped, not swapped: reversed corners scan nothing.
  x1 = Clamp(x1, width);
  x2 = Clamp(x2, width);
  y1 = Clamp(y1, height);
  y2 = Clamp(y2, height);
  for (int row = y1; row <= y2; ++row) {
    const unsigned char* line = scan_buffer + static_cast<long>(row) * scan_lpitch;
    for (int column = x1; column <= x2; ++column)
      if (line[column] >= scan_start && line[column] <= scan_end) return 1;
  }
  return 0;
}
