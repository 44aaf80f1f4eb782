/*
 * Converts colours, reduces canvases to images, measures shapes and makes seeded noise for drawing
 * sprites. Colours enter through Srgb, are painted as premultiplied linear samples on a Canvas,
 * and leave through Downsample as an Image that the two blits can place in a larger one. The noise
 * functions hash integer lattice corners with Hash01 and blend them by Quintic. No function keeps
 * state between calls; the generator's state lives in the caller's Rng, so the order of draws
 * decides the numbers.
 */
#include "assets/raster.h"

#include <algorithm>

namespace art {

float Srgb_To_Linear(float v) {
  v = Clamp01(v);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float Linear_To_Srgb(float v) {
  v = Clamp01(v);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
}

int Linear_To_Byte(float v) {
  return (int)std::lround(Linear_To_Srgb(v) * 255.f);
}

Rgb Srgb(int r, int g, int b) {
  return {Srgb_To_Linear(r / 255.f), Srgb_To_Linear(g / 255.f), Srgb_To_Linear(b / 255.f)};
}

Rgb Gradient(const std::vector<Rgb>& stops, float t) {
  if (stops.size() == 1) return stops[0];
  t = Clamp01(t) * (stops.size() - 1);
  // With 3 stops, t = 0.75 becomes 1.5, so i = 1 and the result lies halfway between stops 1 and
  // 2.
  size_t i = (size_t)t;
  // t = 1 lands exactly on the last stop, where stops[i + 1] would be past the end.
  if (i >= stops.size() - 1) return stops.back();
  return Mix(stops[i], stops[i + 1], t - i);
}

Canvas Make_Canvas(int w, int h, int ss) {
  Canvas c;
  c.w = w;
  c.h = h;
  c.ss = ss;
  c.px.assign((size_t)w * ss * h * ss, Rgba{0, 0, 0, 0});
  return c;
}

Image Make_Image(int w, int h) {
  Image im;
  im.w = w;
  im.h = h;
  im.px.assign((size_t)w * h, Rgba{0, 0, 0, 0});
  return im;
}

// Averages each ss x ss block with equal weight, which is right without dividing by alpha because
// the samples are premultiplied: with ss = 2, one opaque sample of four gives alpha 0.25.
Image Downsample(const Canvas& c) {
  Image im = Make_Image(c.w, c.h);
  int W = c.w * c.ss;
  float k = 1.f / (c.ss * c.ss);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      Rgba s{0, 0, 0, 0};
      for (int j = 0; j < c.ss; ++j)
        for (int i = 0; i < c.ss; ++i) {
          const Rgba& p = c.px[(size_t)(y * c.ss + j) * W + x * c.ss + i];
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
          s.a += std::min(p.a, 1.f);
        }
      im.px[(size_t)y * c.w + x] = {s.r * k, s.g * k, s.b * k, s.a * k};
    }
  return im;
}

void Blit(Image& dst, const Image& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      int X = x + i, Y = y + j;
      if (X < 0 || Y < 0 || X >= dst.w || Y >= dst.h) continue;
      dst.px[(size_t)Y * dst.w + X] = src.px[(size_t)j * src.w + i];
    }
}

void Blit_Over(Image& dst, const Image& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      int X = x + i, Y = y + j;
      if (X < 0 || Y < 0 || X >= dst.w || Y >= dst.h) continue;
      Rgba& d = dst.px[(size_t)Y * dst.w + X];
      d = Over(src.px[(size_t)j * src.w + i], d);
    }
}

float Segment_Distance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float l2 = dx * dx + dy * dy;
  // Projects onto the line and clamps to the ends; a segment of zero length falls back to the
  // distance from a.
  float t = l2 > 0.f ? Clamp01(((px - ax) * dx + (py - ay) * dy) / l2) : 0.f;
  float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

float Polygon_Sdf(const std::vector<Pt>& poly, float x, float y) {
  float dmin = 1e30f;
  bool inside = false;
  size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    dmin = std::min(dmin, Segment_Distance(x, y, a.x, a.y, b.x, b.y));
    // Even-odd test with a ray towards larger x. The half-open comparison counts a shared vertex
    // once and skips horizontal edges, so the division never sees b.y == a.y.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? dmin : -dmin;
}

Rgba Soft_Disc(float x, float y, float cx, float cy, float r, float soft, Rgb c, float a) {
  float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  float k = 1.f - Smoothstep(r - soft, r + soft, d);
  return Premul(c, a * k);
}

uint32_t Hash_U32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

uint32_t Hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = Hash_U32((uint32_t)x * 0x8da6b343U ^ seed);
  h = Hash_U32(h ^ ((uint32_t)y * 0xd8163841U));
  h = Hash_U32(h ^ ((uint32_t)z * 0xcb1ab31fU));
  return h;
}

float Hash01(int x, int y, int z, uint32_t seed) {
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return (Hash3(x, y, z, seed) >> 8) * (1.f / 16777216.f);
}

static float Quintic(float t) {
  return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}

float Value_Noise(float x, float y, float z, uint32_t seed) {
  // floor rather than a cast, so -0.25 falls in cell -1 at fraction 0.75.
  int xi = (int)std::floor(x), yi = (int)std::floor(y), zi = (int)std::floor(z);
  float fx = Quintic(x - xi), fy = Quintic(y - yi), fz = Quintic(z - zi);
  float v[2][2][2];
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) v[k][j][i] = Hash01(xi + i, yi + j, zi + k, seed);
  float a = Mixf(Mixf(v[0][0][0], v[0][0][1], fx), Mixf(v[0][1][0], v[0][1][1], fx), fy);
  float b = Mixf(Mixf(v[1][0][0], v[1][0][1], fx), Mixf(v[1][1][0], v[1][1][1], fx), fy);
  return Mixf(a, b, fz);
}

float Fbm(float x, float y, float z, int octaves, uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Value_Noise(x, y, z, seed + 977u * o);
    norm += amp;
    amp *= 0.5f;
    // turn each octave so the lattice of the value noise does not line up
    float nx = (x * 0.8f - y * 0.6f) * 2.03f, ny = (x * 0.6f + y * 0.8f) * 2.03f;
    x = nx;
    y = ny;
    z *= 2.03f;
  }
  // Dividing by the summed weights, 0.9375 for 4 octaves, restores the 0..1 range; octaves must be
  // at least 1.
  return sum / norm;
}

float Periodic_Noise(float x, float y, int period, uint32_t seed) {
  int xi = (int)std::floor(x), yi = (int)std::floor(y);
  float fx = Quintic(x - xi), fy = Quintic(y - yi);
  auto h = [&](int i, int j) {
    // The second modulo brings negative cells into range: with period 8, i = -1 gives 7.
    int w = ((i % period) + period) % period;
    return Hash01(w, j, 0, seed);
  };
  return Mixf(Mixf(h(xi, yi), h(xi + 1, yi), fx), Mixf(h(xi, yi + 1), h(xi + 1, yi + 1), fx), fy);
}

uint32_t Next_U32(Rng& r) {
  uint64_t z = (r.s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return (uint32_t)(z >> 32);
}

float Uniform(Rng& r, float lo, float hi) {
  return lo + (hi - lo) * ((Next_U32(r) >> 8) * (1.f / 16777216.f));
}

}  // namespace art
