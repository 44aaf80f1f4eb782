// Full-screen transitions: palette fades act on whatever is shown; the line
// and dissolve effects paint index 0 into the caller's locked buffer.
#include "engine/display/transitions.h"

#include <cstdlib>

#include "engine/display/display_device.h"
#include "engine/display/frame_clock.h"
#include "engine/display/palette.h"
#include "engine/display/primitives.h"

namespace {

// 12 ms between the steps of every paced effect.
constexpr uint32_t kStepMs = 12;

void Pace_Step() {
  Start_Clock();
  Wait_Clock(kStepMs);
}

// One fade step: the working copy changed entry by entry, shown, then paced.
template <typename Change>
void Fade_Step(int first_entry, Change change) {
  PALETTE_ENTRY work_palette[256];
  Save_Palette(work_palette);
  for (int index = first_entry; index < 256; index++) change(work_palette[index]);
  Set_Palette(work_palette);
  Pace_Step();
}

uint8_t Shift(uint8_t channel, int by) {
  const int shifted = channel + by;
  return static_cast<uint8_t>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
}

// The four tints: 64 paced steps over every entry, each channel rising or
// dropping by its own amount and held within 0..255.
void Tint(int red, int green, int blue) {
  for (int step = 0; step < 64; step++) {
    Fade_Step(0, [=](PALETTE_ENTRY& entry) {
      entry.peRed = Shift(entry.peRed, red);
      entry.peGreen = Shift(entry.peGreen, green);
      entry.peBlue = Shift(entry.peBlue, blue);
    });
  }
}

// One step of a swipe: column i and the one after it from the left, and
// their mirrors from the right, in that order (rows likewise from the top
// and the bottom).
void Close_Columns(int i, int width, int height, unsigned char* vbuffer, int lpitch) {
  VLine(0, height - 1, width - 1 - i, 0, vbuffer, lpitch);
  VLine(0, height - 1, i, 0, vbuffer, lpitch);
  VLine(0, height - 1, width - 2 - i, 0, vbuffer, lpitch);
  VLine(0, height - 1, i + 1, 0, vbuffer, lpitch);
}

void Close_Rows(int i, int width, int height, unsigned char* vbuffer, int lpitch) {
  HLine(0, width - 1, height - 1 - i, 0, vbuffer, lpitch);
  HLine(0, width - 1, i, 0, vbuffer, lpitch);
  HLine(0, width - 1, height - 2 - i, 0, vbuffer, lpitch);
  HLine(0, width - 1, i + 1, 0, vbuffer, lpitch);
}

}  // namespace

void Screen_Transitions(int effect, unsigned char* vbuffer, int lpitch) {
  const int width = screen_width, height = screen_height;
  switch (effect) {
    case SCREEN_DARKNESS:
      // Entry 0 is left as it is; 80 steps of 3 leave a channel above 244
      // short of black.
      for (int step = 0; step < 80; step++) {
        Fade_Step(1, [](PALETTE_ENTRY& entry) {
          uint8_t* channels[3] = {&entry.peRed, &entry.peGreen, &entry.peBlue};
          for (uint8_t* channel : channels) *channel = *channel <= 4 ? 0 : static_cast<uint8_t>(*channel - 3);
        });
      }
      break;
    case SCREEN_WHITENESS:
      Tint(4, 4, 4);
      break;
    case SCREEN_BLUENESS:
      Tint(-4, -4, 6);
      break;
    case SCREEN_REDNESS:
      Tint(6, -4, -4);
      break;
    case SCREEN_GREENNESS:
      Tint(-4, 6, -4);
      break;
    case SCREEN_SWIPE_X:
      // Two columns from each side per step.
      for (int index = 0; index < width / 2; index += 2) {
        Pace_Step();
        Close_Columns(index, width, height, vbuffer, lpitch);
      }
      break;
    case SCREEN_SWIPE_Y:
      for (int index = 0; index < height / 2; index += 2) {
        Pace_Step();
        Close_Rows(index, width, height, vbuffer, lpitch);
      }
      break;
    case SCREEN_SCRUNCH:
      // Rows are taken modulo half the height; a screen without a half has
      // no rows to take.
      if (height / 2 == 0) break;
      for (int index = 0; index < width / 2; index += 2) {
        Pace_Step();
        Close_Rows(index % (height / 2), width, height, vbuffer, lpitch);
        Close_Columns(index, width, height, vbuffer, lpitch);
      }
      break;
    case SCREEN_DISOLVE:
      if (width < 1 || height < 1) break;
      for (long pixel = 0; pixel <= static_cast<long>(width) * height * 4; pixel++) {
        int x = rand() % width;
        int y = rand() % height;
        Draw_Pixel(x, y, 0, vbuffer, lpitch);
      }
      break;
    default:
      break;
  }
}
