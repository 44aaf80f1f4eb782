// What the screen shows: the last picture handed to the host, so that a
// present of the very same picture (size, pixels and palette) costs a
// comparison instead of a conversion and an upload. The title screen flips
// the same still picture at every refresh; a game changes its picture at
// every frame, and the comparison stops at the first row that differs.
//
// Every surface carries a content id, renewed before any write to its pixels
// and swapped along with them by a flip; the screen remembers the id of what
// it shows. The pixels with that id are found without copying: in the
// presented surface itself (only the palette changed), in the back buffer
// (which holds the previous picture after a flip), or in a copy taken just
// before the surface on screen was drawn on in place (the about screen draws
// straight onto the visible surface). When none holds them, the present is
// not skipped.
#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/platform_internal.h"

namespace {

struct Shown {
  int valid;  // a picture was shown since the last mode change
  int width, height;
  uint64_t content;
  PALETTE_ENTRY palette[256];
  // The picture kept aside, and the content id its pixels equal (0: none).
  std::vector<uint8_t> copy;
  int copy_pitch;
  uint64_t copy_content;
};
Shown shown;
uint64_t last_content;

// Pixels whose content id is the one on screen, or null; *pitch set.
const uint8_t* Shown_Pixels(const SURFACE* presented, int* pitch) {
  SURFACE* visible = Display_Visible_Surface();
  const SURFACE* holders[3] = {presented, visible, visible ? visible->back : nullptr};
  for (const SURFACE* s : holders)
    if (s && s->content == shown.content && s->width == shown.width && s->height == shown.height) {
      *pitch = s->pitch;
      return s->pixels;
    }
  if (shown.copy_content == shown.content) {
    *pitch = shown.copy_pitch;
    return shown.copy.data();
  }
  return nullptr;
}

int Rows_Equal(const uint8_t* a, int a_pitch, const uint8_t* b, int b_pitch, int width, int height) {
  for (int y = 0; y < height; ++y)
    if (std::memcmp(a + static_cast<size_t>(y) * a_pitch, b + static_cast<size_t>(y) * b_pitch, width) != 0)
      return 0;
  return 1;
}

// Nonzero when the screen already shows `s` through `palette`.
int Already_Shown(const SURFACE* s, const PALETTE_ENTRY* palette) {
  // A surface being drawn on may change under the comparison: always shown.
  if (!shown.valid || s->locked || s->dc_out) return 0;
  if (s->width != shown.width || s->height != shown.height) return 0;
  if (std::memcmp(palette, shown.palette, sizeof shown.palette) != 0) return 0;
  if (s->content == shown.content) return 1;
  int pitch = 0;
  const uint8_t* on_screen = Shown_Pixels(s, &pitch);
  if (!on_screen || !Rows_Equal(s->pixels, s->pitch, on_screen, pitch, s->width, s->height)) return 0;
  // Both hold the picture on screen; remember the one presented, whose
  // partner is the one drawn on next. The copy still equals it too.
  if (on_screen == shown.copy.data()) shown.copy_content = s->content;
  shown.content = s->content;
  return 1;
}

}  // namespace

void Shown_Present(SURFACE* surface, const uint8_t* pixels, int pitch, const PALETTE_ENTRY* palette) {
  // Messages drawn over the picture: shown, and what follows them too.
  if (pixels != surface->pixels) {
    Host_Present(pixels, surface->width, surface->height, pitch, palette);
    shown.valid = 0;
    return;
  }
  if (Already_Shown(surface, palette)) {
    Host_Present_Unchanged();
    return;
  }
  Host_Present(surface->pixels, surface->width, surface->height, surface->pitch, palette);
  // What a locked surface shows may change before the next look.
  shown.valid = !surface->locked && !surface->dc_out;
  shown.width = surface->width;
  shown.height = surface->height;
  shown.content = surface->content;
  std::memcpy(shown.palette, palette, sizeof shown.palette);
}

void Shown_Before_Write(SURFACE* surface) {
  if (shown.valid && surface->content == shown.content && shown.copy_content != shown.content) {
    const size_t bytes = static_cast<size_t>(surface->pitch) * surface->height;
    if (shown.copy.size() < bytes) shown.copy.resize(bytes);
    std::memcpy(shown.copy.data(), surface->pixels, bytes);
    shown.copy_pitch = surface->pitch;
    shown.copy_content = shown.content;
  }
  surface->content = ++last_content;
}

void Shown_Forget() {
  shown.valid = 0;
}

void Shown_Reserve(int pitch, int height) {
  const size_t bytes = static_cast<size_t>(pitch) * height;
  if (shown.copy.size() < bytes) shown.copy.resize(bytes);
}
