// The two lit models: the ship (a shaded metal dart with cockpit and twin
// engines) and the three rock classes (noise-displaced, cratered bodies).
// Both are evaluated in their own coordinates, so a turned frame is the model
// turned, with the light kept fixed in the screen's upper left.
#include <algorithm>
#include <cmath>

#include "assets/assets.h"

namespace art {
namespace {

// Samples two procedural models into texel grids, then turns those grids into rotated, shaded
// images. Ship_Map and Rock_Map hand a surface function to Build_Map, which stores colour, gloss
// and slopes per texel; Render_Model reads them back through Fetch, so one map can serve many
// angles. Heights stay inside Build_Map, and just their slopes go on to the lighting. Rock shapes
// come from seeds fixed by class, so a class gives the same rock each time. Fire stands apart and
// picks a colour from a gradient.
struct Vec3 {
  float x, y, z;
};
Vec3 Normalise(Vec3 v) {
  float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

const Vec3 kLight = Normalise({-0.55f, -0.7f, 0.62f});  // upper left, towards the viewer
const Vec3 kFill = Normalise({0.7f, 0.6f, 0.25f});      // faint blue from lower right
// Half-way vector between the light and a viewer along +z, for highlights. It reads kLight, so it
// has to stay below it: these constants initialise in order of definition.
const Vec3 kHalf = Normalise({kLight.x, kLight.y, kLight.z + 1.f});

// ---- ship -------------------------------------------------------------

struct Ship_Surface {
  bool inside = false;
  float height = 0;
  Rgb albedo{0, 0, 0};
  float spec = 0, gloss = 20;
  Rgb glow{0, 0, 0};
};

const std::vector<Pt>& Hull() {
  static const std::vector<Pt> hull = [] {
    std::vector<Pt> right = {{0.f, -16.5f}, {1.3f, -13.5f}, {2.4f, -9.f}, {3.1f, -4.f},  {3.7f, -0.8f},
                             {8.6f, 4.6f},  {12.6f, 8.4f},  {13.f, 11.f}, {9.6f, 10.6f}, {7.7f, 12.3f},
                             {3.1f, 12.3f}, {2.2f, 10.4f},  {0.f, 11.f}};
    std::vector<Pt> all = right;
    // Mirrors the right side in reverse to close the outline. The first and last points lie on the
    // axis and are skipped, so 13 points gain 11.
    for (int i = (int)right.size() - 2; i >= 1; --i) all.push_back({-right[i].x, right[i].y});
    return all;
  }();
  return hull;
}

// Half-width of the fuselage at y (it narrows to the nose).
float Fuselage_Half(float y) {
  // A width of 0 makes the ax < fw tests in Ship_At fail, which keeps ax / fw from dividing by
  // zero.
  if (y < -16.5f || y > 11.f) return 0.f;
  if (y < -4.f) return 3.1f * std::sqrt((y + 16.5f) / 12.5f);
  return 3.1f;
}

// Layers are applied in order: hull, fuselage and pod heights merge by maximum, the canopy adds
// its bulge on top, and the nozzle replaces height and colour last.
Ship_Surface Ship_At(float x, float y) {
  Ship_Surface s;
  float d = Polygon_Sdf(Hull(), x, y);
  float ax = std::fabs(x);
  // Engine pods: capsules beside the fuselage, nozzles at the tail.
  float pod_dx = ax - 5.3f;
  bool in_pod = std::fabs(pod_dx) < 1.9f && y > 5.f && y < 12.6f;
  bool in_nozzle = std::fabs(pod_dx) < 1.45f - (y - 12.3f) * 0.15f && y >= 12.3f && y < 14.2f;
  // d is positive inside the hull. Pods and nozzles reach past its tail edge, so they count as
  // inside even where d is negative.
  if (d < 0 && !in_pod && !in_nozzle) return s;
  s.inside = true;
  float bevel = Smoothstep(0.f, 2.4f, d);
  float h = bevel * 0.7f;
  float fw = Fuselage_Half(y);
  if (ax < fw) h = std::max(h, 0.5f + 1.3f * std::sqrt(1.f - (ax / fw) * (ax / fw)));
  if (in_pod)
    h = std::max(h, 0.4f + 1.1f * std::sqrt(std::max(0.f, 1.f - (pod_dx / 1.9f) * (pod_dx / 1.9f))));
  // Hull metal, darker towards the wing roots, red wing tips, panel seams.
  Rgb metal = Srgb(196, 206, 222);
  Rgb dark_metal = Srgb(96, 106, 124);
  s.albedo = Mix(metal, dark_metal, Smoothstep(3.f, 9.f, ax) * 0.35f);
  s.spec = 0.55f;
  s.gloss = 26.f;
  if (ax > 9.3f && ax - 9.3f > (y - 6.8f) * 0.2f) s.albedo = Srgb(230, 60, 34);   // wing-tip paint
  if (ax < fw && std::fabs(y - 2.5f) < 0.35f) s.albedo = Scale(s.albedo, 0.55f);  // seam
  if (ax > fw + 0.6f && !in_pod && std::fabs((ax - fw) - (y + 1.5f) * 0.9f) < 0.35f)
    s.albedo = Scale(s.albedo, 0.6f);                                    // wing seam
  if (y > 4.f && y < 9.5f && ax < 0.75f) s.albedo = Srgb(200, 150, 40);  // spine stripe
  if (in_pod) {
    s.albedo = Srgb(140, 148, 166);
    s.spec = 0.5f;
  }
  // Cockpit canopy: glossy dark glass with a bulge.
  float cx = x / 1.75f, cy = (y + 6.6f) / 3.6f;
  float q = cx * cx + cy * cy;
  if (q < 1.f) {
    h += 0.9f * std::sqrt(1.f - q);
    s.albedo = Mix(Srgb(40, 110, 170), Srgb(10, 30, 70), Clamp01(cy * 0.5f + 0.5f));
    s.spec = 1.2f;
    s.gloss = 60.f;
  }
  if (in_nozzle) {
    s.albedo = Srgb(40, 40, 46);
    s.spec = 0.2f;
    float r = std::sqrt(pod_dx * pod_dx * 1.6f + (y - 13.6f) * (y - 13.6f) * 2.f);
    float g = 1.f - Smoothstep(0.2f, 1.2f, r);
    s.glow = Scale(Srgb(255, 170, 70), 1.6f * g);
    h = 0.3f;
  }
  s.height = h;
  return s;
}

// ---- rocks ------------------------------------------------------------

struct Crater {
  float x, y, r, depth;
};

struct Rock_Model {
  float radius = 10;           // scale of the whole rock in pixels
  std::vector<float> amp, ph;  // outline harmonics 2, 3, ...
  std::vector<Pt> corners;     // angular outline (angle, radius), or empty
  float corner_mix = 0;
  std::vector<Crater> craters;
  uint32_t seed = 1;
  Rgb dark, mid, light;
  float bump = 0.15f, bump_freq = 3.f;
};

float Corner_Radius(const Rock_Model& m, float th) {
  size_t n = m.corners.size();
  for (size_t i = 0; i < n; ++i) {
    float a0 = m.corners[i].x, a1 = m.corners[(i + 1) % n].x;
    // The closing edge runs from the last corner back to the first, so its end angle needs a full
    // turn added to stay above a0.
    if (i + 1 == n) a1 += 2.f * kPi;
    float t = th;
    if (t < a0) t += 2.f * kPi;
    if (t >= a0 && t < a1) {
      float r0 = m.corners[i].y, r1 = m.corners[(i + 1) % n].y;
      // Polar form of the straight line through both corners: it gives r0 at t = a0 and r1 at t =
      // a1. With both radii 1 and corners 51.4 degrees apart, the middle of the edge comes to
      // about 0.90. The corners must be less than half a turn apart.
      return r0 * r1 * std::sin(a1 - a0) / (r0 * std::sin(t - a0) + r1 * std::sin(a1 - t));
    }
  }
  return 1.f;
}

float Outline(const Rock_Model& m, float th) {
  float r = 1.f;
  // Entry k drives k + 2 lobes around the rock, so ph needs at least as many entries as amp.
  for (size_t k = 0; k < m.amp.size(); ++k) r += m.amp[k] * std::cos((k + 2) * th + m.ph[k]);
  // fine roughness of the silhouette, periodic around the rock
  r += 0.035f * (Periodic_Noise((th + kPi) / (2.f * kPi) * 24.f, 0.5f, 24, m.seed + 7) - 0.5f);
  if (!m.corners.empty()) {
    // corners rounded off by averaging the polygon's radius over a small arc
    float c = 0;
    for (int k = -2; k <= 2; ++k) {
      float a = th + k * 0.08f;
      while (a < 0) a += 2.f * kPi;
      while (a >= 2.f * kPi) a -= 2.f * kPi;
      c += Corner_Radius(m, a) * 0.2f;
    }
    r = Mixf(r, c * r, m.corner_mix);
  }
  return r * m.radius;
}

struct Rock_Surface {
  bool inside;
  float height;
  Rgb albedo;
};

Rock_Surface Rock_At(const Rock_Model& m, float x, float y) {
  float th = std::atan2(y, x);
  float R = Outline(m, th);
  float r = std::sqrt(x * x + y * y);
  if (r >= R) return {false, 0.f, {0, 0, 0}};
  // The cap keeps the dome from becoming infinitely steep at the outline: at 0.995 the height is
  // still about 0.08 * R, and it stays there out to the edge.
  float q = std::min(r / R, 0.995f);
  float h = 0.8f * R * std::sqrt(1.f - q * q);
  float u = x / m.radius, v = y / m.radius;
  float n1 = Fbm(u * m.bump_freq, v * m.bump_freq, 0.5f, 4, m.seed);
  h += (n1 - 0.5f) * m.bump * m.radius * 2.f;
  float crater_dark = 0.f;
  for (const Crater& c : m.craters) {
    float dx = x - c.x * m.radius, dy = y - c.y * m.radius;
    float t = std::sqrt(dx * dx + dy * dy) / (c.r * m.radius);
    if (t < 1.f) {
      // A parabolic bowl, deepest at the centre and 0 at t = 1. Crater position and size are
      // fractions of the rock's radius, and depth is a fraction of the crater's own size.
      h -= c.depth * c.r * m.radius * (1.f - t * t);
      crater_dark = std::max(crater_dark, 0.45f * (1.f - t * t));
    }
    float rim = t - 1.f;
    // Raised lip, a bell curve around t = 1 that also spills outside the bowl: 0.35 of the depth
    // at the rim, about 0.16 at t = 1.2.
    h += 0.35f * c.depth * c.r * m.radius * std::exp(-rim * rim / 0.05f);
  }
  float n2 = Fbm(u * 7.f + 3.f, v * 7.f, 1.5f, 3, m.seed + 101);
  Rgb a = n2 < 0.5f ? Mix(m.dark, m.mid, n2 * 2.f) : Mix(m.mid, m.light, (n2 - 0.5f) * 2.f);
  float speck = Hash01((int)std::floor(x * 2.f), (int)std::floor(y * 2.f), 0, m.seed + 5);
  if (speck > 0.93f) a = Scale(a, 1.25f);
  a = Scale(a, 1.f - crater_dark);
  return {true, h, a};
}

Rock_Model Model(int cls) {
  Rock_Model m;
  // The class fixes the seed, and the order of draws fixes the shape: class 1 draws its corners
  // before the phases, so an extra draw in between would change its outline.
  Rng rng{0x51ED0000ULL + (uint64_t)cls * 7919ULL};
  if (cls == 0) {  // big: lumpy, many craters, warm brown
    m.seed = 1234;
    m.amp = {0.09f, 0.07f, 0.045f, 0.03f, 0.02f, 0.015f};
    m.dark = Srgb(40, 28, 20);
    m.mid = Srgb(112, 82, 58);
    m.light = Srgb(170, 134, 98);
    m.bump = 0.06f;
    m.bump_freq = 3.5f;
    m.craters = {{-0.35f, -0.25f, 0.24f, 0.32f}, {0.32f, 0.2f, 0.3f, 0.28f}, {0.05f, 0.55f, 0.16f, 0.4f},
                 {0.45f, -0.4f, 0.14f, 0.4f},    {-0.5f, 0.3f, 0.13f, 0.4f}, {0.0f, -0.6f, 0.1f, 0.45f},
                 {-0.1f, 0.1f, 0.09f, 0.45f}};
  } else if (cls == 1) {  // medium: angular, faceted, grey basalt
    m.seed = 4321;
    m.amp = {0.05f, 0.04f, 0.02f};
    int n = 7;
    for (int i = 0; i < n; ++i) {
      // A jitter of at most a quarter slot keeps the angles ascending, with gaps of 0.5 to 1.5
      // slots (about 26 to 77 degrees), as Corner_Radius needs.
      float a = (i + Uniform(rng, -0.25f, 0.25f)) * 2.f * kPi / n;
      m.corners.push_back({a, Uniform(rng, 0.86f, 1.0f)});
    }
    m.corner_mix = 0.75f;
    m.dark = Srgb(34, 34, 38);
    m.mid = Srgb(100, 100, 106);
    m.light = Srgb(158, 156, 160);
    m.bump = 0.07f;
    m.bump_freq = 2.5f;
    m.craters = {{0.3f, -0.2f, 0.3f, 0.3f}, {-0.35f, 0.35f, 0.24f, 0.32f}, {-0.2f, -0.45f, 0.16f, 0.4f}};
  } else {  // small: elongated pebble, sandy ochre
    m.seed = 999;
    m.amp = {0.2f, 0.06f, 0.03f};
    m.dark = Srgb(58, 40, 18);
    m.mid = Srgb(150, 112, 56);
    m.light = Srgb(214, 178, 112);
    m.bump = 0.05f;
    m.bump_freq = 2.f;
    m.craters = {{0.25f, 0.1f, 0.3f, 0.3f}, {-0.35f, -0.15f, 0.22f, 0.3f}};
  }
  for (size_t k = 0; k < m.amp.size(); ++k) m.ph.push_back(Uniform(rng, 0.f, 2.f * kPi));
  return m;
}

template <class F>
Model_Map Build_Map(float ext, float step, float scale, F surface) {
  Model_Map m;
  m.ext = ext;
  m.scale = scale;
  m.n = (int)std::ceil(2.f * ext / step);
  // Rounding n up shrinks the step so the cells exactly span the map: ext 10.3 at step 0.5 gives
  // 42 cells of about 0.49.
  step = 2.f * ext / m.n;
  std::vector<float> h((size_t)m.n * m.n, 0.f);
  // Texels and heights start at zero, so a surface function can simply return for points outside
  // the model.
  m.t.assign((size_t)m.n * m.n, Texel{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int j = 0; j < m.n; ++j)
    for (int i = 0; i < m.n; ++i) {
      float x = -ext + (i + 0.5f) * step, y = -ext + (j + 0.5f) * step;
      surface(x, y, m.t[(size_t)j * m.n + i], h[(size_t)j * m.n + i]);
    }
  auto H = [&](int i, int j) {
    i = std::max(0, std::min(m.n - 1, i));
    j = std::max(0, std::min(m.n - 1, j));
    return h[(size_t)j * m.n + i];
  };
  // A second pass, because each slope needs the heights of neighbours on both sides. Empty cells
  // have height 0, so normals at the silhouette tend to lean outwards. The z part is an implied 1.
  for (int j = 0; j < m.n; ++j)
    for (int i = 0; i < m.n; ++i) {
      Texel& t = m.t[(size_t)j * m.n + i];
      t.nx = -(H(i + 1, j) - H(i - 1, j)) / (2.f * step);
      t.ny = -(H(i, j + 1) - H(i, j - 1)) / (2.f * step);
    }
  return m;
}

Texel Fetch(const Model_Map& m, float x, float y) {
  float step = 2.f * m.ext / m.n;
  // Texel values sit at cell centres, hence the half: with ext 18 and step 0.3, x = -17.85 lands
  // exactly on index 0.
  float fx = (x + m.ext) / step - 0.5f, fy = (y + m.ext) / step - 0.5f;
  int i = (int)std::floor(fx), j = (int)std::floor(fy);
  float ax = fx - i, ay = fy - j;
  Texel out{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Treats Texel as eleven adjacent floats starting at mask; a change to its members must keep
  // that true here and in the loop below.
  float* o = &out.mask;
  for (int dj = 0; dj < 2; ++dj)
    for (int di = 0; di < 2; ++di) {
      int ii = i + di, jj = j + dj;
      if (ii < 0 || jj < 0 || ii >= m.n || jj >= m.n) continue;
      float w = (di ? ax : 1.f - ax) * (dj ? ay : 1.f - ay);
      const float* t = &m.t[(size_t)jj * m.n + ii].mask;
      for (int k = 0; k < 11; ++k) o[k] += w * t[k];
    }
  return out;
}

}  // namespace

Model_Map Ship_Map(float scale, int ss) {
  // The map stays in model units, with one texel per supersample: scale 2 and ss 4 give a step of
  // 1/8 and 288 cells a side.
  Model_Map m = Build_Map(18.f, 1.f / (scale * ss), scale, [](float x, float y, Texel& t, float& h) {
    Ship_Surface s = Ship_At(x, y);
    if (!s.inside) return;
    t.mask = 1.f;
    t.r = s.albedo.r;
    t.g = s.albedo.g;
    t.b = s.albedo.b;
    t.spec = s.spec;
    t.gloss = s.gloss;
    t.gr = s.glow.r;
    t.gg = s.glow.g;
    t.gb = s.glow.b;
    h = s.height;
  });
  m.ship = true;
  return m;
}

Model_Map Rock_Map(int cls, float scale, int ss) {
  Rock_Model rm = Model(cls);
  // Fit the largest extent of the outline into the cell with a small margin.
  float maxr = 0;
  // With radius 1, Outline returns relative radii, so maxr can be measured before the real radius
  // is set.
  rm.radius = 1.f;
  for (int i = 0; i < 720; ++i) maxr = std::max(maxr, Outline(rm, -kPi + i * kPi / 360.f));
  float in_game = cls == 0 ? 64.f : (cls == 1 ? 32.f : 16.f);
  // The farthest point lands 1.2 units short of the half cell, times scale: 30.8 * scale for class
  // 0. As the radius already includes scale, Build_Map gets a scale of 1 below.
  rm.radius = (in_game * 0.5f - 1.2f) / maxr * scale;
  float ext = rm.radius * maxr + 1.f;
  return Build_Map(ext, 1.f / ss, 1.f, [&](float x, float y, Texel& t, float& h) {
    Rock_Surface s = Rock_At(rm, x, y);
    if (!s.inside) return;
    t.mask = 1.f;
    t.r = s.albedo.r;
    t.g = s.albedo.g;
    t.b = s.albedo.b;
    t.spec = 0.06f;
    t.gloss = 10.f;
    h = s.height;
  });
}

Image Render_Model(const Model_Map& m, int size, float angle, int ss) {
  Canvas c = Make_Canvas(size, size, ss);
  float ca = std::cos(angle), sa = std::sin(angle);
  float cx = size * 0.5f, cy = size * 0.5f;
  Paint(c, [&](float X, float Y) -> Rgba {
    float sx = (X - cx) / m.scale, sy = (Y - cy) / m.scale;
    // Turns the sample back by the angle. At 90 degrees a point to the right of the centre reads
    // the model's negative y side, so the ship's nose points right.
    float lx = sx * ca + sy * sa, ly = -sx * sa + sy * ca;  // screen -> model
    if (std::fabs(lx) >= m.ext || std::fabs(ly) >= m.ext) return {0, 0, 0, 0};
    Texel t = Fetch(m, lx, ly);
    // The cut at half coverage leaves edge smoothing to Downsample and holds the factor k below to
    // at most 2.
    if (t.mask < 0.5f) return {0, 0, 0, 0};
    float k = 1.f / t.mask;  // undo the blend with empty texels at the edge
    Rgb albedo{t.r * k, t.g * k, t.b * k};
    // The slopes are turned forwards, from model to screen, because the light vectors are in
    // screen space. The z of 1 also rules out a zero-length normal.
    Vec3 n = Normalise({t.nx * ca - t.ny * sa, t.nx * sa + t.ny * ca, 1.f});
    float spec = t.spec * k, gloss = std::max(1.f, t.gloss * k);
    Rgb col;
    if (m.ship) {
      float dif = std::max(0.f, Dot(n, kLight));
      float fill = std::max(0.f, Dot(n, kFill));
      float sp = spec * std::pow(std::max(0.f, Dot(n, kHalf)), gloss);
      col = Scale(albedo, 0.22f + 0.95f * dif);
      col = Add(col, Scale(Srgb(90, 120, 200), 0.2f * fill));
      col = Add(col, Rgb{sp, sp, sp * 0.95f});
      // Glow is added after the lighting, so the nozzles shine whichever way the ship faces.
      col = Add(col, Rgb{t.gr, t.gg, t.gb});
    } else {
      // Lets light reach slightly past the terminator, down to a dot product of -0.08, while a
      // surface facing the light still gets 1.
      float dif = std::max(0.f, (Dot(n, kLight) + 0.08f) / 1.08f);
      float fill = std::max(0.f, Dot(n, kFill));
      float sp = spec * std::pow(std::max(0.f, Dot(n, kHalf)), gloss);
      col = Scale(albedo, 0.07f + 1.15f * dif);
      col = Add(col, Scale(Srgb(70, 84, 130), 0.14f * fill));
      col = Add(col, Rgb{sp, sp, sp});
    }
    return Premul(col, 1.f);
  });
  return Downsample(c);
}

Rgb Fire(float t) {
  // Built once, on the first call; the stops run from dark grey through red and orange to near
  // white.
  static const std::vector<Rgb> stops = {Srgb(26, 24, 24),    Srgb(58, 50, 46),   Srgb(92, 20, 8),
                                         Srgb(160, 30, 8),    Srgb(214, 62, 12),  Srgb(250, 110, 22),
                                         Srgb(255, 150, 36),  Srgb(255, 190, 60), Srgb(255, 222, 110),
                                         Srgb(255, 244, 180), Srgb(255, 253, 236)};
  return Gradient(stops, t);
}

}  // namespace art
