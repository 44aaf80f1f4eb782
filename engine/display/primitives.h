// Drawing into 8-bit memory: lines, pixels and clipped spans into a locked
// buffer; filled rectangles and text on an unlocked surface.
#pragma once

#include "platform/display.h"

// Unclipped; the end points must lie inside the locked surface.
int Draw_Line(int xo, int yo, int x1, int y1, unsigned char color, unsigned char* vb_start, int lpitch);
int Draw_Pixel(int x, int y, int color, unsigned char* video_buffer, int lpitch);
// Spans clipped to min_clip_x..max_clip_x, min_clip_y..max_clip_y.
void HLine(int x1, int x2, int y, int color, unsigned char* vbuffer, int lpitch);
void VLine(int y1, int y2, int x, int color, unsigned char* vbuffer, int lpitch);
// Colour fill of (x1, y1)-(x2, y2), right and bottom exclusive, through the
// surface's clipper.
int Draw_Rectangle(int x1, int y1, int x2, int y2, int color, SURFACE* lpdds);
// Text with a transparent background: an RGB colour (0x00BBGGRR) ...
int Draw_Text_GDI(const char* text, int x, int y, unsigned long color, SURFACE* lpdds);
// ... or the colour of a palette entry.
int Draw_Text_GDI(const char* text, int x, int y, int color, SURFACE* lpdds);
