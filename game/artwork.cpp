// The artwork files: 8-bit pictures that share the first sheet's palette.
// A 16- or 24-bit file would be cut into frames as if each byte were a palette
// index, and as the first sheet it would leave the screen without colours.
#include "engine/sprites/bmp_loader.h"
#include "game/game.h"
#include "game/state.h"

int Load_Artwork(const char* filename) {
  if (!Load_Bitmap_File(&bitmap8bit, filename)) return 0;
  if (bitmap8bit.bitmapinfoheader.biBitCount == 8) return 1;
  Unload_Bitmap_File(&bitmap8bit);
  return 0;
}
