// Bitmap images: 8-bit pictures in ordinary memory with their own screen
// position, copied opaque or with index 0 transparent into a locked buffer.
#pragma once

#include "engine/sprites/bmp_loader.h"

enum { BITMAP_ATTR_LOADED = 128 };

struct BITMAP_IMAGE_TYP {
  int state;
  int attr;
  int x, y;
  int width, height;
  int num_bytes;
  unsigned char* buffer;
};

int Create_Bitmap(BITMAP_IMAGE_TYP* image, int x, int y, int width, int height);
int Destroy_Bitmap(BITMAP_IMAGE_TYP* image);
// Refuses (0) a cell that does not lie inside the loaded file.
int Load_Image_Bitmap(BITMAP_IMAGE_TYP* image, BITMAP_FILE_TAG* bitmap, int cx, int cy, int mode);
// Clipped to the locked back buffer or primary surface that dest_buffer points
// into (lpitch being its pitch), else to screen_width x screen_height.
int Draw_Bitmap(BITMAP_IMAGE_TYP* source_bitmap, unsigned char* dest_buffer, int lpitch, int transparent);
int Scroll_Bitmap();
int Copy_Bitmap();
