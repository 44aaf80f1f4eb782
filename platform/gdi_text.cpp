// Device contexts: text in the platform's own bitmap font on an 8-bit
// surface, in the palette entry nearest to the asked colour. The screen's
// context draws on the visible surface, or before the display exists on a
// screen surface of our own shown through the display's start-up ramps (so
// green text on black shows as green).
#include <cstdlib>

#include "platform/host.h"
#include "platform/platform_internal.h"
#include "platform/window.h"

struct DEVICE_CONTEXT {
  int in_use;
  SURFACE* surface;
  int screen;  // from Gdi_Get_Screen_DC
  int drew;
  uint32_t text_color, bk_color;
  int bk_mode;
};

namespace {

// A few contexts, reused: taking one in a frame allocates nothing.
DEVICE_CONTEXT contexts[8];

struct StartupPalette {
  PALETTE_ENTRY entries[256];
};
constexpr StartupPalette Make_Startup_Palette() {
  StartupPalette p{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t level = static_cast<uint8_t>(4 * (i % 64));
    PALETTE_ENTRY& e = p.entries[i];
    e.peFlags = PC_NOCOLLAPSE;
    if (i < 64)
      e.peRed = level;
    else if (i < 128)
      e.peGreen = level;
    else if (i < 192)
      e.peBlue = level;
    else
      e.peRed = e.peGreen = e.peBlue = level;
  }
  return p;
}
constexpr StartupPalette kStartupPalette = Make_Startup_Palette();

// The screen before the display exists: sized to the screen when first
// needed, and again when the screen size changed since.
SURFACE fallback_screen;

SURFACE* Fallback_Screen() {
  const int width = Win_Get_System_Metrics(SM_CXSCREEN), height = Win_Get_System_Metrics(SM_CYSCREEN);
  if (fallback_screen.pixels && fallback_screen.width == width && fallback_screen.height == height)
    return &fallback_screen;
  const int pitch = Display_Pitch_For(width);
  uint8_t* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch) * height, 1));
  if (!pixels) return fallback_screen.pixels ? &fallback_screen : nullptr;
  std::free(fallback_screen.pixels);
  fallback_screen = SURFACE{};
  fallback_screen.pixels = pixels;
  fallback_screen.width = width;
  fallback_screen.height = height;
  fallback_screen.pitch = pitch;
  fallback_screen.refs = 1;
  Shown_Before_Write(&fallback_screen);
  return &fallback_screen;
}

HDC_T New_DC(SURFACE* surface, int screen) {
  for (DEVICE_CONTEXT& dc : contexts)
    if (!dc.in_use) {
      // Black text on white, drawn opaque, until told otherwise.
      dc = DEVICE_CONTEXT{1, surface, screen, 0, 0x000000, 0xFFFFFF, OPAQUE};
      return &dc;
    }
  return nullptr;
}

int Valid(HDC_T dc) {
  return dc >= contexts && dc < contexts + sizeof contexts / sizeof contexts[0] && dc->in_use;
}

const PALETTE_ENTRY* Palette_For(const SURFACE* surface) {
  return surface == &fallback_screen ? kStartupPalette.entries : Display_Shown_Palette();
}

// The first palette entry nearest to a 0x00BBGGRR colour.
uint8_t Nearest_Index(const PALETTE_ENTRY* palette, uint32_t color) {
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  int best = 0, best_distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void Show(SURFACE* surface) {
  if (surface == &fallback_screen)
    Shown_Present(surface, surface->pixels, surface->pitch, kStartupPalette.entries);
  else
    Display_Present_If_Visible(surface);
}

}  // namespace

// ---- Shared with the other platform files ---------------------------------
const PALETTE_ENTRY* Gdi_Startup_Palette() {
  return kStartupPalette.entries;
}

HDC_T Gdi_Create_Surface_DC(SURFACE* surface) {
  return surface ? New_DC(surface, 0) : nullptr;
}

SURFACE* Gdi_DC_Surface(HDC_T dc) {
  return Valid(dc) ? dc->surface : nullptr;
}

void Gdi_Free_DC(HDC_T dc) {
  if (Valid(dc)) dc->in_use = 0;
}

// ---- window.h ---------------------------------------------------------------
// The fatal-error path must always be able to write, so the screen's context
// draws even while the visible surface is locked, and never fails.
HDC_T Gdi_Get_Screen_DC() {
  static DEVICE_CONTEXT spare;  // when every context is taken
  SURFACE* surface = Display_Visible_Surface();
  if (!surface) surface = Fallback_Screen();
  HDC_T dc = New_DC(surface, 1);
  if (!dc) {
    spare = DEVICE_CONTEXT{1, surface, 1, 0, 0x000000, 0xFFFFFF, OPAQUE};
    dc = &spare;
  }
  return dc;
}

int Gdi_Release_Screen_DC(HDC_T dc) {
  if (!dc || !dc->in_use || !dc->screen) return 0;
  if (dc->drew && dc->surface) Show(dc->surface);
  dc->in_use = 0;
  return 1;
}

uint32_t Gdi_Set_Text_Color(HDC_T dc, uint32_t color) {
  if (!dc) return 0xFFFFFFFFu;
  const uint32_t old = dc->text_color;
  dc->text_color = color & 0x00FFFFFFu;
  return old;
}

uint32_t Gdi_Set_Bk_Color(HDC_T dc, uint32_t color) {
  if (!dc) return 0xFFFFFFFFu;
  const uint32_t old = dc->bk_color;
  dc->bk_color = color & 0x00FFFFFFu;
  return old;
}

int Gdi_Set_Bk_Mode(HDC_T dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bk_mode;
  dc->bk_mode = mode;
  return old;
}

int Gdi_Text_Out(HDC_T dc, int x, int y, const char* text, int length) {
  if (!dc || !dc->in_use || !dc->surface || length < 0 || (length > 0 && !text)) return 0;
  SURFACE* s = dc->surface;
  if (!s->pixels) return 0;
  const PALETTE_ENTRY* palette = Palette_For(s);
  const uint8_t ink = Nearest_Index(palette, dc->text_color);
  const uint8_t paper = Nearest_Index(palette, dc->bk_color);
  const int opaque = dc->bk_mode == OPAQUE;
  Shown_Before_Write(s);
  for (int i = 0; i < length; ++i) {
    const int64_t cell_x = static_cast<int64_t>(x) + static_cast<int64_t>(i) * FONT_CELL_WIDTH;
    if (cell_x >= s->width) break;  // one line: the rest lies beyond the right edge
    if (cell_x + FONT_CELL_WIDTH <= 0) continue;
    const uint8_t* glyph = Font_Glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < FONT_CELL_HEIGHT; ++row) {
      const int64_t py = static_cast<int64_t>(y) + row;
      if (py < 0 || py >= s->height) continue;
      uint8_t* line = s->pixels + static_cast<size_t>(py) * s->pitch;
      for (int col = 0; col < FONT_CELL_WIDTH; ++col) {
        const int64_t px = cell_x + col;
        if (px < 0 || px >= s->width) continue;
        if (glyph[row] & (0x80 >> col))
          line[px] = ink;
        else if (opaque)
          line[px] = paper;
      }
    }
  }
  dc->drew = 1;
  // The screen shows text at once: the fatal error waits with it on screen.
  if (dc->screen || s == Display_Visible_Surface()) Show(s);
  return 1;
}
