// A stroke font defined here in code: each glyph is a few polylines on a grid
// 6 units tall (0 top, 6 baseline), drawn as round-capped strokes. Text is
// turned into segments, then into a distance field on a canvas, from which a
// style paints fills, bevels, outlines and glows.
#pragma once

#include <string>
#include <vector>

#include "assets/raster.h"

namespace art {

struct Seg {
  float x0, y0, x1, y1;
};

struct Text_Style {
  float unit = 2.f;      // pixels per grid unit; caps are 6 units tall
  float spacing = 1.2f;  // units between glyphs
  float slant = 0.f;     // x shift per unit of height above the baseline
  float x_scale = 1.f;   // horizontal stretch of the glyphs
};

// Width in pixels of `text` laid out in `st` (stroke thickness not included).
float Text_Width(const std::string& text, const Text_Style& st);
// Segments of `text` with its top-left grid corner at (x, y).
std::vector<Seg> Text_Segments(const std::string& text, float x, float y, const Text_Style& st);

// Distance from each canvas sample to the nearest segment, up to `reach`
// pixels (further samples read `reach`).
struct Dist_Field {
  int ox = 0, oy = 0, W = 0, H = 0, ss = 1;  // sample region covered
  float reach = 0;
  std::vector<float> d;
  float At(float x, float y) const;  // output-pixel coordinates
  // x0..y1: bounding box of the segments grown by `reach`, in output pixels
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Dist_Field Make_Dist_Field(const Canvas& c, const std::vector<Seg>& segs, float reach);

// Paints text strokes of half-width `half` with a vertical fill gradient from
// `top` to `bottom` between y_top and y_bottom, a bevel lit from the upper
// left, an outline of width `outline` in `edge`, and an optional glow.
struct Stroke_Look {
  float half = 1.f;
  std::vector<Rgb> fill;  // gradient stops, top to bottom
  float y_top = 0, y_bottom = 1;
  float bevel = 0.f;  // 0 flat, 1 strong
  float outline = 0.f;
  Rgb edge{0, 0, 0};
  float glow = 0.f;  // glow radius in pixels
  Rgb glow_colour{0, 0, 0};
  float glow_strength = 0.f;
  float shine = 0.f;  // specular strength
};
void Paint_Strokes(Canvas& c, const std::vector<Seg>& segs, const Stroke_Look& look);

}  // namespace art
