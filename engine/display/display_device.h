// The display: an exclusive full-screen 8-bit mode with a visible surface and
// one back buffer swapped by flipping, the palette object, the back buffer's
// clipper, and the locks that give the drawing code raw pixel access.
#pragma once

#include "platform/display.h"
#include "platform/window.h"

extern DISPLAY* lpdd;
extern SURFACE* lpddsprimary;
extern SURFACE* lpddsback;
extern PALETTE_OBJ* lpddpal;
extern CLIPPER* lpddclipper;
extern unsigned char* primary_buffer;  // set while the visible surface is locked
extern unsigned char* back_buffer;     // set while the back buffer is locked
extern int primary_lpitch;             // 0 while unlocked
extern int back_lpitch;
extern int screen_width, screen_height, screen_bpp;  // the mode DD_Init set: 640, 480, 8 before
// Inclusive bounds of the software drawing code; they stay 0..639 x 0..479.
extern int min_clip_x, max_clip_x, min_clip_y, max_clip_y;
extern SURFACE_DESC ddsd;  // scratch descriptor of DD_Init, the locks and the mode change
extern uint32_t ddscaps;   // scratch caps used to fetch the back buffer
extern HWND_T main_window_handle;
extern HINSTANCE_T main_instance;

// Called once at start-up with the desktop size and 8: device, mode, flip
// chain, start-up palette (red, green, blue, grey ramps) attached, both
// surfaces black. 1 when ready, 0 when the device, level, mode or palette fail.
int DD_Init(int width, int height, int bpp);
// Releases clipper, palette, back buffer, primary, device (those not null).
int DD_Shutdown();
// The visible surface with one back buffer in a flip chain of the current
// mode, into lpddsprimary and lpddsback (neither result is tested). Used by
// DD_Init and by the display-mode change.
void DD_Create_Flip_Chain();
// A clipper of num_rects rectangles attached to lpdds, or null.
CLIPPER* DD_Attach_Clipper(SURFACE* lpdds, int num_rects, const RECT* clip_list);
// Fills a block of 32 + 16 * num_rects bytes with the clip region that
// DD_Attach_Clipper hands to the clipper: header, bounding box, rectangles.
void DD_Fill_Clip_Region(REGION_DATA* region, int num_rects, const RECT* clip_list);
// An off-screen surface with index 0 as its source colour key, or null.
SURFACE* DD_Create_Surface(int width, int height, int mem_flags);
// 0 while either surface is locked; otherwise flips (retrying) and returns 1.
int DD_Flip();
int DD_Wait_For_Vsync();
int DD_Fill_Surface(SURFACE* lpdds, int color);
unsigned char* DD_Lock_Surface(SURFACE* lpdds, int* lpitch);
int DD_Unlock_Surface(SURFACE* lpdds, unsigned char* surface_buffer);
unsigned char* DD_Lock_Primary_Surface();
int DD_Unlock_Primary_Surface();
unsigned char* DD_Lock_Back_Surface();
int DD_Unlock_Back_Surface();
