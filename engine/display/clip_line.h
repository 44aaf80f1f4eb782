// Line clipping to the software clip rectangle by region codes, each cut in
// integer arithmetic from the unclipped end points.
#pragma once

// 1 with the clipped end points stored; 0 when nothing is left (unchanged).
int Clip_Line(int& x1, int& y1, int& x2, int& y2);
int Draw_Clip_Line(int x0, int y0, int x1, int y1, unsigned char color, unsigned char* dest_buffer,
                   int lpitch);
