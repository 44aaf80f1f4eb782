// BMP files read into memory: both headers as stored (the first 40 bytes of
// a longer info header), the 256-entry palette of an 8-bit file (red, green,
// blue, flags) and the pixels top row first.
#pragma once

#include <cstdint>

#include "platform/display.h"

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};
struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "file header layout");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "info header layout");

enum { BITMAP_ID = 0x4D42 };

struct BITMAP_FILE_TAG {
  BITMAPFILEHEADER bitmapfileheader;
  BITMAPINFOHEADER bitmapinfoheader;
  PALETTE_ENTRY palette[256];
  unsigned char* buffer;  // rows top first, no padding; null when unloaded
};

// Limits checked before anything is read or allocated; the game's artwork is
// at most 640 x 480 and 310 KB.
enum { BMP_MAX_SIDE = 4096, BMP_MAX_FILE_BYTES = 64 << 20 };

// 1 when loaded; 0 on any failure: missing, unreadable or not a regular file
// (never waits on a FIFO or device), past BMP_MAX_FILE_BYTES, wider or taller
// than BMP_MAX_SIDE, wrong signature, an info header of
// another size than 40, 52, 56, 108 or 124 bytes, a depth other than 8, 16
// or 24 bits, compressed 8- or 24-bit pixels, more than 256 colours, sizes
// that do not fit the file or each other, no memory. An 8-bit file's table
// may hold fewer entries (biClrUsed); the palette's other entries are black.
// Called by Load_Artwork for every artwork file at start-up and for the about screen.
int Load_Bitmap_File(BITMAP_FILE_TAG* bitmap, const char* filename);
// Frees the pixels (buffer null again); the headers and palette stay. 1; 0 for null.
// Called by start-up and the about screen once a file is copied out, and by
// Load_Artwork for a file it refuses.
int Unload_Bitmap_File(BITMAP_FILE_TAG* bitmap);
// Reverses the row order in place; 0 when its work buffer cannot be made.
int Flip_Bitmap(unsigned char* image, int bytes_per_line, int height);
