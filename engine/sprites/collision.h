// Rectangle overlap and colour scan of a locked 8-bit surface.
#pragma once

// Overlap of two rectangles given by top-left corner and size, each shrunk
// to its centre's half-extents less an eighth (w / 2 - w / 8). 1 when they
// overlap strictly; 0 when they do not or only touch.
int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
// 1 when any pixel of (x1, y1)-(x2, y2), both corners included and clamped
// to the locked surface behind scan_buffer, holds an index in
// scan_start..scan_end; 0 otherwise, for reversed corners or a null buffer.
int Color_Scan(int x1, int y1, int x2, int y2, unsigned char scan_start, unsigned char scan_end,
               unsigned char* scan_buffer, int scan_lpitch);
