/*
 * Turns text into shaded strokes on a supersampled canvas. The glyph sources are parsed once into
 * polylines, Text_Segments scales and places them as segments in output pixels, and Paint_Strokes
 * builds a distance field from the segments and colours the samples near them by distance, height
 * and light. Text_Width and Text_Segments step with the same Advance, so text centred by its width
 * lands where it was measured. Paint_Strokes accepts segments from elsewhere too, such as brackets
 * and chevrons. The parsed glyphs are the one shared state, built on first use and only read after
 * that.
 */
#include "assets/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace art {
namespace {

// Coordinates are in grid units, before any style is applied. The width is the largest x of any
// point and never below 0, so 'I', one line at x = 0, has width 0 and takes up only the spacing.
struct Glyph {
  std::vector<std::vector<Pt>> lines;
  float width = 0;
};

// Glyph outlines: polylines split by '|', points by ','; a point is "x y" or
// an arc "@cx cy rx ry a0 a1" (degrees, 0 = right, 90 = down).
const std::map<char, const char*>& Glyph_Sources() {
  static const std::map<char, const char*> g = {
      {'A', "0 6,1.6 0,2.4 0,4 6|0.8 3.9,3.2 3.9"},
      {'B', "0 6,0 0,2.4 0,@2.4 1.45 1.45 1.45 -90 90,0 2.9|2.4 2.9,@2.5 4.45 1.5 1.55 -90 90,0 6"},
      {'C', "@2.1 3 2.1 3 -48 -312"},
      {'D', "0 0,0 6,1.5 6,@1.5 3.6 2.5 2.4 90 0,4 2.4,@1.5 2.4 2.5 2.4 0 -90,0 0"},
      {'E', "4 0,0 0,0 6,4 6|0 3,3.2 3"},
      {'F', "4 0,0 0,0 6|0 3,3.2 3"},
      {'G', "@2.1 3 2.1 3 -48 -355,2.4 3.2"},
      {'H', "0 0,0 6|4 0,4 6|0 3,4 3"},
      {'I', "0 0,0 6"},
      {'J', "3.6 0,3.6 4.2,@1.8 4.2 1.8 1.8 0 160"},
      {'K', "0 0,0 6|3.8 0,0 3.8|1.4 2.6,4 6"},
      {'L', "0 0,0 6,3.8 6"},
      {'M', "0 6,0 0,2.5 3.8,5 0,5 6"},
      {'N', "0 6,0 0,4 6,4 0"},
      {'O', "@2.1 3 2.1 3 0 360"},
      {'P', "0 6,0 0,2.5 0,@2.5 1.6 1.5 1.6 -90 90,0 3.2"},
      {'Q', "@2.1 3 2.1 3 0 360|2.6 4.4,4.3 6.4"},
      {'R', "0 6,0 0,2.5 0,@2.5 1.6 1.5 1.6 -90 90,0 3.2|2.3 3.2,4 6"},
      {'S', "@2 1.5 1.9 1.5 -25 -270,@2 4.5 2 1.5 -90 155"},
      {'T', "0 0,4 0|2 0,2 6"},
      {'U', "0 0,0 4,@2 4 2 2 180 0,4 0"},
      {'V', "0 0,2 6,4 0"},
      {'W', "0 0,1.3 6,2.8 1.2,4.3 6,5.6 0"},
      {'X', "0 0,4 6|4 0,0 6"},
      {'Y', "0 0,2 3,4 0|2 3,2 6"},
      {'Z', "0 0,4 0,0 6,4 6"},
      {'0', "@2 3 2 3 0 360"},
      {'1', "0.9 1.3,2.4 0,2.4 6|0.9 6,3.9 6"},
      {'2', "@2 1.9 1.9 1.9 -165 15,0 6,4 6"},
      {'3', "0.2 0,3.8 0,1.5 2.5,@2 4.25 2 1.75 -105 150"},
      {'4', "2.9 6,2.9 0,0 4.1,4 4.1"},
      {'5', "3.8 0,0.5 0,0.2 2.8,@2 4.2 2 1.8 -130 150"},
      {'6', "3.4 0.1,1 2.3,@2 4.1 2 1.9 -150 210"},
      {'7', "0 0,4 0,1.4 6"},
      {'8', "@2 1.5 1.7 1.5 90 450|@2 4.4 2 1.6 -90 270"},
      {'9', "0.6 5.9,3 3.7,@2 1.9 2 1.9 30 390"},
      {'-', "0.6 3,3.4 3"},
      {'.', "0.3 5.85,0.3 6"},
      {',', "0.5 5.7,0 6.8"},
      {':', "0.3 1.9,0.3 2.05|0.3 5.85,0.3 6"},
      {'/', "3 0,0 6"},
      {'(', "1.6 -0.4,0.5 1.4,0.1 3,0.5 4.6,1.6 6.4"},
      {')', "0 -0.4,1.1 1.4,1.5 3,1.1 4.6,0 6.4"},
      {'!', "0.3 0,0.3 4|0.3 5.85,0.3 6"},
      {'\'', "0.3 0,0.3 1.6"},
      {'+', "2 1.5,2 4.5|0.5 3,3.5 3"},
      {'=', "0.5 2.1,3.5 2.1|0.5 3.9,3.5 3.9"},
      {'>', "0.3 1,3.5 3,0.3 5"},
      {'<', "3.5 1,0.3 3,3.5 5"},
      {'?', "@1.9 1.7 1.8 1.7 -165 60,1.9 3.6,1.9 4.2|1.9 5.85,1.9 6"},
      {'x', "0.4 2.4,3.2 5.4|3.2 2.4,0.4 5.4"},
      // arrows for key caps: { left, } right, ^ up, _ down
      {'{', "4 3,0 3|1.8 1.2,0 3,1.8 4.8"},
      {'}', "0 3,4 3|2.2 1.2,4 3,2.2 4.8"},
      {'^', "2 6,2 0.5|0.2 2.3,2 0.5,3.8 2.3"},
      {'_', "2 0,2 5.5|0.2 3.7,2 5.5,3.8 3.7"},
  };
  return g;
}

// Splits on '|' first, then on ','. Arc samples go into the same point list as plain points, so an
// arc is tied by straight lines to the points before and after it, as the bowl of 'P' is to its
// stem. Every plain point must carry two numbers and every arc six.
Glyph Parse(const char* src) {
  Glyph g;
  std::string s(src);
  std::stringstream lines(s);
  std::string line;
  float maxx = 0;
  while (std::getline(lines, line, '|')) {
    std::vector<Pt> pts;
    std::stringstream items(line);
    std::string item;
    while (std::getline(items, item, ',')) {
      if (!item.empty() && item[0] == '@') {
        float cx, cy, rx, ry, a0, a1;
        std::sscanf(item.c_str() + 1, "%f %f %f %f %f %f", &cx, &cy, &rx, &ry, &a0, &a1);
        // One step for each 10 degrees plus one, at least two: a full circle takes 37 steps, the
        // 160-degree hook of 'J' 17. Both ends are sampled.
        int n = std::max(2, (int)(std::fabs(a1 - a0) / 10.f) + 1);
        for (int k = 0; k <= n; ++k) {
          float a = (a0 + (a1 - a0) * k / n) * kPi / 180.f;
          pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
      } else {
        float x, y;
        std::sscanf(item.c_str(), "%f %f", &x, &y);
        pts.push_back({x, y});
      }
    }
    for (const Pt& p : pts) maxx = std::max(maxx, p.x);
    g.lines.push_back(pts);
  }
  g.width = maxx;
  return g;
}

const Glyph* Find(char ch) {
  // Built by the first call, once even if several threads arrive together, and not changed
  // afterwards. Drawing threads can therefore share it, and the pointers handed out stay valid.
  static std::map<char, Glyph> cache = [] {
    std::map<char, Glyph> m;
    for (const auto& kv : Glyph_Sources()) m[kv.first] = Parse(kv.second);
    return m;
  }();
  // Small letters borrow the capitals; 'x' keeps its own lower glyph, for texts such as 640x480.
  if (ch >= 'a' && ch <= 'z' && ch != 'x') ch = (char)(ch - 'a' + 'A');
  auto it = cache.find(ch);
  return it == cache.end() ? nullptr : &it->second;
}

// Digits all count as 4 units, so '1' (3.9 wide) takes the same room as '0'. A space, or a
// character without a glyph, steps 2.4 units with no spacing added.
float Advance(char ch, const Text_Style& st) {
  if (ch == ' ') return 2.4f * st.unit * st.x_scale;
  const Glyph* g = Find(ch);
  if (!g) return 2.4f * st.unit;
  float w = (ch >= '0' && ch <= '9') ? 4.f : g->width;
  return (w * st.x_scale + st.spacing) * st.unit;
}

}  // namespace

float Text_Width(const std::string& text, const Text_Style& st) {
  float w = 0;
  for (char ch : text) w += Advance(ch, st);
  // The spacing after the last glyph is not part of the text. At unit 2 and spacing 1.2, "HN" is 2
  // * (4 + 1.2) * 2 - 2.4 = 18.4 pixels.
  if (!text.empty()) w -= st.spacing * st.unit;
  return w;
}

std::vector<Seg> Text_Segments(const std::string& text, float x, float y, const Text_Style& st) {
  std::vector<Seg> out;
  float cx = x;
  for (char ch : text) {
    const Glyph* g = Find(ch);
    if (g && ch != ' ') {
      for (const auto& line : g->lines) {
        // Slant moves a point by its height above the baseline, so y = 6 stays put: at slant 0.12
        // and unit 10.8 the top leans 7.8 pixels right. x_scale stretches the glyph but not the
        // lean.
        auto tx = [&](const Pt& p) {
          return Pt{cx + (p.x * st.x_scale + st.slant * (6.f - p.y)) * st.unit, y + p.y * st.unit};
        };
        // A line of one point has no pair for the loop below, so it becomes a zero-length segment.
        if (line.size() == 1) {
          Pt a = tx(line[0]);
          out.push_back({a.x, a.y, a.x, a.y});
        }
        for (size_t i = 1; i < line.size(); ++i) {
          Pt a = tx(line[i - 1]), b = tx(line[i]);
          out.push_back({a.x, a.y, b.x, b.y});
        }
      }
    }
    cx += Advance(ch, st);
  }
  return out;
}

// Reads the one sample that holds the point, without interpolation. Outside the covered region,
// and everywhere in an empty field, the answer is `reach`, the same as for a far sample.
float Dist_Field::At(float x, float y) const {
  int i = (int)std::floor(x * ss) - ox, j = (int)std::floor(y * ss) - oy;
  if (i < 0 || j < 0 || i >= W || j >= H) return reach;
  return d[(size_t)j * W + i];
}

Dist_Field Make_Dist_Field(const Canvas& c, const std::vector<Seg>& segs, float reach) {
  Dist_Field f;
  f.ss = c.ss;
  f.reach = reach;
  f.x0 = f.y0 = 1e9f;
  f.x1 = f.y1 = -1e9f;
  for (const Seg& s : segs) {
    f.x0 = std::min(f.x0, std::min(s.x0, s.x1) - reach);
    f.x1 = std::max(f.x1, std::max(s.x0, s.x1) + reach);
    f.y0 = std::min(f.y0, std::min(s.y0, s.y1) - reach);
    f.y1 = std::max(f.y1, std::max(s.y0, s.y1) + reach);
  }
  // Must come before the conversions to int: with no segments the box still holds its 1e9 start
  // values, which can overflow once scaled. W and H stay 0.
  if (segs.empty()) return f;
  int CW = c.w * c.ss, CH = c.h * c.ss;
  // The sample region is the grown box cut to the canvas, while x0..y1 keep the uncut box.
  f.ox = std::max(0, (int)std::floor(f.x0 * c.ss));
  f.oy = std::max(0, (int)std::floor(f.y0 * c.ss));
  f.W = std::max(0, std::min(CW, (int)std::ceil(f.x1 * c.ss)) - f.ox);
  f.H = std::max(0, std::min(CH, (int)std::ceil(f.y1 * c.ss)) - f.oy);
  f.d.assign((size_t)f.W * f.H, reach);
  float inv = 1.f / c.ss;
  for (const Seg& s : segs) {
    float bx0 = std::min(s.x0, s.x1) - reach, bx1 = std::max(s.x0, s.x1) + reach;
    float by0 = std::min(s.y0, s.y1) - reach, by1 = std::max(s.y0, s.y1) + reach;
    // Visits only the samples that this segment can bring below `reach`. The indices count from
    // the canvas origin, so ox and oy come off when storing; keeping the smallest distance merges
    // strokes where they meet.
    int i0 = std::max(f.ox, (int)std::floor(bx0 * c.ss)),
        i1 = std::min(f.ox + f.W, (int)std::ceil(bx1 * c.ss));
    int j0 = std::max(f.oy, (int)std::floor(by0 * c.ss)),
        j1 = std::min(f.oy + f.H, (int)std::ceil(by1 * c.ss));
    for (int j = j0; j < j1; ++j)
      for (int i = i0; i < i1; ++i) {
        float dd = Segment_Distance((i + 0.5f) * inv, (j + 0.5f) * inv, s.x0, s.y0, s.x1, s.y1);
        float& t = f.d[(size_t)(j - f.oy) * f.W + (i - f.ox)];
        if (dd < t) t = dd;
      }
  }
  return f;
}

void Paint_Strokes(Canvas& c, const std::vector<Seg>& segs, const Stroke_Look& look) {
  // The glow is cut off two radii beyond the outline. For half 6, outline 2.2 and glow 9 the reach
  // is 27.2, where a glow of strength 0.5 is down to about 0.05.
  float reach = look.half + look.outline + look.glow * 2.f + 1.f;
  Dist_Field f = Make_Dist_Field(c, segs, reach);
  const float lx = -0.55f, ly = -0.62f, lz = 0.56f;
  float inv = 1.f / c.ss;
  float aa = 0.6f * inv;
  Paint_Rect(c, f.x0, f.y0, f.x1, f.y1, [&](float x, float y) -> Rgba {
    float d = f.At(x, y);
    if (d >= reach) return {0, 0, 0, 0};
    Rgba out{0, 0, 0, 0};
    // The layers go down in order: glow, outline, fill. The outline continues beneath the fill, so
    // the fill's soft edge blends into it and not into the background.
    if (look.glow > 0.f) {
      float g = look.glow_strength * std::exp(-std::max(0.f, d - look.half) / look.glow);
      out = Premul(look.glow_colour, Clamp01(g));
    }
    float edge_out = look.half + look.outline;
    if (look.outline > 0.f && d < edge_out + aa) {
      float k = 1.f - Smoothstep(edge_out - aa, edge_out + aa, d);
      out = Over(Premul(look.edge, k), out);
    }
    if (d < look.half + aa) {
      // y_top and y_bottom must differ, or this divides by zero.
      float t = Clamp01((y - look.y_top) / (look.y_bottom - look.y_top));
      Rgb col = Gradient(look.fill, t);
      if (look.bevel > 0.f || look.shine > 0.f) {
        float bw = look.half * 0.7f;
        float nx = 0, ny = 0, nz = 1;
        // Only the outer 70% of the stroke is rounded. The distance grows outwards, so its
        // gradient, taken between neighbouring samples, gives the direction in which the surface
        // tilts; where it vanishes the surface stays flat.
        if (look.half - d < bw) {
          float gx = f.At(x + inv, y) - f.At(x - inv, y);
          float gy = f.At(x, y + inv) - f.At(x, y - inv);
          float gl = std::sqrt(gx * gx + gy * gy);
          if (gl > 1e-6f) {
            float rim = 1.f - (look.half - d) / bw;  // 1 at the edge
            nx = gx / gl * rim * 0.9f;
            ny = gy / gl * rim * 0.9f;
            nz = std::sqrt(std::max(0.05f, 1.f - nx * nx - ny * ny));
          }
        }
        // Dividing by lz gives a flat surface exactly 1, so the bevel leaves it unchanged. At full
        // bevel the rim facing the light reaches about 1.5 and the opposite rim falls to 0.3.
        float lam = std::max(0.f, nx * lx + ny * ly + nz * lz) / lz;
        float shade = Mixf(1.f, 0.3f + 0.7f * lam, look.bevel);
        col = Scale(col, shade);
        if (look.shine > 0.f) {
          float hx = lx, hy = ly, hz = lz + 1.f;
          float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
          float sp = std::max(0.f, (nx * hx + ny * hy + nz * hz) / hl);
          float s = look.shine * std::pow(sp, 30.f) * (nz < 0.999f ? 1.f : 0.25f);
          col = Add(col, Rgb{s, s, s});
        }
      }
      float k = 1.f - Smoothstep(look.half - aa, look.half + aa, d);
      out = Over(Premul(col, k), out);
    }
    return out;
  });
}

}  // namespace art
