// Bitmap images: pictures cut out of a loaded BMP and copied byte by byte into
// a locked surface, opaque or with index 0 transparent. Cells are checked
// against the file, and drawing is clipped to the surface behind the pointer.
#include "engine/sprites/bitmap_images.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/sprites/locked_area.h"

int Create_Bitmap(BITMAP_IMAGE_TYP* image, int x, int y, int width, int height) {
  if (image == nullptr) return 0;
  int64_t bytes = int64_t{width} * height;
  image->buffer = nullptr;
  if (width <= 0 || height <= 0 || bytes > INT32_MAX) return 0;
  image->buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(bytes)));
  if (image->buffer == nullptr) return 0;
  image->state = 1;
  image->attr = 0;
  image->x = x;
  image->y = y;
  image->width = width;
  image->height = height;
  image->num_bytes = static_cast<int>(bytes);
  memset(image->buffer, 0, static_cast<size_t>(bytes));
  return 1;
}

int Destroy_Bitmap(BITMAP_IMAGE_TYP* image) {
  if (image == nullptr || image->buffer == nullptr) return 0;
  free(image->buffer);
  *image = BITMAP_IMAGE_TYP{};
  return 1;
}

int Load_Image_Bitmap(BITMAP_IMAGE_TYP* image, BITMAP_FILE_TAG* bitmap, int cx, int cy, int mode) {
  if (image == nullptr || bitmap == nullptr || image->buffer == nullptr || bitmap->buffer == nullptr)
    return 0;
  const int64_t file_width = bitmap->bitmapinfoheader.biWidth;
  const int64_t file_height = bitmap->bitmapinfoheader.biHeight;
  const int64_t width = image->width, height = image->height;
  if (width * height > image->num_bytes) return 0;
  int64_t left = cx, top = cy;
  if (mode == 0) {  // cell mode: a grid of image-sized cells
    left *= width;
    top *= height;
  }
  // The cell must lie inside the file's picture.
  if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > file_width ||
      top + height > file_height)
    return 0;

  const unsigned char* source = bitmap->buffer + top * file_width + left;
  for (int64_t row = 0; row < height; ++row)
    memcpy(image->buffer + row * width, source + row * file_width, static_cast<size_t>(width));
  image->attr |= BITMAP_ATTR_LOADED;
  return 1;
}

int Draw_Bitmap(BITMAP_IMAGE_TYP* source_bitmap, unsigned char* dest_buffer, int lpitch, int transparent) {
  if (source_bitmap == nullptr || !(source_bitmap->attr & BITMAP_ATTR_LOADED)) return 0;
  if (source_bitmap->buffer == nullptr || dest_buffer == nullptr) return 0;
  if (int64_t{source_bitmap->width} * source_bitmap->height > source_bitmap->num_bytes) return 0;

  int dest_width = 0, dest_height = 0;
  Locked_Area_Size(dest_buffer, lpitch, &dest_width, &dest_height);

  // The part of the image that lands inside 0..dest_width-1 x 0..dest_height-1.
  const int64_t x = source_bitmap->x, y = source_bitmap->y;
  const int64_t width = source_bitmap->width;
  int64_t first_column = x < 0 ? -x : 0;
  int64_t first_row = y < 0 ? -y : 0;
  int64_t end_column = width, end_row = source_bitmap->height;
  if (x + end_column > dest_width) end_column = dest_width - x;
  if (y + end_row > dest_height) end_row = dest_height - y;
  if (first_column >= end_column || first_row >= end_row) return 1;

  const size_t run = static_cast<size_t>(end_column - first_column);
  for (int64_t row = first_row; row < end_row; ++row) {
    const unsigned char* source = source_bitmap->buffer + row * width + first_column;
    unsigned char* dest = dest_buffer + (y + row) * lpitch + x + first_column;
    if (!transparent) {
      memcpy(dest, source, run);
    } else {
      // Every pixel written, a transparent one with what it already holds:
      // the compiler turns this into vector code, not a branch per pixel.
      for (size_t i = 0; i < run; ++i) dest[i] = source[i] != 0 ? source[i] : dest[i];
    }
  }
  return 1;
}

int Scroll_Bitmap() {
  return 1;
}

int Copy_Bitmap() {
  return 1;
}
