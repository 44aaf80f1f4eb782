// libFuzzer target for the BMP loader: every input is written to a file and
// loaded as artwork is, then a sprite frame and a bitmap image are cut out of
// it and drawn, and the file is unloaded. The cells come from the header's
// reserved fields (which the loader does not examine), so the fuzzer steers
// them without spoiling the file, plus fixed cells at the picture's edges.
// The file is also read as the game reads its artwork and cut as start-up
// cuts it: the grid of one of the game's sheets (picked by the input's size),
// the whole picture as one image, and the digits' row of cells.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/display/display_device.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "fuzz/fuzz_input.h"
#include "game/data_files.h"
#include "game/game.h"
#include "game/state.h"

namespace {

BOB_TYP sprite;          // 16 x 16 frames cut from every file
const int kCanvas = 64;  // the back buffer's size

void Cut_Frames(BITMAP_FILE_TAG* bitmap) {
  const int width = bitmap->bitmapinfoheader.biWidth, height = bitmap->bitmapinfoheader.biHeight;
  const int cx = static_cast<int16_t>(bitmap->bitmapfileheader.bfReserved1);
  const int cy = static_cast<int16_t>(bitmap->bitmapfileheader.bfReserved2);
  const int mode = bitmap->bitmapfileheader.bfOffBits & 1;

  Load_Frame_BOB(&sprite, bitmap, 0, cx, cy, mode);
  Load_Frame_BOB(&sprite, bitmap, 1, width / 16 - 1, height / 16 - 1, BITMAP_EXTRACT_MODE_CELL);
  Load_Frame_BOB(&sprite, bitmap, 1, width - 16, height - 16, BITMAP_EXTRACT_MODE_ABS);
  Load_Frame_BOB(&sprite, bitmap, 1, width - 15, height - 16, BITMAP_EXTRACT_MODE_ABS);
  sprite.curr_frame = cx & 1;
  Draw_BOBXY(&sprite, lpddsback, cx % kCanvas, cy % kCanvas);

  // The image is drawn into the locked back buffer, clipped to its edges.
  BITMAP_IMAGE_TYP image{};
  if (Create_Bitmap(&image, cx % (2 * kCanvas) - kCanvas / 2, cy % (2 * kCanvas) - kCanvas / 2,
                    std::min(width, 40), std::min(height, 40))) {
    Load_Image_Bitmap(&image, bitmap, cx, cy, mode);
    Load_Image_Bitmap(&image, bitmap, 1, 0, BITMAP_EXTRACT_MODE_CELL);
    Load_Image_Bitmap(&image, bitmap, 0, 0, BITMAP_EXTRACT_MODE_ABS);
    if (DD_Lock_Back_Surface()) {
      Draw_Bitmap(&image, back_buffer, back_lpitch, cx & 1);
      DD_Unlock_Back_Surface();
    }
    Destroy_Bitmap(&image);
  }
}

BOB_TYP sheet_sprites[DATA_SHEETS];  // one per game sheet, of its cells

// What start-up does with a sheet, a picture and the digits, on this file.
void Cut_As_The_Game_Does(BITMAP_FILE_TAG* bitmap, size_t pick) {
  const DATA_FILE_TYP& sheet = data_sheets[pick % DATA_SHEETS];
  BOB_TYP* sprite_of_sheet = &sheet_sprites[pick % DATA_SHEETS];
  for (int i = 0; i < sheet.frames; i++)
    Load_Frame_BOB(sprite_of_sheet, bitmap, i, i % sheet.columns, i / sheet.columns,
                   BITMAP_EXTRACT_MODE_CELL);
  Draw_BOBXY(sprite_of_sheet, lpddsback, 0, 0);

  BITMAP_IMAGE_TYP picture{};
  if (Create_Bitmap(&picture, 0, 0, bitmap->bitmapinfoheader.biWidth, bitmap->bitmapinfoheader.biHeight)) {
    Load_Image_Bitmap(&picture, bitmap, 0, 0, BITMAP_EXTRACT_MODE_ABS);
    Destroy_Bitmap(&picture);
  }
  const DATA_FILE_TYP& digits = data_pictures[PICTURE_NUMBERS];
  BITMAP_IMAGE_TYP digit{};
  if (Create_Bitmap(&digit, 0, 0, digits.cell_width, digits.cell_height)) {
    for (int d = 0; d < digits.frames; d++) Load_Image_Bitmap(&digit, bitmap, d, 0, BITMAP_EXTRACT_MODE_CELL);
    Destroy_Bitmap(&digit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (Display_Create(&lpdd) != DISPLAY_OK) abort();
  if (!Create_BOB(&sprite, 0, 0, 16, 16, 2, 18, DDSCAPS_SYSTEMMEMORY)) abort();
  // A small back buffer: sprites are blitted onto it, images drawn into it.
  lpddsback = DD_Create_Surface(kCanvas, kCanvas, DDSCAPS_SYSTEMMEMORY);
  if (lpddsback == nullptr) abort();
  for (int i = 0; i < DATA_SHEETS; i++)
    if (!Create_BOB(&sheet_sprites[i], 0, 0, data_sheets[i].cell_width, data_sheets[i].cell_height,
                    data_sheets[i].frames, BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME, DDSCAPS_SYSTEMMEMORY))
      abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BITMAP_FILE_TAG bitmap{};
  const char* path = Fuzz_Input_File(data, size);
  if (Load_Bitmap_File(&bitmap, path)) Cut_Frames(&bitmap);
  Unload_Bitmap_File(&bitmap);
  // Only 8-bit files pass as the game's artwork.
  if (Load_Artwork(path)) Cut_As_The_Game_Does(&bitmap8bit, size);
  Unload_Bitmap_File(&bitmap8bit);
  return 0;
}
