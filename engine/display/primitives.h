// Drawing into 8-bit memory: lines, pixels and clipped spans into a locked
// buffer; filled rectangles and text on an unlocked surface.
#pragma once

#include "platform/display.h"

// A line of palette index `color` into the locked buffer, both end points
// included. Unclipped: the end points must lie inside the surface. Always 1.
// Called by the heads-up display each frame (the radar's frame, the energy
// bar's ends) on the locked back buffer.
int Draw_Line(int xo, int yo, int x1, int y1, unsigned char color, unsigned char* vb_start, int lpitch);
// One pixel, unclipped: (x, y) must lie inside the locked surface. Always 1.
int Draw_Pixel(int x, int y, int color, unsigned char* video_buffer, int lpitch);
// A row from x1 to x2 (either order, both included) at y, clipped to
// min_clip_x..max_clip_x, min_clip_y..max_clip_y.
void HLine(int x1, int x2, int y, int color, unsigned char* vbuffer, int lpitch);
// A column from y1 to y2 (either order, both included) at x, clipped likewise.
void VLine(int y1, int y2, int x, int color, unsigned char* vbuffer, int lpitch);
// Colour fill of (x1, y1)-(x2, y2), right and bottom exclusive, through the
// surface's clipper (or the surface itself). Always 1, even when refused.
// Called by the heads-up display each frame for the energy bar.
int Draw_Rectangle(int x1, int y1, int x2, int y2, int color, SURFACE* lpdds);
// Called by the heads-up display (the second form) for the energy number beside
// a ship low on it, each frame.
// One line of text with a transparent background, top-left at (x, y), on an
// unlocked surface, in an RGB colour (0x00BBGGRR). 1; 0 when the surface
// gives no device context ...
int Draw_Text_GDI(const char* text, int x, int y, unsigned long color, SURFACE* lpdds);
// ... or in the colour of palette entry `color` (0..255, not checked).
int Draw_Text_GDI(const char* text, int x, int y, int color, SURFACE* lpdds);
