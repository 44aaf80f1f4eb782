// The display service: a device with an exclusive full-screen 8-bit mode, a
// visible surface with one back buffer swapped by flipping, off-screen
// surfaces, a 256-entry palette, clippers, colour fills and keyed, scaled,
// clipped blits, locks and device contexts. Every call returns DISPLAY_OK (0)
// on success and a nonzero code on failure, and callers test only that.
#pragma once

#include <cstdint>

#include "platform/window.h"

enum {
  DISPLAY_OK = 0,
  DISPLAY_ERR_GENERIC = 1,
  DISPLAY_ERR_INVALID = 2,      // null or mismatched arguments
  DISPLAY_ERR_UNSUPPORTED = 3,  // refused display mode
  DISPLAY_ERR_LOCKED = 4,       // surface busy with a lock
  DISPLAY_ERR_NOT_LOCKED = 5,
  DISPLAY_ERR_NO_MEMORY = 6,
};

struct PALETTE_ENTRY {
  uint8_t peRed, peGreen, peBlue, peFlags;
};
enum { PC_NOCOLLAPSE = 4 };

struct RECT {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Cooperative level flags.
enum { DDSCL_FULLSCREEN = 0x1, DDSCL_ALLOWREBOOT = 0x2, DDSCL_EXCLUSIVE = 0x10, DDSCL_ALLOWMODEX = 0x40 };
// Surface caps.
enum {
  DDSCAPS_BACKBUFFER = 0x4,
  DDSCAPS_COMPLEX = 0x8,
  DDSCAPS_FLIP = 0x10,
  DDSCAPS_OFFSCREENPLAIN = 0x40,
  DDSCAPS_PRIMARYSURFACE = 0x200,
  DDSCAPS_SYSTEMMEMORY = 0x800,
};
// Which fields of a SURFACE_DESC are valid.
enum { DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8, DDSD_BACKBUFFERCOUNT = 0x20 };
// Palette caps.
enum { DDPCAPS_8BIT = 0x4, DDPCAPS_INITIALIZE = 0x8, DDPCAPS_ALLOW256 = 0x40 };
// Blit, flip, lock, wait and colour-key flags.
enum : uint32_t {
  DDBLT_COLORFILL = 0x400,
  DDBLT_KEYSRC = 0x8000,
  DDBLT_WAIT = 0x1000000,
};
enum { DDFLIP_WAIT = 0x1, DDLOCK_WAIT = 0x1, DDWAITVB_BLOCKBEGIN = 0x1, DDCKEY_SRCBLT = 0x8 };

struct SURFACE_DESC {
  uint32_t flags;  // DDSD_*
  int width, height;
  int pitch;  // filled by a lock
  int back_buffer_count;
  uint32_t caps;     // DDSCAPS_*
  uint8_t* surface;  // filled by a lock
};

struct BLT_FX {
  uint32_t fill_color;  // palette index for DDBLT_COLORFILL
};

struct COLOR_KEY {
  uint32_t low, high;  // inclusive range of source indices skipped
};

// A clip list: header plus rectangles, as handed to a clipper.
struct REGION_HEADER {
  uint32_t size;  // 32
  uint32_t type;  // RDH_RECTANGLES
  uint32_t count;
  uint32_t rect_bytes;  // 16 * count
  RECT bound;
};
enum { RDH_RECTANGLES = 1 };
struct REGION_DATA {
  REGION_HEADER header;
  RECT rects[1];  // header.count of them follow
};

struct DISPLAY;      // the device
struct SURFACE;      // 8-bit pixel block; pitch is always larger than the width
struct PALETTE_OBJ;  // 256 entries
struct CLIPPER;      // a list of rectangles that bounds blits

// ---- Device ------------------------------------------------------------
// The engine's DD_Init (game start-up) calls these in order: create, level,
// mode, the primary and its palette and clipper; DD_Shutdown releases them
// at the end, and the mode change releases and makes them again.
// A new device (no mode set yet) into *out.
int Display_Create(DISPLAY** out);
// DDSCL_EXCLUSIVE needs a window and DDSCL_FULLSCREEN; every other level is
// taken as it is (the host decides how the window looks).
int Display_Set_Cooperative_Level(DISPLAY* display, HWND_T window, uint32_t flags);
// 640x480, 800x600, 1024x768, 1280x1024, 1600x1200 and the desktop size, at
// 8 bits; anything else is DISPLAY_ERR_UNSUPPORTED. Afterwards the window
// metrics report the new size.
int Display_Set_Mode(DISPLAY* display, int width, int height, int bpp);
// Nonzero when width x height is one of the modes above (the desktop's as
// the host reports it now).
int Display_Mode_Offered(int width, int height);
// The desktop mode as the host reports it now: 1, or 0 when there is no
// screen to ask (no display), and then 1024 x 768 stands in.
int Display_Desktop_Mode(int* width, int* height);
// The desktop mode of a screen of screen_width x screen_height pixels: the
// screen divided by the smallest whole factor that brings it within
// 1920 x 1200 (sharp pixels on large monitors), but never by so much that the
// 640 x 480 pictures no longer fit whole in it; a screen narrower than 640 or
// shorter than 480 gets 640 x 480 (shown shrunk to fit).
void Display_Desktop_Mode_For_Screen(int screen_width, int screen_height, int* width, int* height);
// The refresh rate in Hz of the display the window is on, as the host
// reports it now; 0 when it reports none.
int Display_Reported_Refresh_Rate();
// The same with 60 in place of none: the rate the refreshes are paced at.
int Display_Refresh_Rate();
// Primary (DDSCAPS_PRIMARYSURFACE, with DDSCAPS_FLIP | DDSCAPS_COMPLEX and
// back_buffer_count 1: a flip chain of the mode's size) or off-screen
// (width, height, DDSCAPS_OFFSCREENPLAIN and memory flags).
int Display_Create_Surface(DISPLAY* display, const SURFACE_DESC* desc, SURFACE** out);
// An 8-bit palette (DDPCAPS_8BIT, else DISPLAY_ERR_UNSUPPORTED) holding
// `entries` when DDPCAPS_INITIALIZE is given (they must be there then), else
// black; one reference, for the caller.
int Display_Create_Palette(DISPLAY* display, uint32_t caps, const PALETTE_ENTRY* entries, PALETTE_OBJ** out);
// An empty clipper (it bounds nothing until its clip list is set); one
// reference, for the caller.
int Display_Create_Clipper(DISPLAY* display, uint32_t flags, CLIPPER** out);
// Waits for the start of the next vertical blank (the host's refresh).
int Display_Wait_For_Vertical_Blank(DISPLAY* display, uint32_t flags);
// Frees the device; a mode it set gives way to the desktop's again (the
// window metrics too). Its surfaces stay valid until released themselves.
int Display_Release(DISPLAY* display);

// ---- Surfaces ----------------------------------------------------------
// The back buffer of a primary surface's chain (caps DDSCAPS_BACKBUFFER).
int Surface_Get_Attached(SURFACE* surface, uint32_t caps, SURFACE** out);
// Attaches the palette (holding a reference; null detaches), dropping the
// one attached before; the visible surface is presented again with it.
// Called by DD_Init and the mode change.
int Surface_Set_Palette(SURFACE* surface, PALETTE_OBJ* palette);
// Swaps the pixel memory of the primary surface and its back buffer, then
// presents. DISPLAY_ERR_LOCKED while either is locked. While the window is
// minimised (the SDL host minimises its full-screen window when focus leaves
// it), waits (pumping events) until it is back, so the game pauses while the
// player is away.
int Surface_Flip(SURFACE* surface, SURFACE* target, uint32_t flags);
// With DDBLT_COLORFILL: fills dest_rect (or the whole surface) with
// fx->fill_color. Otherwise copies src_rect (or all of src) to dest_rect (or
// all of dest), scaling when the sizes differ, skipping source pixels inside
// the source's colour key when DDBLT_KEYSRC is given. Clipped to the
// destination's clipper, or to the surface when it has none. Fails while
// either surface is locked.
int Surface_Blt(SURFACE* dest, const RECT* dest_rect, SURFACE* src, const RECT* src_rect, uint32_t flags,
                const BLT_FX* fx);
// Locks the whole surface (rect must be null): fills desc->surface and
// desc->pitch. DISPLAY_ERR_LOCKED when it is already locked.
int Surface_Lock(SURFACE* surface, const RECT* rect, SURFACE_DESC* desc, uint32_t flags);
// Ends a lock (pixels null or the locked pointer); DISPLAY_ERR_NOT_LOCKED
// without one. What was written counts, and the visible surface is presented.
int Surface_Unlock(SURFACE* surface, void* pixels);
// The source colour key (DDCKEY_SRCBLT; others are refused): pixels whose
// index lies within key->low..key->high are skipped by keyed blits; a null
// key removes it. Called by the engine for every sprite surface.
int Surface_Set_Color_Key(SURFACE* surface, uint32_t flags, const COLOR_KEY* key);
// Attaches the clipper (holding a reference; null detaches), dropping the
// one attached before. Called by DD_Init for the back buffer.
int Surface_Set_Clipper(SURFACE* surface, CLIPPER* clipper);
// A device context that draws on the surface (fails while it is locked);
// releasing it presents the picture when the surface is the visible one.
int Surface_Get_DC(SURFACE* surface, HDC_T* out);
int Surface_Release_DC(SURFACE* surface, HDC_T dc);
// Drops the caller's reference; the last one frees the pixels (a primary's
// back buffer goes with its chain).
int Surface_Release(SURFACE* surface);
// For tests and tools: size and pitch without locking.
void Surface_Get_Size(const SURFACE* surface, int* width, int* height, int* pitch);

// ---- Palette and clipper -----------------------------------------------
// Changing the palette attached to the visible surface presents again.
int Palette_Set_Entries(PALETTE_OBJ* palette, uint32_t flags, int first, int count,
                        const PALETTE_ENTRY* entries);
// Copies entries first .. first + count - 1; DISPLAY_ERR_INVALID (nothing
// copied) for a null argument or a range outside 0..255.
int Palette_Get_Entries(PALETTE_OBJ* palette, uint32_t flags, int first, int count, PALETTE_ENTRY* entries);
// Drops this reference; a surface it is attached to keeps its own.
int Palette_Release(PALETTE_OBJ* palette);
// Copies the region; blits through the clipper are limited to its rectangles.
int Clipper_Set_Clip_List(CLIPPER* clipper, const REGION_DATA* region, uint32_t flags);
// Drops this reference; a surface it is attached to keeps its own.
int Clipper_Release(CLIPPER* clipper);
