// Full-screen transitions: five palette fades and four effects that paint a
// locked buffer black with lines or random pixels. Effects outside 0..8 do
// nothing.
#pragma once

enum {
  SCREEN_DARKNESS = 0,
  SCREEN_WHITENESS = 1,
  SCREEN_SWIPE_X = 2,
  SCREEN_SWIPE_Y = 3,
  SCREEN_DISOLVE = 4,
  SCREEN_SCRUNCH = 5,
  SCREEN_BLUENESS = 6,
  SCREEN_REDNESS = 7,
  SCREEN_GREENNESS = 8,
};

void Screen_Transitions(int effect, unsigned char* vbuffer, int lpitch);
