// Rectangle overlap and colour scan of a locked 8-bit surface.
#pragma once

int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
int Color_Scan(int x1, int y1, int x2, int y2, unsigned char scan_start, unsigned char scan_end,
               unsigned char* scan_buffer, int scan_lpitch);
