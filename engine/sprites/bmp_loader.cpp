// BMP files into memory. Artwork is 8-bit with a colour table; 16-bit files
// are kept as stored and 24-bit files are packed down to 5-5-5 words. The info
// header may be any of the sizes that writers use (40 up to 124 bytes): the
// loader keeps its first 40 bytes and finds the colour table right after it.
// Every size in the headers is checked against the file and against the
// others before anything is allocated, so a damaged or hostile file is refused
// instead of being read past its end or into too small a buffer; so is any
// file whose pixels this loader cannot read as they are meant (other depths,
// compressed data), rather than shown as garbage.
#include "engine/sprites/bmp_loader.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

enum { BI_RGB = 0, BI_BITFIELDS = 3 };

// The info header sizes in use: the original, the two with colour masks, and
// the colour-space versions that image editors write by default.
bool Known_Info_Size(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Depths and compressions whose pixels are read as they are meant. 16-bit
// pixels are kept as stored, so their masks do not matter.
bool Readable_Pixels(const BITMAPINFOHEADER& info) {
  if (info.biBitCount == 8 || info.biBitCount == 24) return info.biCompression == BI_RGB;
  if (info.biBitCount == 16) return info.biCompression == BI_RGB || info.biCompression == BI_BITFIELDS;
  return false;
}

// Colour table entries of an 8-bit file: biClrUsed when given, else 256.
int64_t Table_Entries(const BITMAPINFOHEADER& info) {
  return info.biClrUsed == 0 ? 256 : int64_t{info.biClrUsed};
}

// What the headers say the pixel block looks like, once checked.
struct PIXEL_LAYOUT {
  int bytes_per_pixel;  // 1, 2 or 3
  int64_t row_bytes;    // biWidth * bytes_per_pixel, as held in memory
  int64_t row_stride;   // bytes per stored row: row_bytes, or padded to 4
  int64_t height;       // biHeight
  int64_t image_bytes;  // biSizeImage: the file's last bytes
};

long File_Size(FILE* fp) {
  if (fseek(fp, 0, SEEK_END) != 0) return -1;
  long size = ftell(fp);
  return size;
}

// Checks the info header against the file's size. Top-down files (negative
// biHeight) are refused: the record keeps the header as stored and every
// consumer reads biHeight as a row count.
bool Check_Layout(const BITMAPINFOHEADER& info, long file_size, PIXEL_LAYOUT* layout) {
  if (info.biWidth <= 0 || info.biHeight <= 0) return false;
  if (info.biWidth > BMP_MAX_SIDE || info.biHeight > BMP_MAX_SIDE) return false;
  layout->bytes_per_pixel = info.biBitCount == 8 ? 1 : info.biBitCount == 16 ? 2 : 3;
  layout->row_bytes = int64_t{info.biWidth} * layout->bytes_per_pixel;
  layout->height = info.biHeight;
  layout->image_bytes = info.biSizeImage;

  int64_t headers = int64_t{sizeof(BITMAPFILEHEADER)} + int64_t{info.biSize};
  if (info.biBitCount == 8) headers += Table_Entries(info) * 4;
  if (file_size < headers) return false;  // also: no room for the colour table
  if (layout->image_bytes > file_size - headers) return false;

  // The rows must fit in the block. Compared by division: row bytes (up to
  // 3 * 2^31) times height (up to 2^31) can pass even 64 bits.
  if (layout->row_bytes > layout->image_bytes / layout->height) return false;
  int64_t rows = layout->row_bytes * layout->height;
  // The row flip and the consumers index the block with ints. (The 16-bit
  // copy of a 24-bit file is smaller than its rows.)
  if (rows > INT_MAX || layout->image_bytes > INT_MAX) return false;

  // Rows are stored unpadded; a block that is exactly the size of rows padded
  // to 4 bytes is read at that stride instead.
  layout->row_stride = layout->row_bytes;
  int64_t padded = (layout->row_bytes + 3) & ~int64_t{3};
  if (padded != layout->row_bytes && padded * layout->height == layout->image_bytes)
    layout->row_stride = padded;
  return true;
}

bool Read_Exactly(FILE* fp, void* out, size_t bytes) {
  return fread(out, 1, bytes, fp) == bytes;
}

void Drop_Pixels(BITMAP_FILE_TAG* bitmap) {
  free(bitmap->buffer);
  bitmap->buffer = nullptr;
}

// Closes the row padding up in place: every row moves down to a lower address.
void Pack_Rows(unsigned char* block, const PIXEL_LAYOUT& layout) {
  for (int64_t row = 1; row < layout.height; ++row)
    memmove(block + row * layout.row_bytes, block + row * layout.row_stride, layout.row_bytes);
}

}  // namespace

int Load_Bitmap_File(BITMAP_FILE_TAG* bitmap, const char* filename) {
  if (bitmap == nullptr || filename == nullptr) return 0;
  FILE* fp = nullptr;
  if (File_Open_Regular(filename, &fp) != FILE_OK) return 0;
  // Refused before a byte is read or a buffer is made for it.
  const long whole_size = File_Size(fp);
  if (whole_size < 0 || whole_size > BMP_MAX_FILE_BYTES || fseek(fp, 0, SEEK_SET) != 0) {
    fclose(fp);
    return 0;
  }

  // A wrong signature leaves the info header and the pixels as they were.
  if (!Read_Exactly(fp, &bitmap->bitmapfileheader, sizeof(BITMAPFILEHEADER)) ||
      bitmap->bitmapfileheader.bfType != BITMAP_ID) {
    fclose(fp);
    return 0;
  }

  // From here the info header is this file's, so any older pixels would no
  // longer match it: every failure below drops them.
  BITMAPINFOHEADER& info = bitmap->bitmapinfoheader;
  bool ok = Read_Exactly(fp, &info, sizeof(BITMAPINFOHEADER)) && Known_Info_Size(info.biSize) &&
            Readable_Pixels(info);
  // The rest of a longer header (masks, colour space) is not needed. biSize
  // is one of the known sizes here, so the offset fits a 32-bit long too.
  ok = ok && fseek(fp, static_cast<long>(sizeof(BITMAPFILEHEADER) + info.biSize), SEEK_SET) == 0;

  if (ok && info.biBitCount == 8) {
    // A short table gives the first entries; the others are black.
    const int64_t entries = Table_Entries(info);
    memset(bitmap->palette, 0, sizeof(bitmap->palette));
    ok = entries <= 256 && Read_Exactly(fp, bitmap->palette, static_cast<size_t>(entries) * 4);
    if (ok) {
      // Stored blue, green, red, reserved; kept red, green, blue, flags.
      for (PALETTE_ENTRY& entry : bitmap->palette) {
        uint8_t blue = entry.peRed;
        entry.peRed = entry.peBlue;
        entry.peBlue = blue;
        entry.peFlags = PC_NOCOLLAPSE;
      }
    }
  }

  PIXEL_LAYOUT layout{};
  long file_size = ok ? File_Size(fp) : -1;
  ok = ok && file_size >= 0 && Check_Layout(info, file_size, &layout);
  ok = ok && fseek(fp, file_size - static_cast<long>(layout.image_bytes), SEEK_SET) == 0;

  Drop_Pixels(bitmap);
  if (!ok) {
    fclose(fp);
    return 0;
  }

  size_t image_bytes = static_cast<size_t>(layout.image_bytes);
  if (info.biBitCount == 8 || info.biBitCount == 16) {
    // Never a zero-byte block: width and height are at least 1.
    bitmap->buffer = static_cast<unsigned char*>(malloc(image_bytes));
    if (bitmap->buffer == nullptr || !Read_Exactly(fp, bitmap->buffer, image_bytes)) {
      Drop_Pixels(bitmap);
      fclose(fp);
      return 0;
    }
    if (layout.row_stride != layout.row_bytes) Pack_Rows(bitmap->buffer, layout);
  } else {
    unsigned char* work = static_cast<unsigned char*>(malloc(image_bytes));
    if (work == nullptr) {
      fclose(fp);
      return 0;
    }
    int64_t width = info.biWidth;
    int64_t pixels = width * layout.height;
    bitmap->buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(pixels * 2)));
    if (bitmap->buffer == nullptr || !Read_Exactly(fp, work, image_bytes)) {
      Drop_Pixels(bitmap);
      free(work);
      fclose(fp);
      return 0;
    }
    // 5 bits per channel, red highest, bit 15 clear.
    uint16_t* out = reinterpret_cast<uint16_t*>(bitmap->buffer);
    for (int64_t i = 0; i < pixels; ++i) {
      const unsigned char* bgr = work + (i / width) * layout.row_stride + (i % width) * 3;
      int blue = bgr[0] >> 3, green = bgr[1] >> 3, red = bgr[2] >> 3;
      out[i] = static_cast<uint16_t>((red << 10) + (green << 5) + blue);
    }
    free(work);
    info.biBitCount = 16;
  }
  fclose(fp);

  // Stored bottom row first; kept top row first. A failed flip (no memory for
  // its copy) leaves the rows bottom-up and still counts as loaded.
  Flip_Bitmap(bitmap->buffer, (info.biBitCount / 8) * info.biWidth, info.biHeight);
  return 1;
}

int Unload_Bitmap_File(BITMAP_FILE_TAG* bitmap) {
  if (bitmap == nullptr) return 0;
  if (bitmap->buffer != nullptr) Drop_Pixels(bitmap);
  return 1;
}

int Flip_Bitmap(unsigned char* image, int bytes_per_line, int height) {
  if (image == nullptr || bytes_per_line <= 0 || height <= 0) return 0;
  int64_t total = int64_t{bytes_per_line} * height;
  if (total > INT_MAX) return 0;
  unsigned char* work = static_cast<unsigned char*>(malloc(static_cast<size_t>(total)));
  if (work == nullptr) return 0;
  memcpy(work, image, static_cast<size_t>(total));
  for (int i = 0; i < height; ++i)
    memcpy(image + int64_t{height - 1 - i} * bytes_per_line, work + int64_t{i} * bytes_per_line,
           static_cast<size_t>(bytes_per_line));
  free(work);
  return 1;
}
