// The display service over plain memory: surfaces are 8-bit pixel blocks
// whose pitch is always larger than their width (so code that assumes
// pitch == width shows up in tests); the visible surface and its back buffer
// swap pixel memory on a flip; the host is asked to show the visible surface
// through its palette whenever the picture on screen changes.
#include "platform/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/platform_internal.h"

// A width of 0 also makes Display_Create_Surface fall back to the system metrics, and tells
// Display_Release that there is no mode to undo.
struct DISPLAY {
  int width, height;  // the mode set; 0 until then
};

// Shared by reference count: the creator holds one reference and each surface using the palette
// holds another, so the creator may release it while a surface still shows it.
struct PALETTE_OBJ {
  int refs;
  PALETTE_ENTRY entries[256];
};

struct CLIPPER {
  int refs;
  std::vector<RECT> rects;  // none until a list is set: everything is clipped away
};

namespace {

// Holds no reference of its own: Display_Create_Surface sets it and Drop_Surface clears it when
// the primary is freed.
SURFACE* visible;  // the primary surface in existence, if any

// Returns a surface with one reference, owned by the caller, or null when the pixel memory cannot
// be had. calloc makes every pixel start as index 0.
SURFACE* New_Surface(int width, int height, uint32_t caps) {
  int pitch = Display_Pitch_For(width);
  uint8_t* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch) * height, 1));
  if (!pixels) return nullptr;
  SURFACE* s = new SURFACE{};
  s->pixels = pixels;
  s->width = width;
  s->height = height;
  s->pitch = pitch;
  s->caps = caps;
  s->refs = 1;
  Shown_Before_Write(s);
  return s;
}

void Drop_Palette(PALETTE_OBJ* palette) {
  if (palette && --palette->refs == 0) delete palette;
}
void Drop_Clipper(CLIPPER* clipper) {
  if (clipper && --clipper->refs == 0) delete clipper;
}

// Gives back one reference; the last one frees the surface with its pixels and its hold on palette
// and clipper. A primary owns one reference to its back buffer, while the back buffer's front link
// is a plain pointer.
void Drop_Surface(SURFACE* s) {
  if (!s || --s->refs > 0) return;
  if (s == visible) visible = nullptr;
  if (s->back) {
    // Cut before the drop, because a reference from Surface_Get_Attached can keep the back buffer
    // alive after s is deleted, and front would then dangle.
    s->back->front = nullptr;
    Drop_Surface(s->back);
  }
  if (s->front) s->front->back = nullptr;
  Drop_Palette(s->palette);
  Drop_Clipper(s->clipper);
  std::free(s->packed);
  std::free(s->pixels);
  delete s;
}

// The pitch goes in by address because the pixels that come back need not be the surface's own;
// the value left in it is the one passed on with them.
void Present(SURFACE* s) {
  int pitch = s->pitch;
  const uint8_t* pixels = Overlay_Compose(s, &pitch);
  Shown_Present(s, pixels, pitch, Display_Shown_Palette());
}

}  // namespace

// Accepts the fixed list or the host's current mode. On a 1920 x 1080 desktop, 1920 x 1080 is
// offered as well, but 1366 x 768 is not.
int Display_Mode_Offered(int width, int height) {
  static const int modes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  for (const auto& m : modes)
    if (m[0] == width && m[1] == height) return 1;
  int dw = 0, dh = 0;
  Host_Display_Mode(&dw, &dh, nullptr);
  return width == dw && height == dh;
}

int Display_Desktop_Mode(int* width, int* height) {
  return Host_Display_Mode(width, height, nullptr);
}

// 0 means that the host gave no usable rate.
int Display_Reported_Refresh_Rate() {
  int width = 0, height = 0, rate = 0;
  Host_Display_Mode(&width, &height, &rate);
  return rate > 0 ? rate : 0;
}

// Never returns 0, so callers can divide by it. Code that must tell a real 60 from an unknown rate
// needs Display_Reported_Refresh_Rate.
int Display_Refresh_Rate() {
  const int rate = Display_Reported_Refresh_Rate();
  return rate > 0 ? rate : 60;
}

// Divides the screen by the smallest whole factor that brings it within 1920 x 1200. For 3840 x
// 2160, most is min(6, 4) = 4, factor 1 is too wide, and factor 2 gives 1920 x 1080.
void Display_Desktop_Mode_For_Screen(int screen_width, int screen_height, int* width, int* height) {
  const int most =
      std::min(screen_width / 640, screen_height / 480);  // the largest factor that holds 640 x 480
  if (most < 1) {
    *width = 640;
    *height = 480;
    return;
  }
  // The 640 x 480 minimum wins over the upper limit: a 5120 x 480 screen has most = 1 and keeps
  // its full width.
  int factor = 1;
  while (factor < most && (screen_width / factor > 1920 || screen_height / factor > 1200)) ++factor;
  *width = screen_width / factor;
  *height = screen_height / factor;
}

namespace {

// locked is a flag, dc_out a count. While either is set, somebody may be writing to the pixels
// directly, so blits, flips and locks are refused.
int Busy(const SURFACE* s) {
  return s->locked || s->dc_out;
}

// r intersected with c; 0 when nothing is left.
int Intersect(const RECT& r, const RECT& c, RECT* out) {
  // Right and bottom are exclusive, so rectangles that only touch share nothing: 0..10 and 10..20
  // give left = right = 10 and the result 0.
  out->left = std::max(r.left, c.left);
  out->top = std::max(r.top, c.top);
  out->right = std::min(r.right, c.right);
  out->bottom = std::min(r.bottom, c.bottom);
  return out->left < out->right && out->top < out->bottom;
}

// Calls draw(area) once for every part of `area` that the destination lets
// through: each clipper rectangle, or the whole surface without a clipper.
template <typename Draw>
void For_Each_Clipped(const SURFACE* dest, const RECT& area, Draw draw) {
  // Cutting to the surface first means draw never gets a pixel outside it, even if a clip
  // rectangle reaches further. Where clip rectangles overlap, the shared part is drawn once for
  // each.
  RECT whole{0, 0, dest->width, dest->height}, part, in_surface;
  if (!Intersect(area, whole, &in_surface)) return;
  if (!dest->clipper) {
    draw(in_surface);
    return;
  }
  for (const RECT& c : dest->clipper->rects)
    if (Intersect(in_surface, c, &part)) draw(part);
}

int Valid_Rect(const RECT& r) {
  return r.left < r.right && r.top < r.bottom;
}

// After a write: a keyed surface finds what of it is opaque again.
void Written(SURFACE* s) {
  // Callers must clear locked or lower dc_out before this call, or the search is skipped. With
  // several DCs out, it waits for the last one to be released.
  if (s->has_key && !Busy(s)) Keyed_Find_Opaque(s);
}

// The copying part of a blit, from `pixels` (the source's own, or a copy of
// them) in the source rectangle s to the destination rectangle d, clipped.
inline void Copy_Pixels(SURFACE* dest, RECT d, const SURFACE* src, const uint8_t* pixels, RECT s,
                        uint32_t flags) {
  const int src_pitch = src->pitch;
  // A key beyond the 8-bit indices leaves every pixel to copy.
  const int keyed = (flags & DDBLT_KEYSRC) && src->has_key && src->key.low <= 255;
  // Pixels have 8 bits, so the upper bound is cut to 255. A key of 250..1000 then covers 250..255;
  // without the cut, the narrowing cast further down would turn 1000 into 232.
  const uint32_t key_low = src->key.low, key_high = std::min<uint32_t>(src->key.high, 255);
  // 64-bit sizes keep the products of the scaling below from overflowing. Valid_Rect has already
  // ruled out a zero divisor.
  const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  if (sw != dw || sh != dh) {
    For_Each_Clipped(dest, d, [&](const RECT& r) {
      for (int y = r.top; y < r.bottom; ++y) {
        // Nearest source row, rounded down: 2 rows stretched to 4 are read as 0, 0, 1, 1. The
        // distance is taken from the unclipped d.top, so clipping hides rows without shifting the
        // picture.
        const int sy = s.top + static_cast<int>((y - d.top) * sh / dh);
        const uint8_t* src_row = pixels + static_cast<size_t>(sy) * src_pitch;
        uint8_t* dest_row = dest->pixels + static_cast<size_t>(y) * dest->pitch;
        for (int x = r.left; x < r.right; ++x) {
          const uint8_t p = src_row[s.left + (x - d.left) * sw / dw];
          if (keyed && p >= key_low && p <= key_high) continue;
          dest_row[x] = p;
        }
      }
    });
    return;
  }
  // Unscaled: every sprite of the game comes this way, row by row with no
  // division and no branch per pixel, and only over the part of the source
  // that holds opaque pixels.
  // Source pixel (x, y) is at base + (y - base_y) * base_pitch + x - base_x.
  const uint8_t* base = pixels;
  int base_x = 0, base_y = 0, base_pitch = src_pitch;
  // The opaque rectangle counts only while its stamp matches the current content. Otherwise the
  // whole source rectangle goes through the key test.
  if (keyed && src->opaque_content == src->content) {
    RECT part;
    if (!Intersect(s, src->opaque, &part)) return;
    // Moves the destination by as much as the source shrinks, and must run before s is replaced.
    // With s.left 0, a part of 4..20 and d.left 100, the destination becomes 104..120.
    d = RECT{d.left + (part.left - s.left), d.top + (part.top - s.top), d.left + (part.right - s.left),
             d.top + (part.bottom - s.top)};
    s = part;
    // The opaque part's own packed copy: fewer cache lines to read.
    if (src->packed && pixels == src->pixels) {
      // The packed rows start at the opaque corner and have no padding, so origin and pitch change
      // together. For an opaque part from (4, 2) that is 16 wide, source pixel (5, 3) lies at (3 -
      // 2) * 16 + 5 - 4 = 17. A blit within one surface reads its temporary copy instead.
      base = src->packed;
      base_x = src->opaque.left;
      base_y = src->opaque.top;
      base_pitch = src->opaque.right - src->opaque.left;
    }
  }
  For_Each_Clipped(dest, d, [&](const RECT& r) {
    const int count = r.right - r.left, rows = r.bottom - r.top;
    // Skips what clipping removed: a sprite with d.left = -10 is drawn from r.left = 0 and so
    // starts 10 pixels into its source row.
    const uint8_t* from = base + static_cast<size_t>(s.top + (r.top - d.top) - base_y) * base_pitch + s.left +
                          (r.left - d.left) - base_x;
    uint8_t* to = dest->pixels + static_cast<size_t>(r.top) * dest->pitch + r.left;
    if (keyed) {
      Keyed_Copy_Rect(to, dest->pitch, from, base_pitch, count, rows, static_cast<uint8_t>(key_low),
                      static_cast<uint8_t>(key_high));
      return;
    }
    // Copied by rows, since the two pitches may differ and the bytes beyond count must stay
    // untouched.
    for (int row = 0; row < rows; ++row)
      std::memcpy(to + static_cast<size_t>(row) * dest->pitch, from + static_cast<size_t>(row) * base_pitch,
                  count);
  });
}

}  // namespace

// ---- Shared with the other platform files ---------------------------------
int Display_Pitch_For(int width) {
  // Strictly larger than the width: 630 gives 640, while 640 gives 672.
  return (width / 32 + 1) * 32;  // the next multiple of 32 beyond the width
}

// Adds no reference, and returns null while there is no primary.
SURFACE* Display_Visible_Surface() {
  return visible;
}

// The start-up palette stands in until the primary has one of its own.
const PALETTE_ENTRY* Display_Shown_Palette() {
  if (visible && visible->palette) return visible->palette->entries;
  return Gdi_Startup_Palette();
}

// Does nothing for null or for an off-screen surface, so each writing function can call it without
// a check.
void Display_Present_If_Visible(SURFACE* surface) {
  if (surface && surface == visible) Present(surface);
}

void Platform_On_Picture_Lost() {
  Shown_Forget();
  // A surface that is locked or lent out as a DC is left alone here; Surface_Unlock or
  // Surface_Release_DC presents it when the writer is done.
  if (visible && !Busy(visible)) Present(visible);
}

// ---- Device ---------------------------------------------------------------
int Display_Create(DISPLAY** out) {
  if (!out) return DISPLAY_ERR_INVALID;
  *out = new DISPLAY{};
  return DISPLAY_OK;
}

int Display_Set_Cooperative_Level(DISPLAY* display, HWND_T window, uint32_t flags) {
  // Only checks the combination of arguments; nothing is stored in the display.
  if (!display) return DISPLAY_ERR_INVALID;
  // Exclusive access belongs to a window and needs full screen.
  if ((flags & DDSCL_EXCLUSIVE) && (!window || !(flags & DDSCL_FULLSCREEN))) return DISPLAY_ERR_INVALID;
  return DISPLAY_OK;
}

int Display_Set_Mode(DISPLAY* display, int width, int height, int bpp) {
  if (!display) return DISPLAY_ERR_INVALID;
  // Checked before anything changes, so a refused mode leaves the old one in force.
  if (bpp != 8 || !Display_Mode_Offered(width, height)) return DISPLAY_ERR_UNSUPPORTED;
  // Existing surfaces keep their size. A primary takes its size from here when it is created, so
  // the mode has to be set first.
  display->width = width;
  display->height = height;
  Platform_Set_Screen_Size(width, height);
  Shown_Forget();
  Host_Set_Mode(width, height);
  Overlay_Reserve(Display_Pitch_For(width), height);
  return DISPLAY_OK;
}

// Makes either the primary, sized by the display and optionally with a back buffer, or a plain
// surface sized by desc. The caller gets one reference.
int Display_Create_Surface(DISPLAY* display, const SURFACE_DESC* desc, SURFACE** out) {
  if (!display || !desc || !out) return DISPLAY_ERR_INVALID;
  if ((desc->flags & DDSD_CAPS) && (desc->caps & DDSCAPS_PRIMARYSURFACE)) {
    if (visible) return DISPLAY_ERR_GENERIC;  // one visible surface at a time
    int chain = (desc->caps & DDSCAPS_FLIP) != 0;
    // A flip swaps exactly two surfaces, so a chain must ask for one back buffer, no more and no
    // fewer, and be marked complex.
    if (chain && (!(desc->flags & DDSD_BACKBUFFERCOUNT) || desc->back_buffer_count != 1 ||
                  !(desc->caps & DDSCAPS_COMPLEX)))
      return DISPLAY_ERR_INVALID;
    int width = display->width, height = display->height;
    if (width <= 0) {
      width = Win_Get_System_Metrics(SM_CXSCREEN);
      height = Win_Get_System_Metrics(SM_CYSCREEN);
    }
    SURFACE* primary = New_Surface(width, height, desc->caps);
    if (!primary) return DISPLAY_ERR_NO_MEMORY;
    if (chain) {
      SURFACE* back = New_Surface(width, height, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
      if (!back) {
        // The primary has no back link yet and is not yet visible, so dropping it undoes
        // everything.
        Drop_Surface(primary);
        return DISPLAY_ERR_NO_MEMORY;
      }
      primary->back = back;
      back->front = primary;
    }
    // Set only once all allocations have succeeded; after a failure another primary can still be
    // created.
    visible = primary;
    *out = primary;
    return DISPLAY_OK;
  }
  const uint32_t size_flags = DDSD_WIDTH | DDSD_HEIGHT;
  if ((desc->flags & size_flags) != size_flags) return DISPLAY_ERR_INVALID;
  // The upper bound also keeps the size arithmetic small: at most 16416 * 16384 bytes with the
  // pitch.
  if (desc->width <= 0 || desc->height <= 0 || desc->width > 16384 || desc->height > 16384)
    return DISPLAY_ERR_INVALID;
  SURFACE* s = New_Surface(desc->width, desc->height, (desc->flags & DDSD_CAPS) ? desc->caps : 0);
  if (!s) return DISPLAY_ERR_NO_MEMORY;
  *out = s;
  return DISPLAY_OK;
}

int Display_Create_Palette(DISPLAY* display, uint32_t caps, const PALETTE_ENTRY* entries, PALETTE_OBJ** out) {
  if (!display || !out) return DISPLAY_ERR_INVALID;
  if (!(caps & DDPCAPS_8BIT)) return DISPLAY_ERR_UNSUPPORTED;
  if ((caps & DDPCAPS_INITIALIZE) && !entries) return DISPLAY_ERR_INVALID;
  // All entries start at zero. Entries passed without DDPCAPS_INITIALIZE are ignored.
  PALETTE_OBJ* palette = new PALETTE_OBJ{};
  palette->refs = 1;
  if (entries && (caps & DDPCAPS_INITIALIZE)) std::memcpy(palette->entries, entries, sizeof palette->entries);
  *out = palette;
  return DISPLAY_OK;
}

int Display_Create_Clipper(DISPLAY* display, uint32_t flags, CLIPPER** out) {
  if (!display || !out) return DISPLAY_ERR_INVALID;
  // Its list is empty, so a surface given this clipper shows no blit until Clipper_Set_Clip_List
  // adds rectangles.
  CLIPPER* clipper = new CLIPPER{};
  clipper->refs = 1;
  *out = clipper;
  return DISPLAY_OK;
}

int Display_Wait_For_Vertical_Blank(DISPLAY* display, uint32_t flags) {
  if (!display) return DISPLAY_ERR_INVALID;
  Host_Wait_Vertical_Blank();
  return DISPLAY_OK;
}

// Leaving exclusive mode gives the desktop its own mode back.
int Display_Release(DISPLAY* display) {
  if (!display) return DISPLAY_ERR_INVALID;
  // Without a mode set there is nothing to restore. Surfaces, palettes and clippers keep no link
  // to the display, so they outlive it and need their own release calls.
  if (display->width > 0) {
    int width = 0, height = 0;
    Host_Display_Mode(&width, &height, nullptr);
    Platform_Set_Screen_Size(0, 0);
    Shown_Forget();
    Host_Set_Mode(width, height);
  }
  delete display;
  return DISPLAY_OK;
}

// ---- Surfaces -------------------------------------------------------------
int Surface_Get_Attached(SURFACE* surface, uint32_t caps, SURFACE** out) {
  if (!surface || !out) return DISPLAY_ERR_INVALID;
  if (!(caps & DDSCAPS_BACKBUFFER) || !surface->back) return DISPLAY_ERR_GENERIC;
  // The caller gets a reference of its own and must give it back with Surface_Release.
  ++surface->back->refs;
  *out = surface->back;
  return DISPLAY_OK;
}

int Surface_Set_Palette(SURFACE* surface, PALETTE_OBJ* palette) {
  if (!surface) return DISPLAY_ERR_INVALID;
  // Counted up before the old one is dropped; otherwise setting the same palette again could free
  // it while in use. Null just detaches the old one.
  if (palette) ++palette->refs;
  Drop_Palette(surface->palette);
  surface->palette = palette;
  Display_Present_If_Visible(surface);
  return DISPLAY_OK;
}

// Shows the back buffer by exchanging pixel memory, so nothing is copied and the back buffer then
// holds the picture shown before. A target may be named only if it is that back buffer.
int Surface_Flip(SURFACE* surface, SURFACE* target, uint32_t flags) {
  if (!surface || !surface->back || (target && target != surface->back)) return DISPLAY_ERR_INVALID;
  SURFACE* back = surface->back;
  if (Busy(surface) || Busy(back)) return DISPLAY_ERR_LOCKED;
  // The player is away: hold the game here until the window is back.
  while (Platform_Window_Minimized() && !Platform_Window_Closed()) {
    // Events must be pumped in the loop, since they are how the window's return or closing is
    // noticed. Waiting for the blank keeps the loop from spinning.
    Host_Wait_Vertical_Blank();
    Platform_Pump_Events();
  }
  // Pixel pointers from an earlier lock now belong to the other surface, so callers must lock
  // again after a flip. Palette, key and clipper stay where they were.
  std::swap(surface->pixels, back->pixels);
  // The stamp describes the pixels, so it has to travel with them.
  std::swap(surface->content, back->content);
  Display_Present_If_Visible(surface);
  return DISPLAY_OK;
}

int Surface_Blt(SURFACE* dest, const RECT* dest_rect, SURFACE* src, const RECT* src_rect, uint32_t flags,
                const BLT_FX* fx) {
  if (!dest) return DISPLAY_ERR_INVALID;
  if (Busy(dest) || (src && Busy(src))) return DISPLAY_ERR_LOCKED;
  // A null rectangle means the whole surface. The destination may reach past the edges and is
  // clipped, while a source rectangle must lie fully inside its surface.
  RECT d = dest_rect ? *dest_rect : RECT{0, 0, dest->width, dest->height};
  if (!Valid_Rect(d)) return DISPLAY_ERR_INVALID;

  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DISPLAY_ERR_INVALID;
    Shown_Before_Write(dest);
    // Only the low 8 bits of the fill colour count.
    uint8_t color = static_cast<uint8_t>(fx->fill_color);
    For_Each_Clipped(dest, d, [&](const RECT& r) {
      for (int y = r.top; y < r.bottom; ++y)
        std::memset(dest->pixels + static_cast<size_t>(y) * dest->pitch + r.left, color, r.right - r.left);
    });
  } else {
    if (!src) return DISPLAY_ERR_INVALID;
    RECT s = src_rect ? *src_rect : RECT{0, 0, src->width, src->height};
    if (!Valid_Rect(s) || s.left < 0 || s.top < 0 || s.right > src->width || s.bottom > src->height)
      return DISPLAY_ERR_INVALID;
    Shown_Before_Write(dest);
    // A blit within one surface reads from a copy, so overlapping areas do not smear.
    std::vector<uint8_t> copy;
    // Copies the padding too, so that the source's pitch and offsets also fit the copy.
    if (src == dest) copy.assign(src->pixels, src->pixels + static_cast<size_t>(src->pitch) * src->height);
    Copy_Pixels(dest, d, src, src == dest ? copy.data() : src->pixels, s, flags);
  }
  // Follows the drawing, so that the opaque part is found from the new pixels.
  Written(dest);
  Display_Present_If_Visible(dest);
  return DISPLAY_OK;
}

int Surface_Lock(SURFACE* surface, const RECT* rect, SURFACE_DESC* desc, uint32_t flags) {
  // Only the whole surface can be locked, so rect must be null.
  if (!surface || !desc || rect) return DISPLAY_ERR_INVALID;
  if (Busy(surface)) return DISPLAY_ERR_LOCKED;
  Shown_Before_Write(surface);
  surface->locked = 1;
  // The flags tell the caller which fields are now filled in. Rows must be stepped by pitch, not
  // by width.
  desc->flags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_CAPS;
  desc->width = surface->width;
  desc->height = surface->height;
  desc->pitch = surface->pitch;
  desc->caps = surface->caps;
  desc->surface = surface->pixels;
  return DISPLAY_OK;
}

int Surface_Unlock(SURFACE* surface, void* pixels) {
  if (!surface) return DISPLAY_ERR_INVALID;
  if (!surface->locked) return DISPLAY_ERR_NOT_LOCKED;
  // A wrong pointer is refused and the surface stays locked.
  if (pixels && pixels != surface->pixels) return DISPLAY_ERR_INVALID;
  // Must come before Written, which skips a busy surface.
  surface->locked = 0;
  Written(surface);
  Display_Present_If_Visible(surface);
  return DISPLAY_OK;
}

int Surface_Set_Color_Key(SURFACE* surface, uint32_t flags, const COLOR_KEY* key) {
  if (!surface || !(flags & DDCKEY_SRCBLT)) return DISPLAY_ERR_INVALID;
  // A null key turns keying off, and later blits copy every pixel.
  if (!key) {
    surface->has_key = 0;
    return DISPLAY_OK;
  }
  if (key->low > key->high) return DISPLAY_ERR_INVALID;
  surface->key = *key;
  surface->has_key = 1;
  // No pixel has changed, but which ones are opaque depends on the key. On a busy surface the
  // search waits until the lock or DC is given back.
  Written(surface);
  return DISPLAY_OK;
}

int Surface_Set_Clipper(SURFACE* surface, CLIPPER* clipper) {
  if (!surface) return DISPLAY_ERR_INVALID;
  // Same order as for palettes: take the new reference first, so that setting the same clipper
  // twice does not free it. Null removes clipping.
  if (clipper) ++clipper->refs;
  Drop_Clipper(surface->clipper);
  surface->clipper = clipper;
  return DISPLAY_OK;
}

int Surface_Get_DC(SURFACE* surface, HDC_T* out) {
  if (!surface || !out) return DISPLAY_ERR_INVALID;
  // Only a lock is refused; several DCs may be out at once, which is why dc_out is a count.
  if (surface->locked) return DISPLAY_ERR_LOCKED;
  // Made before the surface is marked, so a failure leaves it usable.
  HDC_T dc = Gdi_Create_Surface_DC(surface);
  if (!dc) return DISPLAY_ERR_NO_MEMORY;
  Shown_Before_Write(surface);
  ++surface->dc_out;
  *out = dc;
  return DISPLAY_OK;
}

int Surface_Release_DC(SURFACE* surface, HDC_T dc) {
  // A DC made for another surface is refused, which keeps each surface's count matched to its own
  // DCs.
  if (!surface || !dc || Gdi_DC_Surface(dc) != surface) return DISPLAY_ERR_INVALID;
  Gdi_Free_DC(dc);
  --surface->dc_out;
  Written(surface);
  Display_Present_If_Visible(surface);
  return DISPLAY_OK;
}

int Surface_Release(SURFACE* surface) {
  // Drops one reference; the pixels stay while another holder remains.
  if (!surface) return DISPLAY_ERR_INVALID;
  Drop_Surface(surface);
  return DISPLAY_OK;
}

void Surface_Get_Size(const SURFACE* surface, int* width, int* height, int* pitch) {
  // With a null surface the outputs are left untouched; each output pointer may also be null.
  if (!surface) return;
  if (width) *width = surface->width;
  if (height) *height = surface->height;
  if (pitch) *pitch = surface->pitch;
}

// ---- Palette and clipper --------------------------------------------------
int Palette_Set_Entries(PALETTE_OBJ* palette, uint32_t flags, int first, int count,
                        const PALETTE_ENTRY* entries) {
  // The range must end within the 256 entries: first 200 with count 56 is accepted, count 57 is
  // not. A count of 0 is allowed.
  if (!palette || !entries || first < 0 || count < 0 || first + count > 256) return DISPLAY_ERR_INVALID;
  std::memcpy(palette->entries + first, entries, sizeof(PALETTE_ENTRY) * count);
  // Fades and colour cycling change no pixel, only what the pixels look like.
  if (visible && visible->palette == palette) Present(visible);
  return DISPLAY_OK;
}

int Palette_Get_Entries(PALETTE_OBJ* palette, uint32_t flags, int first, int count, PALETTE_ENTRY* entries) {
  if (!palette || !entries || first < 0 || count < 0 || first + count > 256) return DISPLAY_ERR_INVALID;
  std::memcpy(entries, palette->entries + first, sizeof(PALETTE_ENTRY) * count);
  return DISPLAY_OK;
}

int Palette_Release(PALETTE_OBJ* palette) {
  if (!palette) return DISPLAY_ERR_INVALID;
  // A surface that still uses the palette keeps it alive.
  Drop_Palette(palette);
  return DISPLAY_OK;
}

int Clipper_Set_Clip_List(CLIPPER* clipper, const REGION_DATA* region, uint32_t flags) {
  if (!clipper || !region) return DISPLAY_ERR_INVALID;
  const REGION_HEADER& h = region->header;
  // The byte size must agree with the count, since the loop below relies on the count alone to
  // know how many rectangles to read.
  if (h.size != sizeof(REGION_HEADER) || h.type != RDH_RECTANGLES || h.count > 65536 ||
      h.rect_bytes != h.count * sizeof(RECT))
    return DISPLAY_ERR_INVALID;
  const RECT* rects = region->rects;  // h.count of them follow the header
  // Cleared only after the checks, so a refused region leaves the old list in force. Empty
  // rectangles are dropped, and a list with none left clips everything away.
  clipper->rects.clear();
  for (uint32_t i = 0; i < h.count; ++i)
    if (Valid_Rect(rects[i])) clipper->rects.push_back(rects[i]);
  return DISPLAY_OK;
}

int Clipper_Release(CLIPPER* clipper) {
  if (!clipper) return DISPLAY_ERR_INVALID;
  // Surfaces that have this clipper set go on clipping with it.
  Drop_Clipper(clipper);
  return DISPLAY_OK;
}
