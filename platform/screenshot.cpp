// Screenshots, the same on every host: the picture and its name are made
// here; where it goes is the host's (Host_Save_Picture).
#include "platform/screenshot.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/host.h"
#include "platform/platform_internal.h"

namespace {
std::vector<uint8_t> rgb;  // grown to the largest picture taken
}  // namespace

const uint8_t* Screenshot_Picture(int* width, int* height) {
  const SURFACE* s = Display_Visible_Surface();
  if (!s || !s->pixels || s->width <= 0 || s->height <= 0) return nullptr;
  const PALETTE_ENTRY* palette = Display_Shown_Palette();
  rgb.resize(static_cast<size_t>(s->width) * s->height * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < s->height; ++y) {
    const uint8_t* line = s->pixels + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->width; ++x) {
      const PALETTE_ENTRY& e = palette[line[x]];
      *out++ = e.peRed;
      *out++ = e.peGreen;
      *out++ = e.peBlue;
    }
  }
  *width = s->width;
  *height = s->height;
  return rgb.data();
}

int Screenshot_Save(char* where, size_t capacity) {
  int width = 0, height = 0;
  const uint8_t* picture = Screenshot_Picture(&width, &height);
  if (!picture || !where || !capacity) return 1;
  // The game's own thread is the only one that asks the time of day.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char stamp[32];
  if (!local || !std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", local)) return 1;
  for (int n = 1; n < 100; ++n) {
    char name[64];
    if (n > 1)
      std::snprintf(name, sizeof name, "vortrel-%s-%d.png", stamp, n);
    else
      std::snprintf(name, sizeof name, "vortrel-%s.png", stamp);
    const int result = Host_Save_Picture(name, picture, width, height, where, capacity);
    if (result == HOST_PICTURE_SAVED) return 0;
    if (result != HOST_PICTURE_NAME_TAKEN) return 1;  // anything but a taken name is final
  }
  return 1;
}
