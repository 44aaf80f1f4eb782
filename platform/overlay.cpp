// The overlay is composed at presentation time into a copy of the picture,
// made as large as the largest mode set and then kept.
#include "platform/overlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/platform_internal.h"

namespace {

struct Overlay {
  char banner[OVERLAY_MAX_LINES][OVERLAY_LINE_CHARS + 1];
  int banner_lines;
  char notice[OVERLAY_LINE_CHARS + 1];
  uint32_t notice_start, notice_ms;
  int notice_drawn;  // the last present showed the notice
  int frame_x, frame_y, frame_w, frame_h, frame_thickness;
  uint32_t frame_rgb;
  char hint[OVERLAY_LINE_CHARS + 1];
  int hint_x, hint_top;
  std::vector<uint8_t> copy;
  uint8_t line_pixels[(OVERLAY_LINE_CHARS + 2) * FONT_CELL_WIDTH * FONT_CELL_HEIGHT];
};
Overlay o;

void Copy_Line(char* dest, const char* text) {
  std::strncpy(dest, text ? text : "", OVERLAY_LINE_CHARS);
  dest[OVERLAY_LINE_CHARS] = 0;
}

int Notice_Live() {
  return o.notice[0] && Host_Ticks() - o.notice_start < o.notice_ms;
}

void Present_Again() {
  SURFACE* visible = Display_Visible_Surface();
  if (visible) Display_Present_If_Visible(visible);
}

// One line of `chars` cells: the text centred, the rest spaces, drawn opaque
// so the box is black wherever there is no ink. Then copied `scale` times
// larger with its centre at (centre_x, top).
void Draw_Line(SURFACE* target, const char* text, int chars, int centre_x, int top, int scale) {
  char cells[OVERLAY_LINE_CHARS + 3];
  const int length = static_cast<int>(std::strlen(text));
  std::memset(cells, ' ', chars);
  std::memcpy(cells + (chars - length) / 2, text, length);
  SURFACE line{};
  line.pixels = o.line_pixels;
  line.width = chars * FONT_CELL_WIDTH;
  line.height = FONT_CELL_HEIGHT;
  line.pitch = line.width;
  HDC_T dc = Gdi_Create_Surface_DC(&line);
  if (!dc) return;
  Gdi_Set_Text_Color(dc, 0xFFFFFF);
  Gdi_Set_Bk_Color(dc, 0x000000);
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  Gdi_Text_Out(dc, 0, 0, cells, chars);
  Gdi_Free_DC(dc);
  // Each glyph row is widened once, then copied into its `scale` screen rows,
  // clipped to the target.
  const int wide = line.width * scale;
  const int left = centre_x - wide / 2;
  const int from_x = left < 0 ? -left : 0;
  const int to_x = left + wide > target->width ? target->width - left : wide;
  if (from_x >= to_x) return;
  uint8_t row[sizeof o.line_pixels / FONT_CELL_HEIGHT * 2];
  for (int y = 0; y < line.height; ++y) {
    const uint8_t* from = o.line_pixels + y * line.pitch;
    for (int x = 0; x < wide; ++x) row[x] = from[x / scale];
    for (int copy = 0; copy < scale; ++copy) {
      const int ty = top + y * scale + copy;
      if (ty < 0 || ty >= target->height) continue;
      std::memcpy(target->pixels + static_cast<size_t>(ty) * target->pitch + left + from_x, row + from_x,
                  to_x - from_x);
    }
  }
}

// The shown palette's first entry nearest to 0xRRGGBB.
uint8_t Nearest_Entry(uint32_t rgb) {
  const PALETTE_ENTRY* palette = Display_Shown_Palette();
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int best = 0, best_distance = 1 << 30;
  for (int i = 0; palette && i < 256; ++i) {
    const int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void Fill(SURFACE* target, int x0, int y0, int x1, int y1, uint8_t index) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, target->width);
  y1 = std::min(y1, target->height);
  for (int y = y0; y < y1; ++y)
    if (x0 < x1) std::memset(target->pixels + static_cast<size_t>(y) * target->pitch + x0, index, x1 - x0);
}

void Draw_Frame(SURFACE* target) {
  const uint8_t ink = Nearest_Entry(o.frame_rgb);
  const int x0 = o.frame_x, y0 = o.frame_y, x1 = o.frame_x + o.frame_w, y1 = o.frame_y + o.frame_h;
  const int t = std::min(o.frame_thickness, std::min(o.frame_w, o.frame_h) / 2);
  Fill(target, x0, y0, x1, y0 + t, ink);
  Fill(target, x0, y1 - t, x1, y1, ink);
  Fill(target, x0, y0 + t, x0 + t, y1 - t, ink);
  Fill(target, x1 - t, y0 + t, x1, y1 - t, ink);
}

}  // namespace

void Overlay_Set_Frame(int x, int y, int w, int h, int thickness, uint32_t rgb) {
  if (w <= 0 || h <= 0 || thickness <= 0) w = h = 0;
  o.frame_x = x;
  o.frame_y = y;
  o.frame_w = w;
  o.frame_h = h;
  o.frame_thickness = thickness;
  o.frame_rgb = rgb;
  Present_Again();
}

void Overlay_Set_Hint(const char* text, int centre_x, int top) {
  Copy_Line(o.hint, text);
  o.hint_x = centre_x;
  o.hint_top = top;
  Present_Again();
}

void Overlay_Frame(int* x, int* y, int* w, int* h) {
  *x = o.frame_x;
  *y = o.frame_y;
  *w = o.frame_w;
  *h = o.frame_h;
}

const char* Overlay_Hint_Text() {
  return o.hint;
}

void Overlay_Set_Banner(const char* const* lines, int count) {
  if (count < 0) count = 0;
  if (count > OVERLAY_MAX_LINES) count = OVERLAY_MAX_LINES;
  for (int i = 0; i < count; ++i) Copy_Line(o.banner[i], lines[i]);
  o.banner_lines = count;
  Present_Again();
}

void Overlay_Show_Notice(const char* text, uint32_t ms) {
  Copy_Line(o.notice, text);
  o.notice_start = Host_Ticks();
  o.notice_ms = ms;
  Present_Again();
}

void Overlay_Refresh() {
  if (o.notice_drawn && !Notice_Live()) Present_Again();
}

int Overlay_Banner_Lines() {
  return o.banner_lines;
}

const char* Overlay_Banner_Line(int line) {
  return line >= 0 && line < o.banner_lines ? o.banner[line] : "";
}

const char* Overlay_Notice_Text() {
  return Notice_Live() ? o.notice : "";
}

void Overlay_Reserve(int pitch, int height) {
  const size_t bytes = static_cast<size_t>(pitch) * height;
  if (pitch > 0 && height > 0 && o.copy.size() < bytes) o.copy.resize(bytes);
}

const uint8_t* Overlay_Compose(const SURFACE* surface, int* pitch) {
  *pitch = surface->pitch;
  const int notice = Notice_Live();
  o.notice_drawn = notice;
  if (!notice && o.banner_lines == 0 && o.frame_w == 0 && !o.hint[0]) return surface->pixels;

  const size_t bytes = static_cast<size_t>(surface->pitch) * surface->height;
  if (o.copy.size() < bytes) o.copy.resize(bytes);
  std::memcpy(o.copy.data(), surface->pixels, bytes);
  SURFACE target = *surface;
  target.pixels = o.copy.data();

  const int scale = surface->height >= 720 ? 2 : 1;
  const int row = FONT_CELL_HEIGHT * scale;
  // Under the messages: a frame marks a place in the picture itself.
  if (o.frame_w > 0) Draw_Frame(&target);
  // The hint labels a picture drawn at its own size in every mode: so is it.
  if (o.hint[0])
    Draw_Line(&target, o.hint, static_cast<int>(std::strlen(o.hint)) + 2, o.hint_x, o.hint_top, 1);
  if (o.banner_lines > 0) {
    int chars = 0;
    for (int i = 0; i < o.banner_lines; ++i) chars = std::max<int>(chars, std::strlen(o.banner[i]));
    chars += 2;  // a cell of black either side
    // A blank line above and below makes the box.
    const int lines = o.banner_lines + 2;
    // A third of the way down: the ship, in the middle, stays in sight.
    int top = surface->height / 3 - lines * row / 2;
    Draw_Line(&target, "", chars, surface->width / 2, top, scale);
    for (int i = 0; i < o.banner_lines; ++i)
      Draw_Line(&target, o.banner[i], chars, surface->width / 2, top += row, scale);
    Draw_Line(&target, "", chars, surface->width / 2, top + row, scale);
  }
  if (notice) {
    const int chars = static_cast<int>(std::strlen(o.notice)) + 2;
    // Below the energy bar, clear of the radar and of the banner.
    Draw_Line(&target, o.notice, chars, surface->width / 2, 3 * row, scale);
  }
  return o.copy.data();
}
