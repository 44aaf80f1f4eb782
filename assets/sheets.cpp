// The sprite sheets, in the game's load order, with the cell sizes, frame
// counts and columns that start-up cuts them by.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "assets/assets.h"
#include "game/data_files.h"

namespace art {

// Runs job(0) to job(count - 1), each index once and in no fixed order, and returns only after all
// have finished. The calling thread works beside the pool, so a count of 0 or 1 starts no thread.
// Jobs run at the same time and must not write to the same data; an exception leaving a job on a
// pool thread ends the program.
void Parallel_For(int count, const std::function<void(int)>& job) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next++) < count;) job(i);
  };
  // hardware_concurrency may return 0, so the outer max keeps at least the calling thread.
  const unsigned n = std::max(1u, std::min({16u, (unsigned)count, std::thread::hardware_concurrency()}));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

// Renders the frames and lays them out row by row: with 8 columns, frame 10 goes to column 2 of
// row 1. columns must be above 0. Each image should fit cell_w x cell_h, because Blit clips at the
// sheet's edge, not at the cell's.
Art_File Make_Sheet(const std::string& name, int cell_w, int cell_h, int frames, int columns,
                    const std::function<Image(int)>& frame, float alpha_cut) {
  // Rounds up: 34 frames in 8 columns take 41 / 8 = 5 rows, and the unused cells stay transparent.
  int rows = (frames + columns - 1) / columns;
  // Frames are independent, so they render in parallel, each into its own slot.
  std::vector<Image> cells(frames);
  Parallel_For(frames, [&](int i) { cells[i] = frame(i); });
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

// Fast start and gentle stop for p above 1: Ease_Out(0.5, 2) is 0.75. The clamp keeps the base of
// pow from going negative.
float Ease_Out(float t, float p) {
  return 1.f - std::pow(1.f - Clamp01(t), p);
}

// ---- explosions -------------------------------------------------------

struct Blast {
  int size;  // cell size
  // at least 2, since the frame time divides by frames - 1
  int frames;
  float rmax;  // reach of the fire cloud
  uint32_t seed;
  int puffs;   // lobes of the fire cloud
  int sparks;  // flying embers
  bool ring;   // shock ring in the first frames
};

// A cloud of fiery lobes that billow out from the centre, cool from white
// through yellow, orange and red into smoke, and dissolve.
Image Explosion_Frame(const Blast& b, int k) {
  float t = (float)k / (b.frames - 1);
  const int ss = 3;
  Canvas c = Make_Canvas(b.size, b.size, ss);
  const float cx = b.size * 0.5f, cy = b.size * 0.5f;
  struct Lobe {
    float x, y, r, heat;
  };
  std::vector<Lobe> lobes;
  // The same seed in every frame gives each lobe the same draws, so it keeps its identity while
  // only t changes.
  Rng rng{b.seed};
  for (int i = 0; i < b.puffs; ++i) {
    float ang = (i + Uniform(rng, -0.4f, 0.4f)) * 2.f * kPi / b.puffs;
    float dist = i == 0 ? 0.f : Uniform(rng, 0.2f, 0.62f) * b.rmax;
    float r0 = (i == 0 ? 0.62f : Uniform(rng, 0.36f, 0.56f)) * b.rmax;
    float heat = i == 0 ? 1.1f : Uniform(rng, 0.8f, 1.05f);
    float delay = i == 0 ? 0.f : Uniform(rng, 0.f, 0.1f);
    // Skipping comes after the draws: leaving earlier would shift the random sequence and move
    // every later lobe.
    if (t < delay) continue;
    float g = Ease_Out((t - delay) / (1.f - delay), 2.6f);
    float d = dist * (0.25f + 0.75f * g);
    lobes.push_back(
        {cx + std::cos(ang) * d, cy + std::sin(ang) * d, r0 * (0.3f + 0.7f * g) * (1.f + 0.25f * t), heat});
  }
  const float cool = 1.15f * std::pow(1.f - t, 1.5f);
  const float fade = 1.f - Smoothstep(0.55f, 1.f, t);
  const float melt = 0.95f * Smoothstep(0.55f, 1.f, t);
  const float s = 1.f / (b.rmax * 0.38f);
  Paint(c, [&](float x, float y) -> Rgba {
    float n = Fbm((x - cx) * s, (y - cy) * s, t * 2.4f, 4, b.seed + 1);
    float n2 = Fbm((x - cx) * s * 2.3f + 9.f, (y - cy) * s * 2.3f, t * 3.f, 3, b.seed + 2);
    // warp the sample point so the lobes billow instead of staying discs
    float wx = x + (n - 0.5f) * 0.7f * b.rmax, wy = y + (n2 - 0.5f) * 0.7f * b.rmax;
    float dens = 0, hw = 0;
    for (const Lobe& l : lobes) {
      float dx = wx - l.x, dy = wy - l.y;
      float d = std::sqrt(dx * dx + dy * dy) / l.r * (1.f + 0.4f * (n - 0.5f));
      float w = 1.f - d;
      if (w <= 0.f) continue;
      w = w * w * (3.f - 2.f * w);
      dens += w;
      // Heat is summed with the same weight as density, so hw / dens below is a mean over the
      // overlapping lobes, hotter towards their centres.
      hw += w * l.heat * (0.75f + 0.35f * w);
    }
    // keep the cloud round inside its cell instead of cut off by the cell edge
    float rc = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (b.size * 0.5f);
    dens *= 1.f - Smoothstep(0.72f, 0.97f, rc);
    // Also keeps the division by dens below away from zero.
    if (dens <= 0.002f) return {0, 0, 0, 0};
    float heat = hw / dens * cool * (0.7f + 0.4f * std::min(1.f, dens)) + 0.3f * (n2 - 0.5f);
    heat = Clamp01(heat);
    float a = Smoothstep(0.f, 0.4f, dens);
    // Smoke share: 1 up to heat 0.1, 0 from heat 0.24. Only this share thins with fade; the fire
    // keeps its full opacity here.
    float smoke = 1.f - Smoothstep(0.1f, 0.24f, heat);
    a *= Mixf(1.f, 0.85f * fade, smoke);
    // Eats holes where n2 is low. With melt = 0 nearly everything stays; at t = 1 only spots with
    // n2 above 0.83 are left.
    a *= Smoothstep(0.f, 0.14f, n2 - melt + 0.12f);
    return Premul(Fire(heat), Clamp01(a));
  });
  if (t < 0.09f) {  // white-hot flash at the very start, yellow at its rim
    float fr = b.rmax * 0.6f * (1.f - 2.f * t), u = t / 0.09f;
    Paint(c, [&](float x, float y) -> Rgba {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / fr;
      if (d >= 1.f) return {0, 0, 0, 0};
      return Premul(Gradient({Srgb(255, 255, 250), Srgb(255, 250, 210), Srgb(255, 200, 90)}, std::max(d, u)),
                    1.f);
    });
  }
  if (b.ring && t < 0.3f) {  // shock ring
    // Grows from 0.5 towards 1.5 rmax. For the large blast that is 43.5 pixels, past the 40 to the
    // cell's edge, but ra has dropped to almost nothing by then.
    float rr = b.rmax * (0.5f + 1.0f * Ease_Out(t / 0.3f, 2.f));
    float ra = 0.95f * (1.f - t / 0.3f);
    Paint(c, [&](float x, float y) -> Rgba {
      float d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - rr);
      return Premul(Srgb(255, 226, 170), ra * (1.f - Smoothstep(0.5f, 1.3f, d)));
    });
  }
  // embers: bright dots with short tails flying out and cooling
  Rng er{b.seed * 31ULL + 7};
  for (int i = 0; i < b.sparks; ++i) {
    float ang = (i + Uniform(er, -0.45f, 0.45f)) * 2.f * kPi / b.sparks;
    float reach = Uniform(er, 0.6f, 1.f) * b.size * 0.46f;
    float life = Uniform(er, 0.35f, 0.8f);
    if (t > life) continue;
    float u = t / life;
    // The tail trails the head by 0.12 of the life; in the very first frame both sit in the centre
    // and Segment_Distance sees a single point.
    float d1 = reach * Ease_Out(u, 1.6f), d0 = reach * Ease_Out(std::max(0.f, u - 0.12f), 1.6f);
    float ux = std::cos(ang), uy = std::sin(ang);
    float heat = 1.f - u;
    Rgb col = Fire(0.6f + 0.4f * heat);
    float ax = cx + ux * d0, ay = cy + uy * d0, bx = cx + ux * d1, by = cy + uy * d1;
    // Painting only a box round the ember saves time; the margin of 2 exceeds the 1-pixel head, so
    // nothing is cut off.
    Paint_Rect(c, std::min(ax, bx) - 2, std::min(ay, by) - 2, std::max(ax, bx) + 2, std::max(ay, by) + 2,
               [&](float x, float y) -> Rgba {
                 float d = Segment_Distance(x, y, ax, ay, bx, by);
                 float head = std::sqrt((x - bx) * (x - bx) + (y - by) * (y - by));
                 float k = std::max(1.f - Smoothstep(0.3f, 0.7f, d), 1.f - Smoothstep(0.6f, 1.0f, head));
                 return Premul(col, std::min(1.f, heat * 1.6f) * k);
               });
  }
  return Downsample(c);
}

// ---- small effects ----------------------------------------------------

// Exhaust puff: a hot blue-white core that swells, reddens and dissolves.
Image Exhaust_Frame(int k) {
  float t = k / 18.f;
  Canvas c = Make_Canvas(16, 16, 4);
  float r = 1.4f + 3.8f * std::pow(t, 0.8f);
  float heat = 0.98f - 1.0f * t;
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - 8.f, dy = y - 8.f;
    float n = Fbm(dx * 0.5f, dy * 0.5f, t * 2.f, 3, 77);
    float rd = std::sqrt(dx * dx + dy * dy) / r * (1.f + 0.55f * (n - 0.5f));
    float dens = 1.f - Smoothstep(0.5f, 1.f, rd);
    if (dens <= 0) return {0, 0, 0, 0};
    float h = Clamp01(heat * (1.f - 0.45f * rd) + 0.2f * (n - 0.5f));
    Rgb col = Fire(h);
    // rd is below 1 here because of the return above, so the blue-white share is never negative;
    // it starts at 0.66 in the centre and runs out at t = 0.3.
    if (t < 0.3f) col = Mix(col, Srgb(210, 228, 255), (0.3f - t) * 2.2f * (1.f - rd));
    float a = dens * std::pow(1.f - t, 0.7f) * 1.3f;
    // The threshold rises with t: at the start all noise values pass, at t = 1 only those above
    // 0.8.
    a *= Smoothstep(0.f, 0.12f, n - 1.1f * t + 0.3f);
    return Premul(col, Clamp01(a));
  });
  return Downsample(c);
}

// A four-pointed star with a round core that shrinks and reddens. Odd frames are turned by 45
// degrees, which makes it flicker.
Image Bullet_Flash_Frame(int k) {
  float t = k / 5.f;
  Canvas c = Make_Canvas(8, 8, 6);
  float L = 4.4f * (1.f - 0.3f * t);
  float core = 1.6f * (1.f - 0.5f * t);
  Rgb col = Gradient({Srgb(255, 255, 255), Srgb(255, 240, 150), Srgb(255, 170, 60), Srgb(230, 90, 30)}, t);
  float a = 1.f - 0.35f * t;
  float rot = (k % 2) ? kPi / 4.f : 0.f;
  Paint(c, [&](float x, float y) -> Rgba {
    float dx = x - 4.f, dy = y - 4.f;
    float rx = dx * std::cos(rot) + dy * std::sin(rot), ry = -dx * std::sin(rot) + dy * std::cos(rot);
    // Two crossed bars, each narrow across and fading along its length to 0 at L; the larger one
    // wins, so their crossing is not doubled.
    float ray = std::max((1.f - Smoothstep(0.35f, 0.9f, std::fabs(ry))) * (1.f - std::fabs(rx) / L),
                         (1.f - Smoothstep(0.35f, 0.9f, std::fabs(rx))) * (1.f - std::fabs(ry) / L));
    float d = std::sqrt(dx * dx + dy * dy);
    float disc = 1.f - Smoothstep(core * 0.55f, core, d);
    float v = std::max(ray * 1.4f, disc);
    if (v <= 0) return {0, 0, 0, 0};
    return Premul(Mix(col, Srgb(255, 255, 255), disc * (1.f - t)), Clamp01(v * a));
  });
  return Downsample(c);
}

// Damage: a burst of thin bright sparks and a few rock chips; no fire cloud.
Image Sparks_Frame(int k) {
  Canvas c = Make_Canvas(16, 16, 4);
  // The fixed seed repeats the same draws in each frame; a spark is skipped only after its three
  // draws, so the later sparks and the chips keep theirs.
  Rng rng{0xDA4A6EULL};
  const float cx = 8.f, cy = 8.f;
  if (k < 3) {
    float fr = 2.8f - k * 0.9f;
    Paint(c, [&](float x, float y) { return Soft_Disc(x, y, cx, cy, fr, 0.7f, Srgb(255, 252, 230), 1.f); });
  }
  // Distance from the centre after f frames, slowing down: v = 0.3 at f = 20 gives 5.44. It would
  // turn back only after f = 38, beyond the longest spark life of 26.
  auto pos = [](float v, float f) { return 1.f + v * f * (1.f - 0.013f * f); };
  for (int i = 0; i < 12; ++i) {
    float ang = (i + Uniform(rng, -0.35f, 0.35f)) * 2.f * kPi / 12.f;
    float v = Uniform(rng, 0.24f, 0.34f);
    float life = Uniform(rng, 14.f, 26.f);
    if (k >= life) continue;
    float heat = 1.f - k / life;
    float d1 = pos(v, (float)k), d0 = pos(v, std::max(0.f, k - 3.f));
    float ux = std::cos(ang), uy = std::sin(ang);
    float ax = cx + ux * d0, ay = cy + uy * d0, bx = cx + ux * d1, by = cy + uy * d1;
    Rgb col =
        Gradient({Srgb(200, 50, 10), Srgb(255, 150, 30), Srgb(255, 230, 120), Srgb(255, 255, 240)}, heat);
    float a = std::min(1.f, 0.35f + heat);
    Paint_Rect(c, std::min(ax, bx) - 2, std::min(ay, by) - 2, std::max(ax, bx) + 2, std::max(ay, by) + 2,
               [&](float x, float y) -> Rgba {
                 float d = Segment_Distance(x, y, ax, ay, bx, by);
                 return Premul(col, a * (1.f - Smoothstep(0.55f, 0.95f, d)));
               });
  }
  for (int i = 0; i < 4; ++i) {  // rock chips tumbling out, lit on one side
    float ang = (i + 0.5f) * 2.f * kPi / 4.f + Uniform(rng, -0.4f, 0.4f);
    float v = Uniform(rng, 0.13f, 0.19f);
    float d = pos(v, (float)k);
    float px = cx + std::cos(ang) * d, py = cy + std::sin(ang) * d;
    float a = 1.f - Smoothstep(17.f, 25.f, (float)k);
    Paint_Rect(c, px - 2, py - 2, px + 2, py + 2, [&](float x, float y) -> Rgba {
      float dx = x - px, dy = y - py;
      if (std::sqrt(dx * dx + dy * dy) > 0.9f) return {0, 0, 0, 0};
      float lit = Clamp01(0.5f - (dx + dy) * 0.6f);
      return Premul(Mix(Srgb(60, 48, 38), Srgb(190, 160, 120), lit), a);
    });
  }
  return Downsample(c);
}

// Warp: a flash, then two electric-blue rings racing outward with sparkles
// riding on them; the middle stays clear so the ship shows through.
Image Warp_Frame(int k) {
  float t = k / 15.f;
  Canvas c = Make_Canvas(48, 48, 4);
  const float cx = 24.f, cy = 24.f;
  if (t < 0.2f) {
    float u = t / 0.2f;
    float fr = 13.f * (1.f - u) + 3.f;
    Paint(c, [&](float x, float y) -> Rgba {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / fr;
      if (d >= 1.f) return {0, 0, 0, 0};
      Rgb col = Gradient({Srgb(255, 255, 255), Srgb(170, 220, 255), Srgb(60, 140, 255)}, d);
      return Premul(col, 0.95f * (1.f - u) * (1.f - d * d));
    });
  }
  // Paints an opaque band of half-width w round radius r, with a glow that decays on both sides of
  // it. inten picks the band's colour, not its opacity, so a spent ring turns deep blue instead of
  // vanishing; only the glow fades.
  auto ring = [&](float r, float w, float inten, Rgb glow) {
    Paint(c, [&](float x, float y) -> Rgba {
      float e = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r);
      if (e < w) {
        Rgb col = Gradient({Srgb(20, 60, 220), Srgb(60, 140, 255), Srgb(150, 215, 255), Srgb(235, 248, 255)},
                           Clamp01(inten * (1.f - 0.5f * e / w)));
        return Premul(col, 1.f);
      }
      float g = 0.55f * std::exp(-(e - w) / (w * 1.1f)) * inten;
      return Premul(glow, Clamp01(g));
    });
  };
  // Ends at 22.5 with a half-width of 0.9, just inside the 24 pixels to the cell's edge.
  float r1 = 4.f + 18.5f * Ease_Out(t, 2.2f);
  ring(r1, 0.9f + 1.6f * (1.f - t), std::pow(1.f - t, 0.6f), Srgb(30, 90, 255));
  if (t > 0.12f) {
    float u = (t - 0.12f) / 0.88f;
    ring(3.f + 13.f * Ease_Out(u, 2.f), 0.7f + 0.9f * (1.f - u), 0.8f * std::pow(1.f - u, 0.8f),
         Srgb(20, 150, 255));
  }
  for (int i = 0; i < 8; ++i) {  // sparkles riding the outer ring
    float ang = i * kPi / 4.f + t * 2.2f;
    float px = cx + std::cos(ang) * r1, py = cy + std::sin(ang) * r1;
    float a = 1.f - t * 0.8f;
    Paint_Rect(c, px - 3, py - 3, px + 3, py + 3, [&](float x, float y) -> Rgba {
      float dx = std::fabs(x - px), dy = std::fabs(y - py);
      float star = std::max((1.f - Smoothstep(0.2f, 0.5f, dy)) * (1.f - dx / 2.6f),
                            (1.f - Smoothstep(0.2f, 0.5f, dx)) * (1.f - dy / 2.6f));
      return Premul(Srgb(230, 248, 255), Clamp01(star * a * 1.3f));
    });
  }
  return Downsample(c);
}

// Lives icons: a small ship inside a pulsing shield bubble. The one that
// stands for five ships is gold with a spark running round its rim; the one
// for a single ship is blue.
Image Lives_Frame(const Model_Map& ship, int k, bool five) {
  Canvas c = Make_Canvas(16, 16, 4);
  // 1 at k = 0, 0 at k = 5 and 1 again at k = 10, so ten frames loop without a jump.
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
      // Wrapped to the shorter way round, otherwise the spark would break off where atan2 jumps
      // from pi to -pi.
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
  // The ship goes on after the bubble is reduced, so it lies over rim and fill alike; the size of
  // 16 matches the bubble's cell.
  Image s = Render_Model(ship, 16, 0.f, 4);
  Blit_Over(im, s, 0, 0);
  return im;
}

// Painted back to front: halo, spikes, sphere. The order matters, as the spikes start at radius 3,
// inside the sphere's 4.3, which hides their roots.
Image Bomb_Frame(int k) {
  Canvas c = Make_Canvas(16, 16, 4);
  float p = 0.5f + 0.5f * std::cos(2.f * kPi * k / 10.f);
  const float cx = 8.f, cy = 8.f;
  // halo
  Paint(c, [&](float x, float y) -> Rgba {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    float g = std::exp(-std::max(0.f, d - 4.f) / (1.1f + 1.1f * p)) * (0.35f + 0.5f * p);
    // Brings the halo to 0 at a radius of 8, so the cell's edge does not cut it.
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
    // Outside the sphere; it also keeps the square root below from a negative value.
    if (q >= 1.f) return {0, 0, 0, 0};
    float nz = std::sqrt(1.f - q);
    // Diffuse light along (-0.55, -0.62, 0.56), which has a length of almost exactly 1, so no
    // scaling is needed.
    float lam = std::max(0.f, -0.55f * dx - 0.62f * dy + 0.56f * nz);
    // Halfway vector: the light direction plus the viewer's (0, 0, 1), hence z = 1.56, normalised
    // by hl for the highlight.
    float hx = -0.55f, hy = -0.62f, hz = 1.56f, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float spec = std::pow(std::max(0.f, (dx * hx + dy * hy + nz * hz) / hl), 30.f);
    Rgb col = Scale(Srgb(120, 124, 136), 0.15f + 1.f * lam);
    col = Add(col, Rgb{spec * 0.8f, spec * 0.8f, spec * 0.8f});
    float eye = std::sqrt(q) / 0.45f;
    if (eye < 1.f)
      col = Mix(col, Mix(Srgb(120, 10, 6), Srgb(255, 200, 120), p), (1.f - eye * eye) * (0.6f + 0.4f * p));
    return Premul(col, 1.f);
  });
  return Downsample(c);
}

// A sheet of game/data_files.h, with the name and grid listed there.
Art_File Sheet(int id, const std::function<Image(int)>& frame, float alpha_cut = 0.3f) {
  const DATA_FILE_TYP& d = data_sheets[id];
  return Make_Sheet(d.file, d.cell_width, d.cell_height, d.frames, d.columns, frame, alpha_cut);
}

}  // namespace

// Builds one sheet after another, in the order of the returned list. Each Sheet call joins its
// threads before it returns, so the lambdas may capture locals and loop variables by reference. A
// model is built once and shared by all frames of its sheet, which several threads may draw at the
// same time.
std::vector<Art_File> Make_Sheets() {
  std::vector<Art_File> out;
  const float deg = kPi / 180.f;
  Model_Map ship = Ship_Map(1.f, 4);
  out.push_back(Sheet(SHEET_CORVANE, [&](int f) { return Render_Model(ship, 36, f * 9.f * deg, 4); }));
  out.push_back(Sheet(SHEET_WARP, Warp_Frame));
  // Rock class 0, 1, 2: a model of its own size, 12 degrees a frame.
  const int rock_sheets[3] = {SHEET_ROCKA, SHEET_ROCKB, SHEET_ROCKC};
  for (int cls = 0; cls < 3; ++cls) {
    Model_Map m = Rock_Map(cls, 1.f, 4);
    const int cell = data_sheets[rock_sheets[cls]].cell_width;
    out.push_back(Sheet(rock_sheets[cls], [&](int f) { return Render_Model(m, cell, f * 12.f * deg, 4); }));
  }
  out.push_back(Sheet(SHEET_EXHAUST, Exhaust_Frame));
  out.push_back(Sheet(SHEET_BULLETFLASH, Bullet_Flash_Frame, 0.25f));
  // The frame counts here must agree with those in data_sheets: the table decides how many frames
  // are drawn, while this value sets the time scale that brings the last one to t = 1.
  Blast small{48, 34, 17.f, 4242, 7, 8, false};
  Blast large{80, 44, 29.f, 9191, 14, 16, true};
  out.push_back(Sheet(
      SHEET_EXPLODE1, [&](int f) { return Explosion_Frame(small, f); }, 0.32f));
  out.push_back(Sheet(
      SHEET_EXPLODE2, [&](int f) { return Explosion_Frame(large, f); }, 0.32f));
  Model_Map mini = Ship_Map(0.36f, 4);
  out.push_back(Sheet(SHEET_VTSHIELD, [&](int f) { return Lives_Frame(mini, f, true); }));
  out.push_back(Sheet(SHEET_SHIELD, [&](int f) { return Lives_Frame(mini, f, false); }));
  out.push_back(Sheet(SHEET_DAMAGE, Sparks_Frame, 0.25f));
  out.push_back(Sheet(SHEET_BOMB, Bomb_Frame));
  return out;
}

}  // namespace art
