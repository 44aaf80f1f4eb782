// Lines, pixels and clipped spans written straight into a locked 8-bit
// buffer; filled rectangles and text drawn on an unlocked surface.
#include "engine/display/primitives.h"

#include <cstring>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "platform/window.h"

int Draw_Line(int xo, int yo, int x1, int y1, unsigned char color, unsigned char* vb_start, int lpitch) {
  unsigned char* pixel = vb_start + xo + yo * lpitch;
  int error = 0;
  int dx = x1 - xo, dy = y1 - yo;
  int x_inc = 1, y_inc = lpitch;
  if (dx < 0) {
    x_inc = -1;
    dx = -dx;
  }
  if (dy < 0) {
    y_inc = -lpitch;
    dy = -dy;
  }

  if (dx > dy) {
    // x-major: the minor step waits until the error has passed dx.
    for (int index = 0; index <= dx; index++) {
      error += dy;
      *pixel = color;
      if (error > dx) {
        error -= dx;
        pixel += y_inc;
      }
      pixel += x_inc;
    }
  } else {
    // y-major (diagonals too): the minor step comes as soon as the error is positive.
    for (int index = 0; index <= dy; index++) {
      *pixel = color;
      error += dx;
      if (error > 0) {
        error -= dy;
        pixel += x_inc;
      }
      pixel += y_inc;
    }
  }
  return 1;
}

int Draw_Pixel(int x, int y, int color, unsigned char* video_buffer, int lpitch) {
  video_buffer[x + y * lpitch] = static_cast<unsigned char>(color);
  return 1;
}

void HLine(int x1, int x2, int y, int color, unsigned char* vbuffer, int lpitch) {
  if (y > max_clip_y || y < min_clip_y) return;
  if (x1 > x2) {
    int swap = x1;
    x1 = x2;
    x2 = swap;
  }
  if (x1 > max_clip_x || x2 < min_clip_x) return;
  if (x1 < min_clip_x) x1 = min_clip_x;
  if (x2 > max_clip_x) x2 = max_clip_x;

  unsigned char* start = vbuffer + y * lpitch + x1;
  int length = x2 - x1 + 1;
  unsigned char byte = static_cast<unsigned char>(color);
  // Four bytes per store with the colour replicated, then the rest singly.
  uint32_t word = byte * 0x01010101u;
  int words = length >> 2;
  for (int index = 0; index < words; index++) memcpy(start + 4 * index, &word, 4);
  for (int index = words * 4; index < length; index++) start[index] = byte;
}

void VLine(int y1, int y2, int x, int color, unsigned char* vbuffer, int lpitch) {
  if (x > max_clip_x || x < min_clip_x) return;
  if (y1 > y2) {
    int swap = y1;
    y1 = y2;
    y2 = swap;
  }
  if (y1 < min_clip_y) y1 = min_clip_y;
  if (y2 > max_clip_y) y2 = max_clip_y;
  if (y2 < y1) return;

  unsigned char byte = static_cast<unsigned char>(color);
  unsigned char* pixel = vbuffer + y1 * lpitch + x;
  for (int y = y1; y <= y2; y++, pixel += lpitch) *pixel = byte;
}

int Draw_Rectangle(int x1, int y1, int x2, int y2, int color, SURFACE* lpdds) {
  RECT fill_area = {x1, y1, x2, y2};
  BLT_FX fx;
  memset(&fx, 0, sizeof(fx));
  fx.fill_color = static_cast<uint32_t>(color);
  Surface_Blt(lpdds, &fill_area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  return 1;
}

namespace {

int Draw_Text_Color(const char* text, int x, int y, uint32_t rgb, SURFACE* lpdds) {
  HDC_T dc = nullptr;
  if (Surface_Get_DC(lpdds, &dc) != DISPLAY_OK) return 0;
  Gdi_Set_Text_Color(dc, rgb);
  Gdi_Set_Bk_Mode(dc, TRANSPARENT);
  Gdi_Text_Out(dc, x, y, text, static_cast<int>(strlen(text)));
  Surface_Release_DC(lpdds, dc);
  return 1;
}

}  // namespace

int Draw_Text_GDI(const char* text, int x, int y, unsigned long color, SURFACE* lpdds) {
  return Draw_Text_Color(text, x, y, static_cast<uint32_t>(color), lpdds);
}

int Draw_Text_GDI(const char* text, int x, int y, int color, SURFACE* lpdds) {
  // The entry's red, green and blue only; its flags are no part of a colour.
  const PALETTE_ENTRY& entry = palette[color];
  uint32_t rgb = entry.peRed | (entry.peGreen << 8) | (static_cast<uint32_t>(entry.peBlue) << 16);
  return Draw_Text_Color(text, x, y, rgb, lpdds);
}
