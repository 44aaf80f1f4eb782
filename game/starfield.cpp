// The starfield: one layer of single white pixels that drift against the
// ship's motion. The field is 2000 pixels square around the ship and wraps by
// mirroring, so a star leaving one edge comes back at the opposite one.
#include <cmath>

#include "engine/display/display_device.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/state.h"

namespace {
constexpr float kFieldEdge = 1000.0f;
constexpr unsigned char kStarColor = 255;

// Each star's offset in the previous game frame, for drawing between frames.
StarStruct star_previous[MAX_STARS];

// Mirrors an offset that reached the field's edge; keeps the previous offset
// the same way behind the new place.
void Wrap(float* offset, float* previous) {
  if (std::fabs(*offset) >= kFieldEdge) {
    const float moved = *offset;
    *offset = -*offset;
    *previous = Previous_After_Wrap(*previous, moved, *offset);
  }
}
}  // namespace

void Step_Stars() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < numberofstars; ++i) {
    StarStruct* star = &stars[i];
    star_previous[i] = *star;
    star->x -= shipxv;
    star->y -= shipyv;
    Wrap(&star->x, &star_previous[i].x);
    Wrap(&star->y, &star_previous[i].y);
  }
}

void Draw_Stars_At(float t) {
  unsigned char* const pixels = DD_Lock_Back_Surface();
  const int pitch = back_lpitch;
  // The radar's interior stays free of stars; its frame lines do not.
  const int radar_left = width - 211, radar_right = width - 10;
  const int radar_top = height - 211, radar_bottom = height - 10;
  for (int i = 0; i < numberofstars; ++i) {
    const float x = Between(star_previous[i].x, stars[i].x, t);
    const float y = Between(star_previous[i].y, stars[i].y, t);
    if (!(std::fabs(y) < halfheight && std::fabs(x) < halfwidth)) continue;
    const int X = static_cast<int>(x) + halfwidth;
    const int Y = static_cast<int>(y) + halfheight;
    if (X > radar_left && X < radar_right && Y > radar_top && Y < radar_bottom) continue;
    if (pixels) pixels[Y * pitch + X] = kStarColor;
  }
  DD_Unlock_Back_Surface();
}

void Draw_Stars() {
  Step_Stars();
  Draw_Stars_At(1.0f);
}
