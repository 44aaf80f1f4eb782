// Rendering helpers of the asset generator: linear-light colours, supersampled
// canvases, deterministic noise and random numbers. Everything here is plain
// arithmetic so the same build writes the same bytes on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) {
  return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Mixf(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float Smoothstep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

// Linear-light colour.
struct Rgb {
  float r, g, b;
};
// Premultiplied linear colour with coverage.
struct Rgba {
  float r, g, b, a;
};

float Srgb_To_Linear(float v);  // 0..1 both sides
float Linear_To_Srgb(float v);
// A linear-light channel as an sRGB byte value, 0..255.
int Linear_To_Byte(float v);
// A colour given as sRGB bytes, in linear light.
Rgb Srgb(int r, int g, int b);
inline Rgb Mix(Rgb a, Rgb b, float t) {
  return {Mixf(a.r, b.r, t), Mixf(a.g, b.g, t), Mixf(a.b, b.b, t)};
}
inline Rgb Scale(Rgb c, float k) {
  return {c.r * k, c.g * k, c.b * k};
}
inline Rgb Add(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgba Premul(Rgb c, float a) {
  return {c.r * a, c.g * a, c.b * a, a};
}
inline Rgba Over(Rgba top, Rgba bottom) {
  float k = 1.f - top.a;
  return {top.r + bottom.r * k, top.g + bottom.g * k, top.b + bottom.b * k, top.a + bottom.a * k};
}
// Multi-stop gradient over t in 0..1; stops are evenly spaced.
Rgb Gradient(const std::vector<Rgb>& stops, float t);

// A supersampled drawing surface: (w * ss) x (h * ss) samples. Drawing
// coordinates are in output pixels; sample (i, j) sits at ((i + 0.5) / ss, ...).
struct Canvas {
  int w = 0, h = 0, ss = 1;
  std::vector<Rgba> px;
};
Canvas Make_Canvas(int w, int h, int ss);

// Composites fn(x, y) over every sample whose centre lies in the output-pixel
// rectangle [x0, x1) x [y0, y1).
template <class F>
void Paint_Rect(Canvas& c, float x0, float y0, float x1, float y1, F fn) {
  int W = c.w * c.ss, H = c.h * c.ss;
  int i0 = (int)std::floor(x0 * c.ss), i1 = (int)std::ceil(x1 * c.ss);
  int j0 = (int)std::floor(y0 * c.ss), j1 = (int)std::ceil(y1 * c.ss);
  if (i0 < 0) i0 = 0;
  if (j0 < 0) j0 = 0;
  if (i1 > W) i1 = W;
  if (j1 > H) j1 = H;
  float inv = 1.f / c.ss;
  for (int j = j0; j < j1; ++j) {
    float y = (j + 0.5f) * inv;
    for (int i = i0; i < i1; ++i) {
      float x = (i + 0.5f) * inv;
      Rgba s = fn(x, y);
      if (s.a <= 0.f && s.r <= 0.f && s.g <= 0.f && s.b <= 0.f) continue;
      Rgba& d = c.px[(size_t)j * W + i];
      d = Over(s, d);
    }
  }
}
template <class F>
void Paint(Canvas& c, F fn) {
  Paint_Rect(c, 0.f, 0.f, (float)c.w, (float)c.h, fn);
}

// Output-resolution premultiplied image.
struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;
};
Image Make_Image(int w, int h);
Image Downsample(const Canvas& c);
// Copies src into dst at (x, y), replacing.
void Blit(Image& dst, const Image& src, int x, int y);
// Composites src over dst at (x, y).
void Blit_Over(Image& dst, const Image& src, int x, int y);

// Shapes, sampled at one point (the canvas supplies the supersampling).
float Segment_Distance(float px, float py, float ax, float ay, float bx, float by);
struct Pt {
  float x, y;
};
// Signed distance to a closed polygon: positive inside.
float Polygon_Sdf(const std::vector<Pt>& poly, float x, float y);
// Soft disc: a radius r disc with its edge blurred over `soft` pixels.
Rgba Soft_Disc(float x, float y, float cx, float cy, float r, float soft, Rgb c, float a);

// Deterministic hashing and noise.
uint32_t Hash_U32(uint32_t x);
uint32_t Hash3(int x, int y, int z, uint32_t seed);
float Hash01(int x, int y, int z, uint32_t seed);
float Value_Noise(float x, float y, float z, uint32_t seed);       // 0..1, smooth
float Fbm(float x, float y, float z, int octaves, uint32_t seed);  // 0..1
// Noise that wraps around a circle of `period` cells in x (for loops in angle).
float Periodic_Noise(float x, float y, int period, uint32_t seed);

// Fixed-seed generator (splitmix64) so every run draws the same numbers.
struct Rng {
  uint64_t s;
};
uint32_t Next_U32(Rng& r);
float Uniform(Rng& r, float lo, float hi);

}  // namespace art
