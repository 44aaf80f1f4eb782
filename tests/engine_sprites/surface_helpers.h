// Reading and writing surface pixels in tests, through the platform's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace surface_helpers {

// The surface's pixels, width bytes per row without the pitch's padding.
inline std::vector<uint8_t> Read_Pixels(SURFACE* surface, int* width_out = nullptr) {
  SURFACE_DESC desc{};
  std::vector<uint8_t> pixels;
  if (Surface_Lock(surface, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return pixels;
  for (int y = 0; y < desc.height; ++y)
    pixels.insert(pixels.end(), desc.surface + y * desc.pitch, desc.surface + y * desc.pitch + desc.width);
  Surface_Unlock(surface, desc.surface);
  if (width_out) *width_out = desc.width;
  return pixels;
}

inline int Pixel(SURFACE* surface, int x, int y) {
  SURFACE_DESC desc{};
  if (Surface_Lock(surface, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return -1;
  int value = desc.surface[y * desc.pitch + x];
  Surface_Unlock(surface, desc.surface);
  return value;
}

// Every byte of the locked block, padding included.
inline std::vector<uint8_t> Read_Block(SURFACE* surface, int* pitch_out = nullptr) {
  SURFACE_DESC desc{};
  std::vector<uint8_t> block;
  if (Surface_Lock(surface, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return block;
  block.assign(desc.surface, desc.surface + desc.pitch * desc.height);
  Surface_Unlock(surface, desc.surface);
  if (pitch_out) *pitch_out = desc.pitch;
  return block;
}

}  // namespace surface_helpers
