// Raw drawing is handed only a pointer and a pitch. After a mode change the
// back buffer is the size of the new mode, not screen_width x screen_height,
// so the locked surfaces themselves say how far a pointer may go.
#include "engine/sprites/locked_area.h"

#include <cstdint>

#include "engine/display/display_device.h"

namespace {

bool Inside_Surface(const unsigned char* buffer, int lpitch, const unsigned char* base, SURFACE* surface,
                    int* width, int* height) {
  if (base == nullptr || surface == nullptr) return false;
  int surface_width = 0, surface_height = 0, pitch = 0;
  Surface_Get_Size(surface, &surface_width, &surface_height, &pitch);
  if (pitch <= 0 || lpitch != pitch) return false;
  uintptr_t start = reinterpret_cast<uintptr_t>(base);
  uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
  uintptr_t bytes = static_cast<uintptr_t>(pitch) * static_cast<uintptr_t>(surface_height);
  if (at < start || at - start >= bytes) return false;
  int row = static_cast<int>((at - start) / pitch);
  int column = static_cast<int>((at - start) % pitch);
  *width = column < surface_width ? surface_width - column : 0;
  *height = surface_height - row;
  return true;
}

}  // namespace

void Locked_Area_Size(const unsigned char* buffer, int lpitch, int* width, int* height) {
  if (Inside_Surface(buffer, lpitch, back_buffer, lpddsback, width, height)) return;
  if (Inside_Surface(buffer, lpitch, primary_buffer, lpddsprimary, width, height)) return;
  *width = screen_width;
  *height = screen_height;
}
