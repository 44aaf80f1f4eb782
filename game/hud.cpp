// The heads-up display: the radar with every rock, the energy bar with its
// read-out, the score and the spare ships. Every position follows from the
// screen size, so the layout fits each display mode.
#include <cstdio>

#include "app/shell.h"
#include "engine/display/display_device.h"
#include "engine/display/primitives.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/rock_classes.h"
#include "game/state.h"

namespace {

constexpr unsigned char kRadarFrameColor = 255;
constexpr unsigned char kShipColor = 109;

}  // namespace

// Safe: pale cyan and pale yellow for green and amber, which differ in
// hue only, where red or green goes missing; the red stays.
const unsigned char energy_colors[2][ENERGY_COLORS] = {{184, 109, 41}, {166, 117, 41}};

namespace {

// The field of offsets -1000..1000 maps onto the radar at one pixel per 10.
constexpr float kRadarScale = 0.0005f;

void Plot_Rocks(const BOB_TYP* rocks, int count, unsigned char color, unsigned char* pixels, int pitch) {
  const int left = width - 210, top = height - 210;
  for (int i = 0; i < count; ++i) {
    const int column = static_cast<int>(left + (rocks[i].x + 1000) * kRadarScale * 200);
    const int row = static_cast<int>(top + (rocks[i].y + 1000) * kRadarScale * 200);
    pixels[row * pitch + column] = color;
  }
}

}  // namespace

void Draw_Radar() {
  unsigned char* const pixels = DD_Lock_Back_Surface();
  if (pixels) {
    const int pitch = back_lpitch;
    const int near_x = width - 10, far_x = width - 211, near_y = height - 10, far_y = height - 211;
    Draw_Line(near_x, near_y, far_x, near_y, kRadarFrameColor, pixels, pitch);
    Draw_Line(far_x, near_y, far_x, far_y, kRadarFrameColor, pixels, pitch);
    Draw_Line(far_x, far_y, near_x, far_y, kRadarFrameColor, pixels, pitch);
    Draw_Line(near_x, far_y, near_x, near_y, kRadarFrameColor, pixels, pitch);
    for (const RockClassInfo& c : rock_classes)
      Plot_Rocks(c.rocks, *c.count, Radar_Safe_Colors() ? c.safe_radar_color : c.radar_color, pixels, pitch);
    pixels[(height - 110) * pitch + (width - 110)] = kShipColor;
  }
  DD_Unlock_Back_Surface();
}

void Draw_Energy_Bar() {
  const unsigned char* const colors = energy_colors[Radar_Safe_Colors() ? 1 : 0];
  const int half_bar = halfwidth / 2;
  unsigned char* const pixels = DD_Lock_Back_Surface();
  if (pixels) {
    Draw_Bitmap(energy > MAX_ENERGY / 2 ? &energybara : &energybarb, pixels, back_lpitch, 1);
    Draw_Line(halfwidth - 10 - half_bar, 20, halfwidth - 10, 20, colors[ENERGY_FULL], pixels, back_lpitch);
    Draw_Line(halfwidth + half_bar + 10, 20, halfwidth + 10, 20, colors[ENERGY_FULL], pixels, back_lpitch);
  }
  DD_Unlock_Back_Surface();

  const int len = static_cast<int>(static_cast<float>(energy) * half_bar / MAX_ENERGY);
  int color = colors[ENERGY_FULL];
  if (energy < MAX_ENERGY / 4) {
    color = colors[ENERGY_LOW];
  } else if (energy < MAX_ENERGY / 2) {
    color = colors[ENERGY_HALF];
  }
  // Below half energy the number shows beside the ship.
  if (color != colors[ENERGY_FULL]) {
    std::snprintf(buffer, sizeof buffer, "%d", energy);
    Draw_Text_GDI(buffer, halfwidth + 16, halfheight + 16, color, lpddsback);
  }
  Draw_Rectangle(halfwidth - 11 - len, 20, halfwidth - 9, 28, color, lpddsback);
  Draw_Rectangle(halfwidth + 9, 20, halfwidth + len + 11, 28, color, lpddsback);
}

// Digits are placed from the right: the last at width - 20, each earlier one
// 20 pixels further left. One image per digit is moved for each occurrence.
void Draw_Score() {
  unsigned char* const pixels = DD_Lock_Back_Surface();
  const int length = std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(score));
  if (pixels) {
    for (int k = 0; k < length; ++k) {
      BITMAP_IMAGE_TYP* digit = &numbers[buffer[length - 1 - k] - '0'];
      digit->x = width - 20 - 20 * k;
      Draw_Bitmap(digit, pixels, back_lpitch, 1);
    }
  }
  DD_Unlock_Back_Surface();
}

// The spare ships this frame shows, and the icons' frames then.
namespace {
int lives_shown;
int shield1_frame_shown, shield2_frame_shown;
}  // namespace

void Step_Lives() {
  lives_shown = lives;
  shield1_frame_shown = shield1.curr_frame;
  shield2_frame_shown = shield2.curr_frame;
  if (lives != 0) {
    Animate_BOB(&shield1);
    Animate_BOB(&shield2);
  }
}

// shield1 stands for five spare ships, shield2 for one, in a row leftwards
// from the right edge.
void Draw_Lives_At() {
  const int full = lives_shown / 5, rest = lives_shown % 5;
  int x = width - 16;
  for (int i = 0; i < full; ++i, x -= 16) Draw_BOB_Frame_XY(&shield1, shield1_frame_shown, lpddsback, x, 56);
  for (int i = 0; i < rest; ++i, x -= 16) Draw_BOB_Frame_XY(&shield2, shield2_frame_shown, lpddsback, x, 56);
}

void Draw_Lives() {
  Step_Lives();
  Draw_Lives_At();
}
