// Bitmap images: 8-bit pictures in ordinary memory with their own screen
// position, copied opaque or with index 0 transparent into a locked buffer.
#pragma once

#include "engine/sprites/bmp_loader.h"

enum { BITMAP_ATTR_LOADED = 128 };

struct BITMAP_IMAGE_TYP {
  int state;              // 1 once created
  int attr;               // BITMAP_ATTR_LOADED once pixels were cut in
  int x, y;               // top-left corner on the screen, in pixels
  int width, height;      // in pixels
  int num_bytes;          // width * height
  unsigned char* buffer;  // rows top first, no padding; null when none
};

// A black width x height image at (x, y), its buffer allocated. 1; 0 for a
// null record, a size below 1 or above 2^31 - 1 bytes, or no memory (buffer
// then null). An earlier buffer of the record is not freed.
// Called by start-up for each picture and digit, and by the about screen.
int Create_Bitmap(BITMAP_IMAGE_TYP* image, int x, int y, int width, int height);
// Frees the buffer and clears the whole record. 1; 0 for null or no buffer.
// Called by the about screen as it closes.
int Destroy_Bitmap(BITMAP_IMAGE_TYP* image);
// Copies a cell of the image's size out of an 8-bit file: cell (cx, cy) of a
// grid of image-sized cells in mode 0 (BITMAP_EXTRACT_MODE_CELL), the
// top-left corner at pixel (cx, cy) otherwise. 1 and BITMAP_ATTR_LOADED set;
// 0 for null records or buffers, or a cell that does not lie inside the file.
// Called by start-up for each picture and digit, and by the about screen.
int Load_Image_Bitmap(BITMAP_IMAGE_TYP* image, BITMAP_FILE_TAG* bitmap, int cx, int cy, int mode);
// Copies a loaded image to its (x, y) in a locked buffer: every byte, or with
// `transparent` only the nonzero ones. Clipped to the locked back buffer or
// primary surface that dest_buffer points into (lpitch being its pitch), else
// to screen_width x screen_height. 1, also when nothing lies inside; 0 for an
// unloaded image or a null buffer.
// Called each pass by the title, the about screen, the heads-up display (the
// energy bar, the score) and the game-over screen, between a lock and its unlock.
int Draw_Bitmap(BITMAP_IMAGE_TYP* source_bitmap, unsigned char* dest_buffer, int lpitch, int transparent);
int Scroll_Bitmap();  // does nothing; always 1
int Copy_Bitmap();    // does nothing; always 1
