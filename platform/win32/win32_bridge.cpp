#include "platform/win32/win32_bridge.h"

#include "platform/display.h"
#include "platform/host.h"
#include "platform/platform_internal.h"
#include "platform/sound.h"

void Win_Mix(int16_t* out, int frames, int rate) {
  Sound_Mix(out, frames, rate);
}

int Win_Shown_Picture(const uint8_t** pixels, int* width, int* height, int* pitch, uint8_t rgb[768]) {
  const SURFACE* s = Display_Visible_Surface();
  if (!s || !s->pixels || s->width <= 0 || s->height <= 0) return 0;
  const PALETTE_ENTRY* palette = Display_Shown_Palette();
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = palette[i].peRed;
    rgb[3 * i + 1] = palette[i].peGreen;
    rgb[3 * i + 2] = palette[i].peBlue;
  }
  *pixels = s->pixels;
  *width = s->width;
  *height = s->height;
  *pitch = s->pitch;
  return 1;
}

void Win_Desktop_Mode_For_Screen(int screen_width, int screen_height, int* width, int* height) {
  Display_Desktop_Mode_For_Screen(screen_width, screen_height, width, height);
}

void Win_Save_Scores() {
  // The game's keeping function counts a game still running, as after Esc,
  // and saves the best scores and the settings.
  Platform_On_Display_Lost();
}

void Platform_Catch_End_Signals() {
  Win_Catch_End_Signals();
}

int Platform_End_Signal_Pending() {
  return Win_End_Pending();
}

void Platform_Hold_End_Signals() {
  Win_Hold_End_Signals();
}

void Platform_Release_End_Signals() {
  Win_Release_End_Signals();
}
