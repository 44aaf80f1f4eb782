// Line clipping to the software clip rectangle by region codes, each cut in
// integer arithmetic from the unclipped end points.
#pragma once

// Clips the segment to min_clip_x..max_clip_x x min_clip_y..max_clip_y
// (inclusive): 1 with the clipped end points stored; 0 when nothing is left
// (the points are then unchanged).
int Clip_Line(int& x1, int& y1, int& x2, int& y2);
// Clips a copy of the segment, then draws what is left with Draw_Line into
// the locked buffer. Always 1, also when nothing was drawn.
int Draw_Clip_Line(int x0, int y0, int x1, int y1, unsigned char color, unsigned char* dest_buffer,
                   int lpitch);
