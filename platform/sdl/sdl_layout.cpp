// The picture's place in the window. Whole factors keep pixels sharp; only a
// mode larger than the window is shrunk (and then filtered by the caller).
#include "platform/sdl/sdl_layout.h"

#include <algorithm>

PICTURE_LAYOUT Layout_Picture(int drawable_width, int drawable_height, int mode_width, int mode_height) {
  PICTURE_LAYOUT layout{0, 0, 0, 0, 0, 0};
  if (drawable_width <= 0 || drawable_height <= 0 || mode_width <= 0 || mode_height <= 0) return layout;
  layout.factor = std::min(drawable_width / mode_width, drawable_height / mode_height);
  if (layout.factor >= 1) {
    layout.width = mode_width * layout.factor;
    layout.height = mode_height * layout.factor;
  } else if (static_cast<long long>(drawable_width) * mode_height <=
             static_cast<long long>(drawable_height) * mode_width) {
    // Narrower than the mode's aspect: the width decides.
    layout.width = drawable_width;
    layout.height = static_cast<int>(static_cast<long long>(mode_height) * drawable_width / mode_width);
  } else {
    layout.height = drawable_height;
    layout.width = static_cast<int>(static_cast<long long>(mode_width) * drawable_height / mode_height);
  }
  layout.x = (drawable_width - layout.width) / 2;
  layout.y = (drawable_height - layout.height) / 2;
  layout.covers = layout.width == drawable_width && layout.height == drawable_height;
  return layout;
}
