// The starfield: one layer of single white pixels that drift against the
// ship's motion. The field is 2000 pixels square around the ship and wraps by
// mirroring, so a star leaving one edge comes back at the opposite one.
#include <cmath>

#include "engine/display/display_device.h"
#include "game/game.h"
#include "game/state.h"

namespace {
constexpr float kFieldEdge = 1000.0f;
constexpr unsigned char kStarColor = 255;
}  // namespace

void Draw_Stars() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  unsigned char* const pixels = DD_Lock_Back_Surface();
  const int pitch = back_lpitch;
  // The radar's interior stays free of stars; its frame lines do not.
  const int radar_left = width - 211, radar_right = width - 10;
  const int radar_top = height - 211, radar_bottom = height - 10;
  for (int i = 0; i < numberofstars; ++i) {
    StarStruct* star = &stars[i];
    star->x -= shipxv;
    star->y -= shipyv;
    if (std::fabs(star->x) >= kFieldEdge) star->x = -star->x;
    if (std::fabs(star->y) >= kFieldEdge) star->y = -star->y;
    if (!(std::fabs(star->y) < halfheight && std::fabs(star->x) < halfwidth)) continue;
    const int X = static_cast<int>(star->x) + halfwidth;
    const int Y = static_cast<int>(star->y) + halfheight;
    if (X > radar_left && X < radar_right && Y > radar_top && Y < radar_bottom) continue;
    if (pixels) pixels[Y * pitch + X] = kStarColor;
  }
  DD_Unlock_Back_Surface();
}
