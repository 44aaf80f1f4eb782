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

// Runs one effect to its end, paced at 12 ms per step. The fades (darkness
// over 80 steps, leaving entry 0 alone; the four tints over 64) change only the
// palette, and `vbuffer` may be null for them; the swipes, scrunch and
// dissolve paint index 0 into `vbuffer`, a locked buffer of screen_width x
// screen_height with pitch `lpitch`. The dissolve draws 4 x width x height + 1
// random pixels unpaced. The game does not use them.
void Screen_Transitions(int effect, unsigned char* vbuffer, int lpitch);
