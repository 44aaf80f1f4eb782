/*
 * Builds the palette once and maps linear-light pictures onto it. Build places the reserved
 * colours first and fills the remaining indices with ramps blended in Oklab. Quantize asks
 * Nearest_Index for each pixel it keeps, which looks in a shared cache and falls back to Search
 * over the palette's Oklab values. The mapper starts itself from Game_Palette on first use, so
 * Build must never call Nearest_Index: that would enter a static that is still being initialised.
 */
#include "assets/palette.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace art {
namespace {

struct Lab {
  float L, a, b;
};

Lab To_Oklab(float r, float g, float b) {  // linear rgb
  float l = 0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b;
  float m = 0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b;
  float s = 0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b;
  l = std::cbrt(l);
  m = std::cbrt(m);
  s = std::cbrt(s);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Inverse of To_Oklab, back to linear rgb: the matrix is undone first, then the cube roots by
// cubing.
Rgb From_Oklab(Lab c) {
  float l = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
  float m = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
  float s = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
          -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
          -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s};
}

Lab Lab_Of_Bytes(int r, int g, int b) {
  Rgb l = Srgb(r, g, b);
  return To_Oklab(l.r, l.g, l.b);
}

Palette_Entry Entry_Of(Rgb l) {
  return {(uint8_t)Linear_To_Byte(l.r), (uint8_t)Linear_To_Byte(l.g), (uint8_t)Linear_To_Byte(l.b)};
}

struct Ramp {
  const char* name;
  int count;
  std::vector<Palette_Entry> stops;  // sRGB, spaced evenly along the ramp
};

// The art's colour ramps, dark to light. They fill, in order, every index
// that the game does not reserve; the last ramp takes what is left.
std::vector<Ramp> Ramps() {
  // The counts before the last ramp add up to 222 and 21 indices are reserved, which leaves 256 -
  // 21 - 222 = 13 for "rust". Its own count must stay 0, since it is also summed into `used`.
  // Changing any count moves the indices of all later ramps. Each ramp needs at least two stops.
  return {
      {"neutral greys (smoke, text, metal)", 24, {{5, 5, 7}, {60, 60, 64}, {150, 150, 154}, {236, 236, 240}}},
      {"space blues (backgrounds, deep shadow)", 8, {{3, 5, 14}, {10, 16, 38}, {26, 36, 76}}},
      {"hull steel", 20, {{14, 18, 26}, {52, 64, 82}, {118, 136, 160}, {178, 194, 214}, {232, 240, 250}}},
      {"rock browns", 22, {{12, 8, 6}, {48, 32, 22}, {100, 70, 48}, {156, 118, 84}, {214, 184, 148}}},
      {"rock ochre", 14, {{18, 13, 6}, {84, 62, 30}, {164, 128, 68}, {236, 210, 150}}},
      {"fire",
       30,
       {{24, 3, 2},
        {92, 10, 4},
        {170, 28, 6},
        {226, 72, 10},
        {255, 128, 22},
        {255, 186, 52},
        {255, 232, 120},
        {255, 252, 222}}},
      {"smoke browns", 10, {{16, 13, 12}, {58, 50, 46}, {120, 108, 100}}},
      {"blues (warp, shields)",
       22,
       {{4, 8, 42}, {10, 32, 112}, {28, 80, 200}, {80, 150, 255}, {168, 208, 255}, {232, 244, 255}}},
      {"cyans", 12, {{0, 20, 26}, {0, 88, 104}, {40, 196, 214}, {176, 255, 250}}},
      {"greens", 12, {{4, 20, 8}, {18, 88, 32}, {58, 186, 84}, {176, 255, 180}}},
      {"golds", 14, {{30, 18, 2}, {118, 78, 10}, {218, 158, 30}, {255, 218, 98}, {255, 246, 204}}},
      {"reds", 12, {{26, 2, 4}, {110, 10, 18}, {200, 30, 40}, {255, 112, 110}}},
      {"violets", 14, {{14, 4, 24}, {58, 20, 92}, {128, 60, 190}, {198, 150, 255}, {240, 222, 255}}},
      {"magentas", 8, {{40, 6, 32}, {150, 36, 116}, {255, 170, 222}}},
      {"rust", 0, {{30, 12, 6}, {120, 48, 20}, {196, 98, 50}, {236, 150, 104}}},
  };
}

bool Reserved(int i) {
  return i == kTransparent || i == kWhite || (i >= kBulletFirst && i <= kBulletLast) || i == kRadarBig ||
         i == kRadarMedium || i == kRadarSmall || i == kAmber || i == kEnergyFull || i == kEnergyLow;
}

Palette Build() {
  Palette p;
  // Palette_Entry has no default values. Index 0 keeps this black; all other entries are
  // overwritten below.
  for (auto& e : p.c) e = {0, 0, 0};
  p.c[kWhite] = {255, 255, 255};
  // Bullets cycle yellow -> white -> cyan -> white -> yellow, all bright.
  for (int k = 0; k < 13; ++k) {
    // Dividing by 13 and not 12 makes step 13 equal step 0, so the cycle closes without a repeated
    // colour. White peaks halfway between warm and cool: step 3 has w = 0.56 and s = 0.88, so it
    // is 57% white.
    float t = k / 13.f;
    float w = 0.5f + 0.5f * std::cos(2.f * kPi * t);  // 1 warm, 0 cool
    Rgb warm = Srgb(255, 222, 64), cool = Srgb(70, 222, 255), white = Srgb(255, 255, 255);
    float s = 1.f - std::fabs(2.f * w - 1.f);
    p.c[kBulletFirst + k] = Entry_Of(Mix(Mix(cool, warm, w), white, 0.65f * s));
  }
  p.c[kRadarBig] = {250, 92, 70};      // coral red
  p.c[kRadarMedium] = {92, 168, 255};  // blue
  p.c[kRadarSmall] = {198, 132, 255};  // violet
  p.c[kAmber] = {255, 198, 40};
  p.c[kEnergyFull] = {64, 232, 128};
  p.c[kEnergyLow] = {255, 44, 36};
  p.ramps.push_back({"transparent black", {0}});
  p.ramps.push_back({"white", {255}});
  {
    Ramp_Info b{"bullet cycle", {}};
    for (int i = kBulletFirst; i <= kBulletLast; ++i) b.indices.push_back(i);
    p.ramps.push_back(b);
  }
  p.ramps.push_back({"radar big/medium/small rocks", {kRadarBig, kRadarMedium, kRadarSmall}});
  p.ramps.push_back({"energy full/middle(ship on radar)/low", {kEnergyFull, kAmber, kEnergyLow}});

  std::vector<int> free_idx;
  // Ascending order, so a ramp can be split by reserved indices: hull steel gets 33..40, 42..45
  // and 47..54.
  for (int i = 0; i < 256; ++i)
    if (!Reserved(i)) free_idx.push_back(i);
  std::vector<Ramp> ramps = Ramps();
  int used = 0;
  for (const Ramp& r : ramps) used += r.count;
  size_t next = 0;
  for (size_t ri = 0; ri < ramps.size(); ++ri) {
    Ramp& r = ramps[ri];
    int n = r.count;
    if (ri + 1 == ramps.size()) n = (int)free_idx.size() - used;  // the rest
    Ramp_Info info{r.name, {}};
    for (int k = 0; k < n; ++k) {
      // Position k along the stops: for 24 colours over 4 stops, k = 10 gives t = 1.30, thus stop
      // 1 blended 30% towards stop 2. The last k gives t = 3; capping s at 2 makes f = 1, which is
      // the last stop itself.
      float t = n == 1 ? 0.f : (float)k / (n - 1) * (r.stops.size() - 1);
      size_t s = std::min((size_t)t, r.stops.size() - 2);
      float f = t - s;
      Lab a = Lab_Of_Bytes(r.stops[s].r, r.stops[s].g, r.stops[s].b);
      Lab b = Lab_Of_Bytes(r.stops[s + 1].r, r.stops[s + 1].g, r.stops[s + 1].b);
      Lab m{Mixf(a.L, b.L, f), Mixf(a.a, b.a, f), Mixf(a.b, b.b, f)};
      int idx = free_idx[next++];
      p.c[idx] = Entry_Of(From_Oklab(m));
      info.indices.push_back(idx);
    }
    p.ramps.push_back(info);
  }
  return p;
}

struct Mapper {
  Lab lab[256];
  // 6 bits per channel; 0 = not yet known. Pictures are quantised on several
  // threads at once; every thread computes the same value for a slot.
  std::unique_ptr<std::atomic<uint8_t>[]> cache;
};

Mapper& The_Mapper() {
  static Mapper m = [] {
    Mapper mm;
    const Palette& p = Game_Palette();
    for (int i = 0; i < 256; ++i) mm.lab[i] = Lab_Of_Bytes(p.c[i].r, p.c[i].g, p.c[i].b);
    mm.cache.reset(new std::atomic<uint8_t>[1 << 18]);
    // A slot has to read 0 before its first use, or a stray value would pass for a palette index.
    for (int i = 0; i < (1 << 18); ++i) mm.cache[i].store(0, std::memory_order_relaxed);
    return mm;
  }();
  return m;
}

// Starts at 1, so the transparent index is never chosen and 0 stays free to mean "not yet known"
// in the cache. Lightness errors weigh slightly more than hue errors; on a tie the lowest index
// wins.
int Search(const Lab& q) {
  const Mapper& m = The_Mapper();
  int best = 1;
  float bd = 1e30f;
  for (int i = 1; i < 256; ++i) {
    float dL = (q.L - m.lab[i].L) * 1.15f, da = q.a - m.lab[i].a, db = q.b - m.lab[i].b;
    float d = dL * dL + da * da + db * db;
    if (d < bd) {
      bd = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

const Palette& Game_Palette() {
  static Palette p = Build();
  return p;
}

int Nearest_Index(int r, int g, int b) {
  Mapper& m = The_Mapper();
  // Channels must be 0..255 to stay inside the table. (200, 100, 50) becomes 50, 25, 12 and slot
  // 206412.
  int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
  uint8_t c = m.cache[key].load(std::memory_order_relaxed);
  if (c == 0) {
    // Searches for the middle of the slot, here (202, 102, 50), and not for the colour asked. The
    // answer then depends on the slot alone, so the output is the same whichever pixel or thread
    // fills it first. Relaxed ordering is enough because each slot stands by itself.
    int rr = (r & ~3) | 2, gg = (g & ~3) | 2, bb = (b & ~3) | 2;
    c = (uint8_t)Search(Lab_Of_Bytes(rr, gg, bb));
    m.cache[key].store(c, std::memory_order_relaxed);
  }
  return c;
}

Indexed Quantize(const Image& im, float alpha_cut) {
  Indexed out;
  out.w = im.w;
  out.h = im.h;
  out.px.assign((size_t)im.w * im.h, 0);
  // Assumes that im.px holds exactly w * h pixels. The colour is used as stored, without dividing
  // by alpha, so a premultiplied soft edge that passes the cut maps to a darker colour.
  for (size_t i = 0; i < im.px.size(); ++i) {
    const Rgba& p = im.px[i];
    if (p.a < alpha_cut) continue;
    out.px[i] = (uint8_t)Nearest_Index(Linear_To_Byte(p.r), Linear_To_Byte(p.g), Linear_To_Byte(p.b));
  }
  return out;
}

}  // namespace art
