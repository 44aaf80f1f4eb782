// The one 256-colour palette that every artwork file carries, and the mapping
// of rendered colours onto it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/raster.h"

namespace art {

// Indices that the game draws with directly.
enum : int {
  kTransparent = 0,    // black; never used inside a sprite
  kWhite = 255,        // stars, radar frame
  kBulletFirst = 207,  // bullet colour cycle 207..219
  kBulletLast = 219,
  kRadarBig = 46,
  kRadarMedium = 169,
  kRadarSmall = 134,
  kAmber = 109,  // the ship on the radar, middle energy
  kEnergyFull = 184,
  kEnergyLow = 41,
};

struct Palette_Entry {
  uint8_t r, g, b;
};

struct Ramp_Info {
  std::string name;
  std::vector<int> indices;
};

struct Palette {
  Palette_Entry c[256];
  std::vector<Ramp_Info> ramps;  // for the report and the contact sheet
};

const Palette& Game_Palette();

// An 8-bit picture in palette indices, top row first.
struct Indexed {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

// Maps a rendered image onto the palette. A pixel whose coverage is below
// `alpha_cut` becomes index 0; every other pixel takes the nearest colour of
// indices 1..255 (perceptual distance), so dark pixels inside a sprite stay
// opaque.
Indexed Quantize(const Image& im, float alpha_cut = 0.3f);
// Nearest palette index (1..255) to an sRGB colour.
int Nearest_Index(int r, int g, int b);

}  // namespace art
