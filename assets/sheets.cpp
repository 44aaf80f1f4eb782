// The sprite sheets, in the game's load order, with the cell sizes, frame
// counts and columns that start-up cuts them by.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "assets/assets.h"

namespace art {

Art_File Make_Sheet(const std::string& name, int cell_w, int cell_h, int frames, int columns,
                    const std::function<Image(int)>& frame, float alpha_cut) {
  int rows = (frames + columns - 1) / columns;
  std::vector<Image> cells(frames);
  // Frames are independent, so they render in parallel; each lands in its
  // own slot, so the result does not depend on the thread count.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next++) < frames;) cells[i] = frame(i);
  };
  unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  Image sheet = Make_Image(columns * cell_w, rows * cell_h);
  for (int i = 0; i < frames; ++i) Blit(sheet, cells[i], (i % columns) * cell_w, (i / columns) * cell_h);
  Art_File f;
  f.name = name;
  f.img = Quantize(sheet, alpha_cut);
  f.cell_w = cell_w;
  f.cell_h = cell_h;
  f.frames = frames;
  f.columns = columns;
  return f;
}

namespace {

float Ease_Out(float t, float p) { return 1.f - std::pow(1.f - Clamp01(t), p); }

// ---- explosions -------------------------------------------------------

struct Blast {
  int size;        // cell size
  int frames;
  float rmax;      // fireball radius at its largest
  uint32_t seed;
  int sparks;      // flying embers
  bool ring;       // shock ring in the first frames
};

Image Explosion_Frame(const Blast& b, int k) {
  float t = (float)k / (b.frames - 1);
  int ss = 3;
  Canvas c = Make_Canvas(b.size, b.size, ss);
  float cx = b.size * 0.5f, cy = b.size * 0.5f;
  float R = b.rmax * (0.22f + 0.78f * Ease_Out(t, 2.6f));
  float feat = b.rmax * 0.42f;
  float core_heat = 1.12f - 1.05f * std::pow(t, 0.8f);
  float fade = 1.f - Smoothstep(0.55f, 1.f, t);
  // Fireball and smoke: a noise-distorted ball that grows, cools from the
  // outside in and thins out into drifting smoke.
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - cx, dy = y - cy;
    float r = std::sqrt(dx * dx + dy * dy) / R;
    if (r > 1.9f) return {0, 0, 0, 0};
    float s = 1.f / (feat * (0.55f + 0.6f * t));
    float n = Fbm(dx * s, dy * s, t * 2.2f, 4, b.seed);
    float n2 = Fbm(dx * s * 2.1f + 5.f, dy * s * 2.1f, t * 3.f + 2.f, 3, b.seed + 17);
    float rd = r * (1.f + 0.7f * (n - 0.5f)) + 0.25f * (n2 - 0.5f);
    float dens = 1.f - Smoothstep(0.72f, 1.02f, rd);
    if (dens <= 0.f) return {0, 0, 0, 0};
    // late frames break up into wisps and burn out in the middle
    float wisps = Smoothstep(0.3f + 0.45f * t, 0.6f + 0.3f * t, n2 + 0.35f * (1.f - t));
    dens *= Mixf(1.f, wisps, Smoothstep(0.35f, 0.8f, t));
    float heat = core_heat * (1.f - 0.62f * rd) + 0.3f * (n - 0.5f);
    Rgb col = Fire(Clamp01(heat));
    float smoke = 1.f - Smoothstep(0.12f, 0.3f, heat);
    float a = dens * Mixf(1.f, 0.8f * fade, smoke);
    return Premul(col, Clamp01(a));
  });
  // White flash at the very start.
  if (t < 0.12f) {
    float fr = b.rmax * (0.5f - 2.5f * t);
    float fa = 1.f - t / 0.12f;
    Paint(c, [&](float x, float y) { return Soft_Disc(x, y, cx, cy, fr, fr * 0.5f, Srgb(255, 255, 240), fa); });
  }
  // Shock ring.
  if (b.ring && t < 0.3f) {
    float rr = b.rmax * (0.4f + 0.95f * Ease_Out(t / 0.3f, 2.f));
    float ra = 0.9f * (1.f - t / 0.3f);
    Paint(c, [&](float x, float y) -> Rgba {
      float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - rr);
      float k = 1.f - Smoothstep(0.4f, 1.6f, d);
      return Premul(Srgb(255, 214, 150), ra * k);
    });
  }
  // Embers: bright streaks flying out and cooling.
  Rng rng{b.seed * 31ULL + 7};
  for (int i = 0; i < b.sparks; ++i) {
    float ang = Uniform(rng, 0.f, 2.f * kPi);
    float sp = Uniform(rng, 0.7f, 1.25f) * b.size * 0.46f;
    float life = Uniform(rng, 0.45f, 0.95f);
    if (t > life) continue;
    float u = t / life;
    float d1 = sp * Ease_Out(t / life * 0.9f, 1.8f) * life, d0 = std::max(0.f, d1 - sp * 0.12f);
    float ux = std::cos(ang), uy = std::sin(ang);
    float heat = 1.f - u;
    Rgb col = Fire(0.55f + 0.45f * heat);
    float a = std::pow(heat, 0.6f);
    float ax = cx + ux * d0, ay = cy + uy * d0, bx = cx + ux * d1, by = cy + uy * d1;
    Paint_Rect(c, std::min(ax, bx) - 2, std::min(ay, by) - 2, std::max(ax, bx) + 2, std::max(ay, by) + 2,
               [&](float x, float y) -> Rgba {
                 float d = Segment_Distance(x, y, ax, ay, bx, by);
                 float k = 1.f - Smoothstep(0.35f, 0.85f, d);
                 return Premul(col, a * k);
               });
  }
  return Downsample(c);
}

// ---- small effects ----------------------------------------------------

Image Exhaust_Frame(int k) {
  float t = k / 18.f;
  Canvas c = Make_Canvas(16, 16, 4);
  float r = 1.6f + 4.4f * std::pow(t, 0.7f);
  float heat = 0.98f - 1.05f * t;
  float alpha = std::pow(1.f - t, 1.2f);
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - 8.f, dy = y - 8.f;
    float n = Fbm(dx * 0.45f, dy * 0.45f, t * 2.f, 3, 77);
    float rd = std::sqrt(dx * dx + dy * dy) / r * (1.f + 0.5f * (n - 0.5f));
    float dens = 1.f - Smoothstep(0.55f, 1.f, rd);
    if (dens <= 0) return {0, 0, 0, 0};
    float h = heat * (1.f - 0.5f * rd) + 0.2f * (n - 0.5f);
    Rgb col = Fire(Clamp01(h));
    // a blue tint in the hot core: the engines burn clean
    if (t < 0.3f) col = Mix(col, Srgb(200, 220, 255), (0.3f - t) * 1.2f * (1.f - rd));
    return Premul(col, Clamp01(dens * alpha * 1.3f));
  });
  return Downsample(c);
}

Image Bullet_Flash_Frame(int k) {
  float t = k / 5.f;
  Canvas c = Make_Canvas(8, 8, 6);
  float L = 3.9f * (1.f - 0.45f * t);
  float core = 1.7f * (1.f - 0.6f * t);
  Rgb col = Mix(Srgb(255, 255, 240), Srgb(255, 170, 60), t);
  float a = 1.f - 0.55f * t;
  float rot = (k % 2) ? kPi / 4.f : 0.f;
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - 4.f, dy = y - 4.f;
    float rx = dx * std::cos(rot) + dy * std::sin(rot), ry = -dx * std::sin(rot) + dy * std::cos(rot);
    float ray = std::max(1.f - Smoothstep(0.2f, 0.7f, std::fabs(ry)) - std::fabs(rx) / L,
                         1.f - Smoothstep(0.2f, 0.7f, std::fabs(rx)) - std::fabs(ry) / L);
    float d = std::sqrt(dx * dx + dy * dy);
    float disc = 1.f - Smoothstep(core * 0.6f, core, d);
    float v = std::max(ray, disc);
    if (v <= 0) return {0, 0, 0, 0};
    return Premul(Mix(col, Srgb(255, 255, 255), disc * (1.f - t)), Clamp01(v * a * 1.2f));
  });
  return Downsample(c);
}

Image Sparks_Frame(int k) {
  Canvas c = Make_Canvas(16, 16, 4);
  Rng rng{0xDA4A6EULL};
  const float cx = 8.f, cy = 8.f;
  if (k < 3) {
    float fr = 2.6f - k * 0.8f;
    Paint(c, [&](float x, float y) { return Soft_Disc(x, y, cx, cy, fr, 0.8f, Srgb(255, 250, 220), 1.f); });
  }
  auto pos = [](float v, float f) { return 0.8f + v * f * (1.f - 0.014f * f); };
  for (int i = 0; i < 11; ++i) {
    float ang = (i + Uniform(rng, -0.35f, 0.35f)) * 2.f * kPi / 11.f;
    float v = Uniform(rng, 0.2f, 0.33f);
    float life = Uniform(rng, 15.f, 26.f);
    if (k >= life) continue;
    float heat = 1.f - k / life;
    float d1 = pos(v, (float)k), d0 = pos(v, std::max(0.f, k - 2.5f));
    float ux = std::cos(ang), uy = std::sin(ang);
    float ax = cx + ux * d0, ay = cy + uy * d0, bx = cx + ux * d1, by = cy + uy * d1;
    Rgb col = Fire(0.5f + 0.5f * heat);
    float a = std::pow(heat, 0.5f);
    Paint_Rect(c, std::min(ax, bx) - 2, std::min(ay, by) - 2, std::max(ax, bx) + 2, std::max(ay, by) + 2,
               [&](float x, float y) -> Rgba {
                 float d = Segment_Distance(x, y, ax, ay, bx, by);
                 return Premul(col, a * (1.f - Smoothstep(0.3f, 0.75f, d)));
               });
  }
  // a few rock chips tumbling out, lit on one side
  for (int i = 0; i < 4; ++i) {
    float ang = (i + 0.5f) * 2.f * kPi / 4.f + Uniform(rng, -0.4f, 0.4f);
    float v = Uniform(rng, 0.12f, 0.18f);
    float d = pos(v, (float)k);
    float px = cx + std::cos(ang) * d, py = cy + std::sin(ang) * d;
    float a = 1.f - Smoothstep(16.f, 25.f, (float)k);
    Paint_Rect(c, px - 2, py - 2, px + 2, py + 2, [&](float x, float y) -> Rgba {
      float dx = x - px, dy = y - py;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r > 0.85f) return {0, 0, 0, 0};
      float lit = Clamp01(0.5f - (dx + dy) * 0.6f);
      return Premul(Mix(Srgb(50, 40, 32), Srgb(170, 140, 110), lit), a);
    });
  }
  return Downsample(c);
}

Image Warp_Frame(int k) {
  float t = k / 15.f;
  Canvas c = Make_Canvas(48, 48, 4);
  const float cx = 24.f, cy = 24.f;
  if (t < 0.25f) {
    float fr = 15.f * (1.f - t / 0.25f) + 2.f;
    float fa = 0.95f * (1.f - t / 0.25f);
    Paint(c, [&](float x, float y) { return Soft_Disc(x, y, cx, cy, fr * 0.6f, fr * 0.45f, Srgb(210, 235, 255), fa); });
  }
  auto ring = [&](float r, float w, float inten) {
    Paint(c, [&](float x, float y) -> Rgba {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      float e = std::fabs(d - r);
      float core = 1.f - Smoothstep(w * 0.4f, w, e);
      float glow = std::exp(-e / (w * 1.6f)) * 0.55f;
      float v = std::max(core, glow) * inten;
      if (v <= 0.01f) return {0, 0, 0, 0};
      Rgb col = Gradient({Srgb(20, 50, 170), Srgb(50, 130, 255), Srgb(150, 220, 255), Srgb(240, 250, 255)},
                         Clamp01(core * inten * 1.1f));
      return Premul(col, Clamp01(v));
    });
  };
  ring(4.f + 18.5f * Ease_Out(t, 2.2f), 0.9f + 2.2f * (1.f - t), std::pow(1.f - t, 0.7f));
  if (t > 0.12f) {
    float u = (t - 0.12f) / 0.88f;
    ring(3.f + 13.f * Ease_Out(u, 2.f), 0.7f + 1.2f * (1.f - u), 0.7f * std::pow(1.f - u, 0.9f));
  }
  // twelve sparkle rays turning with the ring
  float rr = 4.f + 18.5f * Ease_Out(t, 2.2f);
  for (int i = 0; i < 12; ++i) {
    float ang = i * 2.f * kPi / 12.f + t * 0.9f;
    float len = (i % 2 ? 0.25f : 0.4f) * rr;
    float ax = cx + std::cos(ang) * (rr - len), ay = cy + std::sin(ang) * (rr - len);
    float bx = cx + std::cos(ang) * (rr + len * 0.5f), by = cy + std::sin(ang) * (rr + len * 0.5f);
    float a = 0.85f * (1.f - t);
    Paint_Rect(c, std::min(ax, bx) - 2, std::min(ay, by) - 2, std::max(ax, bx) + 2, std::max(ay, by) + 2,
               [&](float x, float y) -> Rgba {
                 float d = Segment_Distance(x, y, ax, ay, bx, by);
                 return Premul(Srgb(200, 235, 255), a * (1.f - Smoothstep(0.2f, 0.6f, d)));
               });
  }
  return Downsample(c);
}

// Lives icons: a small ship inside a pulsing shield bubble. The one that
// stands for five ships is gold with a spark running round its rim; the one
// for a single ship is blue.
Image Lives_Frame(const Model_Map& ship, int k, bool five) {
  Canvas c = Make_Canvas(16, 16, 4);
  float p = 0.5f + 0.5f * std::cos(2.f * kPi * k / 10.f);
  Rgb rim = five ? Srgb(255, 200, 60) : Srgb(70, 150, 255);
  Rgb deep = five ? Srgb(120, 70, 10) : Srgb(16, 40, 130);
  float spark = 2.f * kPi * k / 10.f - kPi / 2.f;
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - 8.f, dy = y - 8.f;
    float d = std::sqrt(dx * dx + dy * dy);
    float e = std::fabs(d - 6.9f);
    float ring = 1.f - Smoothstep(0.45f, 0.95f, e);
    float inner = (1.f - Smoothstep(5.5f, 6.6f, d)) * (0.18f + 0.22f * p);
    Rgba out = Premul(deep, inner);
    Rgb rc = Mix(Scale(rim, 0.55f), rim, p);
    if (five) {
      float da = std::atan2(dy, dx) - spark;
      while (da > kPi) da -= 2.f * kPi;
      while (da < -kPi) da += 2.f * kPi;
      float sp = std::exp(-da * da / 0.12f);
      rc = Mix(rc, Srgb(255, 255, 230), sp);
    }
    out = Over(Premul(rc, ring), out);
    return out;
  });
  Image im = Downsample(c);
  Image s = Render_Model(ship, 16, 0.f, 4);
  Blit_Over(im, s, 0, 0);
  return im;
}

Image Bomb_Frame(int k) {
  Canvas c = Make_Canvas(16, 16, 4);
  float p = 0.5f + 0.5f * std::cos(2.f * kPi * k / 10.f);
  const float cx = 8.f, cy = 8.f;
  // halo
  Paint(c, [&](float x, float y) -> Rgba {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    float g = std::exp(-std::max(0.f, d - 4.f) / (1.1f + 1.1f * p)) * (0.35f + 0.5f * p);
    if (d > 7.8f) g *= Clamp01((8.f - d) / 0.2f);
    return Premul(Mix(Srgb(180, 20, 10), Srgb(255, 120, 40), p), Clamp01(g));
  });
  // four spikes, turning a quarter turn over the loop (the shape repeats)
  float rot = k * (kPi / 2.f) / 10.f;
  for (int i = 0; i < 4; ++i) {
    float a = rot + i * kPi / 2.f;
    float ax = cx + std::cos(a) * 3.f, ay = cy + std::sin(a) * 3.f;
    float bx = cx + std::cos(a) * 6.6f, by = cy + std::sin(a) * 6.6f;
    Paint(c, [&](float x, float y) -> Rgba {
      float d = Segment_Distance(x, y, ax, ay, bx, by);
      float along = ((x - cx) * std::cos(a) + (y - cy) * std::sin(a) - 3.f) / 3.6f;
      float w = 0.85f * (1.f - 0.6f * Clamp01(along));
      if (d > w) return {0, 0, 0, 0};
      float lit = Clamp01(0.55f - ((x - cx) + (y - cy)) * 0.08f);
      return Premul(Mix(Srgb(60, 62, 70), Srgb(200, 204, 214), lit), 1.f);
    });
  }
  // shaded metal sphere with a glowing red eye
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = (x - cx) / 4.3f, dy = (y - cy) / 4.3f;
    float q = dx * dx + dy * dy;
    if (q >= 1.f) return {0, 0, 0, 0};
    float nz = std::sqrt(1.f - q);
    float lam = std::max(0.f, -0.55f * dx - 0.62f * dy + 0.56f * nz);
    float hx = -0.55f, hy = -0.62f, hz = 1.56f, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float spec = std::pow(std::max(0.f, (dx * hx + dy * hy + nz * hz) / hl), 30.f);
    Rgb col = Scale(Srgb(120, 124, 136), 0.15f + 1.f * lam);
    col = Add(col, Rgb{spec * 0.8f, spec * 0.8f, spec * 0.8f});
    float eye = std::sqrt(q) / 0.45f;
    if (eye < 1.f) col = Mix(col, Mix(Srgb(120, 10, 6), Srgb(255, 200, 120), p), (1.f - eye * eye) * (0.6f + 0.4f * p));
    return Premul(col, 1.f);
  });
  return Downsample(c);
}

}  // namespace

std::vector<Art_File> Make_Sheets() {
  std::vector<Art_File> out;
  const float deg = kPi / 180.f;
  Model_Map ship = Ship_Map(1.f, 4);
  out.push_back(Make_Sheet("corvane.bmp", 36, 36, 40, 10, [&](int f) { return Render_Model(ship, 36, f * 9.f * deg, 4); }));
  out.push_back(Make_Sheet("warp.bmp", 48, 48, 16, 6, Warp_Frame));
  const char* rock_files[3] = {"rocka.bmp", "rockb.bmp", "rockc.bmp"};
  const int rock_cell[3] = {64, 32, 16}, rock_cols[3] = {10, 10, 15};
  for (int cls = 0; cls < 3; ++cls) {
    Model_Map m = Rock_Map(cls, 1.f, 4);
    out.push_back(Make_Sheet(rock_files[cls], rock_cell[cls], rock_cell[cls], 30, rock_cols[cls],
                             [&](int f) { return Render_Model(m, rock_cell[cls], f * 12.f * deg, 4); }));
  }
  out.push_back(Make_Sheet("exhaust.bmp", 16, 16, 19, 19, Exhaust_Frame));
  out.push_back(Make_Sheet("bulletfl.bmp", 8, 8, 6, 6, Bullet_Flash_Frame));
  Blast small{48, 34, 15.f, 4242, 10, false};
  Blast large{80, 44, 25.f, 9191, 22, true};
  out.push_back(Make_Sheet("explode1.bmp", 48, 48, 34, 6, [&](int f) { return Explosion_Frame(small, f); }, 0.32f));
  out.push_back(Make_Sheet("explode2.bmp", 80, 80, 44, 4, [&](int f) { return Explosion_Frame(large, f); }, 0.32f));
  Model_Map mini = Ship_Map(0.36f, 4);
  out.push_back(Make_Sheet("vtshield.bmp", 16, 16, 10, 10, [&](int f) { return Lives_Frame(mini, f, true); }));
  out.push_back(Make_Sheet("shield.bmp", 16, 16, 10, 10, [&](int f) { return Lives_Frame(mini, f, false); }));
  out.push_back(Make_Sheet("damage.bmp", 16, 16, 26, 20, Sparks_Frame));
  out.push_back(Make_Sheet("bomb.bmp", 16, 16, 10, 10, Bomb_Frame));
  return out;
}

}  // namespace art
