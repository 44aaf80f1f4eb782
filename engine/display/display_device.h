// The display: an exclusive full-screen 8-bit mode with a visible surface and
// one back buffer swapped by flipping, the palette object, the back buffer's
// clipper, and the locks that give the drawing code raw pixel access.
#pragma once

#include "platform/display.h"
#include "platform/window.h"

extern DISPLAY* lpdd;                  // the display device; null before DD_Init
extern SURFACE* lpddsprimary;          // the visible surface, head of the flip chain
extern SURFACE* lpddsback;             // the back buffer that the frame is drawn into
extern PALETTE_OBJ* lpddpal;           // the palette object attached to the visible surface
extern CLIPPER* lpddclipper;           // the back buffer's clipper, set by the mode change; may be null
extern unsigned char* primary_buffer;  // set while the visible surface is locked
extern unsigned char* back_buffer;     // set while the back buffer is locked
extern int primary_lpitch;             // 0 while unlocked
extern int back_lpitch;                // 0 while unlocked
extern int screen_width, screen_height, screen_bpp;  // the mode DD_Init set: 640, 480, 8 before
// Inclusive bounds of the software drawing code; they stay 0..639 x 0..479.
extern int min_clip_x, max_clip_x, min_clip_y, max_clip_y;
extern SURFACE_DESC ddsd;          // scratch descriptor of DD_Init, the locks and the mode change
extern uint32_t ddscaps;           // scratch caps used to fetch the back buffer
extern HWND_T main_window_handle;  // the game's window, set by WinMain before start-up
extern HINSTANCE_T main_instance;  // the instance WinMain was given

// Called once at start-up with the desktop size and 8: device, mode, flip
// chain, start-up palette (red, green, blue, grey ramps) attached, both
// surfaces black. 1 when ready, 0 when the device, level, mode or palette fail.
// Called by Game_Init once, after the sounds are loaded and before any artwork.
int DD_Init(int width, int height, int bpp);
// Releases clipper, palette, back buffer, primary and device (those not
// null); the pointers keep their old values. Always 1. The game never calls it.
int DD_Shutdown();
// The visible surface with one back buffer in a flip chain of the current
// mode, into lpddsprimary and lpddsback (neither result is tested). Used by
// DD_Init and by the display-mode change.
// Called by the display-mode change (Change_Resolution) for the new mode.
void DD_Create_Flip_Chain();
// A clipper of num_rects rectangles attached to lpdds (right and bottom
// exclusive); null when the clipper cannot be made or attached, num_rects is
// negative, or the list is null.
// Called by the display-mode change, for the new mode's back buffer.
CLIPPER* DD_Attach_Clipper(SURFACE* lpdds, int num_rects, const RECT* clip_list);
// Fills a block of 32 + 16 * num_rects bytes with the clip region that
// DD_Attach_Clipper hands to the clipper: header, bounding box, rectangles.
void DD_Fill_Clip_Region(REGION_DATA* region, int num_rects, const RECT* clip_list);
// An off-screen width x height surface (mem_flags: DDSCAPS_* memory caps) with
// index 0 as its source colour key; null when refused (size 0 or no memory).
SURFACE* DD_Create_Surface(int width, int height, int mem_flags);
// Shows the back buffer: 0 while either surface is locked; otherwise flips
// (up to 64 tries) and returns 1, or 0 when every try was refused. While the
// window is minimised the flip waits until it is back.
// Called by the frame loop and the title loop once per pass, after the picture
// is drawn, and by the mode change.
int DD_Flip();
// Blocks until the next vertical blank (the title loop's pacing). Always 1.
// Called by the title loop and the about screen once per pass, before drawing.
int DD_Wait_For_Vsync();
// Fills the whole surface (unlocked) with palette index `color`, through its
// clipper if it has one. Always 1, even when the platform refuses the fill.
// Called by the frame loop on the back buffer before each frame is drawn; by the
// title loop and the about screen on the visible surface, by the mode change on both.
int DD_Fill_Surface(SURFACE* lpdds, int color);
// Locks a surface for raw access: its first pixel, with the row pitch in
// *lpitch (when not null). Null for a null surface (pitch untouched) or a
// refused lock (pitch 0). Uses ddsd.
unsigned char* DD_Lock_Surface(SURFACE* lpdds, int* lpitch);
// Unlocks what DD_Lock_Surface locked. 1; 0 for a null surface.
int DD_Unlock_Surface(SURFACE* lpdds, unsigned char* surface_buffer);
// Locks the visible surface into primary_buffer / primary_lpitch and returns
// it; when already locked, the same pointer again. Null when refused.
// Called by the about screen, which draws straight onto the visible surface.
unsigned char* DD_Lock_Primary_Surface();
// Unlocks it (the host then shows it) and clears primary_buffer and
// primary_lpitch. 1; 0 when it was not locked.
// Called by the about screen after each of its drawings.
int DD_Unlock_Primary_Surface();
// The same for the back buffer, into back_buffer / back_lpitch: the frame's
// software drawers run between this and the unlock.
// Called within a frame by the game's pixel drawers (the title, stars, bullets,
// radar, energy bar, score, game-over screen) before their writes.
unsigned char* DD_Lock_Back_Surface();
// Unlocks the back buffer and clears back_buffer and back_lpitch. 1; 0 when
// it was not locked.
// Called by each of those drawers after its writes, before any blit.
int DD_Unlock_Back_Surface();
