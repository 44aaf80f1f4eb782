// The ship's bullets: moved against the ship's motion, retired after 200
// frames, and plotted into the locked back buffer as a five-pixel cross whose
// colour cycles through 207..219. Bullets do not wrap.
#include <cmath>

#include "engine/display/display_device.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/state.h"

namespace {
constexpr int kBulletLifetime = 200;
constexpr int kFirstColor = 207;
constexpr int kLastColor = 219;
}  // namespace

namespace {
// Each bullet's offset in the previous game frame and the colour the current
// frame shows it in, for drawing between frames.
struct BulletShown {
  float x, y;
  int color;
};
BulletShown bullet_shown[MAX_BULLETS];

bool On_Screen(float x, float y) {
  return std::fabs(y) < halfheight && std::fabs(x) < halfwidth;
}
}  // namespace

void Step_Bullets() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < MAX_BULLETS; ++i) {
    BulletStruct* b = &bullet[i];
    if (b->state != 1) continue;
    if (b->lifetime == kBulletLifetime) {
      b->state = 0;
      --numberofbullets;
      continue;
    }
    bullet_shown[i] = BulletShown{b->x, b->y, b->color};
    b->x = (b->x - shipxv) + b->xv;
    b->y = (b->y - shipyv) + b->yv;
    ++b->lifetime;
    // The colour cycles while the bullet is on screen.
    if (!On_Screen(b->x, b->y)) continue;
    if (++b->color > kLastColor) b->color = kFirstColor;
  }
}

void Draw_Bullets_At(float t) {
  unsigned char* const pixels = DD_Lock_Back_Surface();
  const int pitch = back_lpitch;
  for (int i = 0; i < MAX_BULLETS; ++i) {
    const BulletStruct* b = &bullet[i];
    if (b->state != 1) continue;
    const float x = Between(bullet_shown[i].x, b->x, t), y = Between(bullet_shown[i].y, b->y, t);
    if (!On_Screen(x, y)) continue;
    const int X = static_cast<int>(x) + halfwidth;
    const int Y = static_cast<int>(y) + halfheight;
    if (pixels) {
      const unsigned char color = static_cast<unsigned char>(bullet_shown[i].color);
      unsigned char* centre = pixels + Y * pitch + X;
      // A centre on the first or last column or row has one arm off the
      // screen; that arm is dropped rather than written past the picture.
      if (X > 0) centre[-1] = color;
      centre[0] = color;
      if (X + 1 < width) centre[1] = color;
      if (Y + 1 < height) centre[pitch] = color;
      if (Y > 0) centre[-pitch] = color;
    }
  }
  DD_Unlock_Back_Surface();
}

void Draw_Bullets() {
  Step_Bullets();
  Draw_Bullets_At(1.0f);
}
