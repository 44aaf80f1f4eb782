// What the screen shows: the content id of the last picture handed to the
// host and its palette, so that a present of the very same picture costs
// nothing (the host is not called). The layer that draws says what changed:
// every surface carries a content id, renewed before any write to its
// pixels (locks, blits, fills, device contexts) and swapped along with them
// by a flip; pixels are never compared. A screen that stays still simply
// does not draw, and so presents nothing.
#include <cstring>

#include "platform/host.h"
#include "platform/platform_internal.h"

namespace {

struct Shown {
  int valid;  // a picture was shown since the last mode change
  int width, height;
  uint64_t content;
  PALETTE_ENTRY palette[256];
};
Shown shown;
uint64_t last_content;

// Nonzero when the screen already shows `s` through `palette`.
int Already_Shown(const SURFACE* s, const PALETTE_ENTRY* palette) {
  // A surface being drawn on may change under the present: always shown.
  if (!shown.valid || s->locked || s->dc_out) return 0;
  if (s->width != shown.width || s->height != shown.height || s->content != shown.content) return 0;
  return std::memcmp(palette, shown.palette, sizeof shown.palette) == 0;
}

}  // namespace

void Shown_Present(SURFACE* surface, const uint8_t* pixels, int pitch, const PALETTE_ENTRY* palette) {
  // Messages drawn over the picture: shown, and what follows them too.
  if (pixels != surface->pixels) {
    Host_Present(pixels, surface->width, surface->height, pitch, palette);
    shown.valid = 0;
    return;
  }
  if (Already_Shown(surface, palette)) return;
  Host_Present(surface->pixels, surface->width, surface->height, surface->pitch, palette);
  // What a locked surface shows may change before the next look.
  shown.valid = !surface->locked && !surface->dc_out;
  shown.width = surface->width;
  shown.height = surface->height;
  shown.content = surface->content;
  std::memcpy(shown.palette, palette, sizeof shown.palette);
}

void Shown_Before_Write(SURFACE* surface) {
  surface->content = ++last_content;
}

void Shown_Forget() {
  shown.valid = 0;
}
