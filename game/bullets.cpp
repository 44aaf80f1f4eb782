// The ship's bullets: moved against the ship's motion, retired after 200
// frames, and plotted into the locked back buffer as a five-pixel cross whose
// colour cycles through 207..219. Bullets do not wrap.
#include <cmath>

#include "engine/display/display_device.h"
#include "game/game.h"
#include "game/state.h"

namespace {
constexpr int kBulletLifetime = 200;
constexpr int kFirstColor = 207;
constexpr int kLastColor = 219;
}  // namespace

void Draw_Bullets() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  unsigned char* const pixels = DD_Lock_Back_Surface();
  const int pitch = back_lpitch;
  for (int i = 0; i < MAX_BULLETS; ++i) {
    BulletStruct* b = &bullet[i];
    if (b->state != 1) continue;
    if (b->lifetime == kBulletLifetime) {
      b->state = 0;
      --numberofbullets;
      continue;
    }
    b->x = (b->x - shipxv) + b->xv;
    b->y = (b->y - shipyv) + b->yv;
    ++b->lifetime;
    if (!(std::fabs(b->y) < halfheight && std::fabs(b->x) < halfwidth)) continue;
    const int X = static_cast<int>(b->x) + halfwidth;
    const int Y = static_cast<int>(b->y) + halfheight;
    if (pixels) {
      const unsigned char color = static_cast<unsigned char>(b->color);
      unsigned char* centre = pixels + Y * pitch + X;
      // A centre on the first or last column or row has one arm off the
      // screen; that arm is dropped rather than written past the picture.
      if (X > 0) centre[-1] = color;
      centre[0] = color;
      if (X + 1 < width) centre[1] = color;
      if (Y + 1 < height) centre[pitch] = color;
      if (Y > 0) centre[-pitch] = color;
    }
    if (++b->color > kLastColor) b->color = kFirstColor;
  }
  DD_Unlock_Back_Surface();
}
