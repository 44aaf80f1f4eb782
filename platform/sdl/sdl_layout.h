// Where the picture goes in the window: one rule for full screen and a
// window alike, a pure function of the sizes so a table can test it.
#pragma once

struct PICTURE_LAYOUT {
  int x, y, width, height;  // destination rectangle in drawable pixels
  int factor;               // whole scale factor, 0 when the mode is shrunk to fit
  int covers;               // nonzero when the picture fills the whole drawable (nothing to clear)
};

// The mode (mode_width x mode_height, both > 0) laid out in a drawable of
// drawable_width x drawable_height pixels (the window's real size in pixels,
// HiDPI included): scaled by the largest whole factor that fits, centred,
// the rest black; a mode larger than the drawable is shrunk to fit with its
// aspect kept (factor 0). An empty drawable gives an empty rectangle.
PICTURE_LAYOUT Layout_Picture(int drawable_width, int drawable_height, int mode_width, int mode_height);
