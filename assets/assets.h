// The generated files of the game's data folder and the models they are
// rendered from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/palette.h"
#include "assets/raster.h"

namespace art {

// One BMP file. Sheets record their grid; whole pictures have frames 0.
struct Art_File {
  std::string name;
  Indexed img;
  int cell_w = 0, cell_h = 0, frames = 0, columns = 0;
};

struct Sound_File {
  std::string name;
  std::vector<uint8_t> samples;  // 8-bit unsigned, 11025 Hz, mono
};

// Runs job(0) .. job(count - 1) on up to 16 threads. Each job must write only
// its own results, so what is made does not depend on the thread count.
void Parallel_For(int count, const std::function<void(int)>& job);

// Lays frames out row by row in a grid of `columns`, then maps the sheet onto
// the palette.
Art_File Make_Sheet(const std::string& name, int cell_w, int cell_h, int frames, int columns,
                    const std::function<Image(int)>& frame, float alpha_cut = 0.3f);

// Models shared by the sheets and the pictures. A model is sampled once into
// a map over its own coordinates (height, normal, colour); every turned frame
// is then drawn from that map with the light fixed in the screen's upper left.
struct Texel {
  float mask, nx, ny, r, g, b, spec, gloss, gr, gg, gb;
};
struct Model_Map {
  int n = 0;        // texels per side
  float ext = 0;    // the map covers [-ext, ext] in model units on both axes
  float scale = 1;  // pixels per model unit
  bool ship = false;
  std::vector<Texel> t;
};
// The ship: nose 16.5 units ahead of the centre; `scale` pixels per unit.
Model_Map Ship_Map(float scale, int ss);
// Rock class 0 big, 1 medium, 2 small; `scale` 1 is the in-game size.
Model_Map Rock_Map(int cls, float scale, int ss);
// The model centred in a size x size image, turned `angle` radians clockwise
// (the ship's nose starts pointing up).
Image Render_Model(const Model_Map& m, int size, float angle, int ss);
// Fire colour for a temperature: 0 dark smoke ... 1 white-hot.
Rgb Fire(float t);

std::vector<Art_File> Make_Sheets();    // the 13 sprite sheets, in load order
std::vector<Art_File> Make_Pictures();  // digits, energy bars, ranks, dead, title, about
std::vector<Sound_File> Make_Sounds();

// The contact sheet: every sheet enlarged and labelled on a dark background,
// plus mock-ups of the game's screens built from the same files.
struct Rgb_Picture;
Rgb_Picture Make_Contact_Sheet(const std::vector<Art_File>& files);

}  // namespace art
