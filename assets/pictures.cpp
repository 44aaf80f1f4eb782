// The whole pictures: digits, energy-bar emblems, rank names, the game-over,
// title and about screens. All lettering is the stroke font of font.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "assets/assets.h"
#include "assets/font.h"
#include "game/data_files.h"

namespace art {
namespace {

// Takes a picture already at its final size. Coverage ends here: a pixel is either opaque or index
// 0, and alpha_cut decides which. Cell and frame fields keep their defaults unless the caller sets
// them.
Art_File Picture_File(const std::string& name, const Image& im, float alpha_cut = 0.3f) {
  Art_File f;
  f.name = name;
  f.img = Quantize(im, alpha_cut);
  return f;
}

// Repeats each pixel over an ss x ss block, so finer lettering can be drawn on a finished picture.
// With ss = 3, pixel (5, 2) fills samples 15..17 by 6..8.
Canvas Canvas_From(const Image& im, int ss) {
  Canvas c = Make_Canvas(im.w, im.h, ss);
  int W = im.w * ss;
  for (int j = 0; j < im.h * ss; ++j)
    for (int i = 0; i < W; ++i) c.px[(size_t)j * W + i] = im.px[(size_t)(j / ss) * im.w + i / ss];
  return c;
}

// `look` is a copy because the gradient's ends are set here from the text's place, whatever the
// caller put there. They include the stroke's thickness: at y = 400, unit 2.4 and half 1.1 the
// fill runs from 398.9 to 415.5. Code that needs other ends calls Paint_Strokes itself.
void Text(Canvas& c, const std::string& s, float x, float y, const Text_Style& st, Stroke_Look look) {
  look.y_top = y - look.half;
  look.y_bottom = y + 6.f * st.unit + look.half;
  Paint_Strokes(c, Text_Segments(s, x, y, st), look);
}
void Text_C(Canvas& c, const std::string& s, float cx, float y, const Text_Style& st,
            const Stroke_Look& look) {
  // Centres the unslanted width. Stroke thickness adds the same on both sides and does not matter,
  // but slanted text leans a little to the right of cx.
  Text(c, s, cx - Text_Width(s, st) * 0.5f, y, st, look);
}

Text_Style Style(float unit, float spacing = 1.5f, float slant = 0.f) {
  Text_Style st;
  st.unit = unit;
  st.spacing = spacing;
  st.slant = slant;
  return st;
}

Stroke_Look Plain(Rgb c, float half) {
  Stroke_Look l;
  l.half = half;
  l.fill = {c};
  return l;
}

// The common look for body text, with no bevel, shine or glow. Callers change the fill or outline
// on their own copy.
Stroke_Look Body(float half) {
  Stroke_Look l;
  l.half = half;
  l.fill = {Srgb(236, 240, 248), Srgb(180, 192, 214)};
  l.outline = 0.8f;
  l.edge = Srgb(4, 6, 14);
  return l;
}

Stroke_Look Gold(float half) {
  Stroke_Look l;
  l.half = half;
  l.fill = {Srgb(255, 246, 200), Srgb(255, 206, 80), Srgb(200, 130, 20)};
  l.bevel = 0.6f;
  l.shine = 0.4f;
  l.outline = 1.f;
  l.edge = Srgb(30, 16, 2);
  return l;
}

// Signed distance to a rectangle with corners of radius r: the box is shrunk by r, measured, and r
// is taken off again. At most one of the two terms is non-zero. For a 44 x 32 box with r = 5 the
// centre gives max(-17, -11) - 5 = -16, the distance to the nearest side. r must not exceed half
// the shorter side.
float Round_Rect_Sdf(float x, float y, float x0, float y0, float x1, float y1, float r) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  float dx = std::max(std::fabs(x - cx) - hx, 0.f), dy = std::max(std::fabs(y - cy) - hy, 0.f);
  float outside = std::sqrt(dx * dx + dy * dy);
  float inside = std::min(std::max(std::fabs(x - cx) - hx, std::fabs(y - cy) - hy), 0.f);
  return outside + inside - r;  // negative inside
}

// A key cap: a bevelled steel button with its label.
void Keycap(Canvas& c, float x, float y, float w, float h, const std::string& label, float unit) {
  // The painted area is larger than the cap, most of all below, to leave room for the shadow,
  // which is the same shape moved down 1.5 pixels.
  Paint_Rect(c, x - 2, y - 2, x + w + 2, y + h + 3, [&](float px, float py) -> Rgba {
    float d = Round_Rect_Sdf(px, py, x, y, x + w, y + h, 5.f);
    float shadow = Round_Rect_Sdf(px, py - 1.5f, x, y, x + w, y + h, 5.f);
    if (d > 0.f) return shadow < 0.f ? Premul(Srgb(2, 2, 6), 0.9f) : Rgba{0, 0, 0, 0};
    float t = Clamp01((py - y) / h);
    Rgb col = Mix(Srgb(112, 124, 146), Srgb(44, 50, 66), t);
    // The order matters: the light or dark rim covers the outer 1.3 pixels, then the near-black
    // edge replaces its outer 0.5.
    if (d > -1.3f) col = (py - y < h * 0.45f) ? Srgb(178, 190, 210) : Srgb(22, 26, 36);  // bevel rim
    if (d > -0.5f) col = Srgb(8, 10, 16);
    return Premul(col, 1.f);
  });
  Text_Style st = Style(unit, 1.3f);
  Stroke_Look l = Plain(Srgb(250, 250, 255), unit * 0.42f);
  l.outline = 0.7f;
  l.edge = Srgb(10, 12, 20);
  // Capitals are 6 units tall, so 3 units up from the middle centres them: a 32-pixel cap with
  // unit 2.2 leaves 9.4 pixels above and below.
  Text_C(c, label, x + w * 0.5f, y + h * 0.5f - 3.f * unit, st, l);
}

// Deep space: a dark gradient, soft nebula clouds and stars.
Image Space_Background(int w, int h, uint32_t seed) {
  Canvas c = Make_Canvas(w, h, 1);
  Paint(c, [&](float x, float y) -> Rgba {
    float u = x / w, v = y / h;
    Rgb base = Mix(Srgb(4, 6, 16), Srgb(10, 12, 30), v);
    // n decides where clouds are and m which hue they take. Below n = 0.45 there is no cloud and
    // the plain gradient shows.
    float n = Fbm(u * 3.f, v * 2.4f, 0.3f, 5, seed);
    float m = Fbm(u * 5.f + 7.f, v * 4.f, 1.7f, 4, seed + 3);
    float cloud = Smoothstep(0.45f, 0.85f, n) * 0.9f;
    Rgb neb = Mix(Srgb(60, 24, 96), Srgb(30, 60, 140), m);
    neb = Mix(neb, Srgb(150, 50, 120), Smoothstep(0.6f, 0.9f, m) * 0.5f);
    Rgb col = Mix(base, neb, cloud * 0.55f);
    return Premul(col, 1.f);
  });
  Image im = Downsample(c);
  // Seeded from the picture's seed alone, so the stars are the same on every run. Each star draws
  // x, y, brightness and tint in that order; adding or moving a draw changes all the stars after
  // it. A 640 x 480 picture gets 438.
  Rng rng{seed * 7ULL + 1};
  for (int i = 0; i < w * h / 700; ++i) {
    int x = (int)Uniform(rng, 0, (float)w), y = (int)Uniform(rng, 0, (float)h);
    float b = Uniform(rng, 0.15f, 1.f);
    // Squaring makes most stars dim. Passing 0.7 below needs a draw above 0.84, which about one
    // star in five gets.
    b = b * b;
    Rgb s = Mix(Srgb(150, 170, 255), Srgb(255, 240, 220), Uniform(rng, 0, 1));
    Rgba& p = im.px[(size_t)y * w + x];
    p = Over(Premul(s, b), p);
    if (b > 0.7f) {  // bright stars get a small cross
      for (int k = -1; k <= 1; k += 2) {
        if (x + k >= 0 && x + k < w) {
          Rgba& q = im.px[(size_t)y * w + x + k];
          q = Over(Premul(s, b * 0.35f), q);
        }
        if (y + k >= 0 && y + k < h) {
          Rgba& q = im.px[(size_t)(y + k) * w + x];
          q = Over(Premul(s, b * 0.35f), q);
        }
      }
    }
  }
  return im;
}

// A panel frame: rounded border with a thin bright rim, transparent corners.
void Panel(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgb rim) {
  // Works inwards from the border: 1.2 pixels of solid rim, a dark line up to 2.4, then a tint
  // that fades from 0.22 to nothing at 8. Further in it paints nothing, so the picture below stays
  // visible.
  Paint_Rect(c, x0, y0, x1, y1, [&](float x, float y) -> Rgba {
    float d = Round_Rect_Sdf(x, y, x0, y0, x1, y1, r);
    if (d > 0.f) return {0, 0, 0, 0};
    float e = -d;
    if (e < 1.2f) return Premul(rim, 1.f);
    if (e < 2.4f) return Premul(Srgb(4, 6, 14), 1.f);
    if (e < 8.f) return Premul(rim, 0.22f * (1.f - (e - 2.4f) / 5.6f));
    return {0, 0, 0, 0};
  });
}

// Clears the corners outside the rounded panel back to transparent.
void Cut_Corners(Canvas& c, float r) {
  // Writes the samples directly, because laying a transparent colour over them would leave the
  // background in place. It has to run after all other drawing, with the same radius as the Panel
  // call, or the corners and the rim would not match.
  float W = (float)c.w, H = (float)c.h;
  int CW = c.w * c.ss, CH = c.h * c.ss;
  for (int j = 0; j < CH; ++j)
    for (int i = 0; i < CW; ++i) {
      float x = (i + 0.5f) / c.ss, y = (j + 0.5f) / c.ss;
      if (Round_Rect_Sdf(x, y, 0, 0, W, H, r) > 0.f) c.px[(size_t)j * CW + i] = {0, 0, 0, 0};
    }
}

// Both ends fade over 30 pixels, so a rule needs more than 60 to reach full strength in the
// middle. The faint halo is down to about 0.02 where the painted band stops, 3 pixels from the
// line.
void Rule(Canvas& c, float x0, float x1, float y, Rgb col) {
  Paint_Rect(c, x0, y - 3, x1, y + 3, [&](float x, float py) -> Rgba {
    float fade = Smoothstep(x0, x0 + 30.f, x) * (1.f - Smoothstep(x1 - 30.f, x1, x));
    float d = std::fabs(py - y);
    float k = (1.f - Smoothstep(0.4f, 1.0f, d)) + 0.3f * std::exp(-d / 1.2f);
    return Premul(col, Clamp01(k * fade));
  });
}

// ---- the pictures -----------------------------------------------------

Art_File Digits() {
  Canvas c = Make_Canvas(160, 24, 4);
  Text_Style st = Style(2.85f, 0.f);
  st.x_scale = 0.92f;
  Stroke_Look l;
  l.half = 1.75f;
  l.fill = {Srgb(250, 252, 255), Srgb(170, 214, 255), Srgb(60, 130, 240)};
  l.bevel = 0.55f;
  l.shine = 0.45f;
  l.outline = 1.0f;
  l.edge = Srgb(4, 8, 28);
  // A digit is 4 units wide, here 10.49 pixels, which leaves 2.76 on each side of its 16-pixel
  // cell. Stroke half-width and outline take 2.75 of that, so a thicker look or a wider x_scale
  // would spill into the neighbouring digit's cell.
  float gw = 4.f * st.unit * st.x_scale;
  for (int d = 0; d < 10; ++d) {
    std::string s(1, (char)('0' + d));
    float x = d * 16 + (16.f - gw) * 0.5f, y = (24.f - 6.f * st.unit) * 0.5f;
    Text(c, s, x, y, st, l);
  }
  Art_File f = Picture_File(data_pictures[PICTURE_NUMBERS].file, Downsample(c), 0.4f);
  // These must agree with the 160 x 24 canvas: ten cells of 16 x 24 in one row, with the digit's
  // value as its frame.
  f.cell_w = 16;
  f.cell_h = 24;
  f.frames = 10;
  f.columns = 10;
  return f;
}

// Energy-bar emblem. The bars grow outward from the screen centre with the
// display mode (half the half-width each at full energy), so one fixed frame
// cannot end where they end in every mode. The emblem instead sits in the
// 18-pixel gap between the bars' inner ends: a hexagonal energy cell whose
// rails clamp the roots of both bars. Above half energy its cell glows green,
// at or below half it burns amber-red.
Art_File Energy_Emblem(const std::string& name, bool calm) {
  const int W = 60, H = 28;
  Canvas c = Make_Canvas(W, H, 4);
  const float cx = 30.f, cy = 14.f;
  // Bars fill image rows 10..17 outside columns 21..38.
  // Rails above and below the bar roots, with end clamps.
  auto rail = [&](float y0, float y1) {
    Paint(c, [&](float x, float y) -> Rgba {
      float d = Round_Rect_Sdf(x, y, 1.f, y0, 59.f, y1, 1.f);
      if (d > 0.f) return {0, 0, 0, 0};
      float t = Clamp01((y - y0) / (y1 - y0));
      Rgb col = Mix(Srgb(200, 212, 232), Srgb(70, 80, 104), t);
      col = Scale(col, 0.65f + 0.35f * (1.f - std::fabs(x - cx) / 30.f));
      return Premul(col, 1.f);
    });
  };
  // The bar rows cover y from 10 to 18, so rails that end at 8.6 and start again at 19.4 leave 1.4
  // pixels free on both sides.
  rail(6.5f, 8.6f);
  rail(19.4f, 21.5f);
  for (int s = -1; s <= 1; s += 2) {  // end clamps
    float x0 = s < 0 ? 1.f : 56.5f, x1 = s < 0 ? 3.5f : 59.f;
    Paint(c, [&](float x, float y) -> Rgba {
      float d = Round_Rect_Sdf(x, y, x0, 6.5f, x1, 21.5f, 1.f);
      if (d > 0.f) return {0, 0, 0, 0};
      return Premul(Mix(Srgb(170, 182, 204), Srgb(60, 68, 90), Clamp01((y - 6.5f) / 15.f)), 1.f);
    });
  }
  // The hexagonal cell: bevelled steel frame around a glowing crystal.
  std::vector<Pt> hex = {{cx, 0.3f},  {cx + 9.6f, 5.6f},  {cx + 9.6f, 22.4f},
                         {cx, 27.7f}, {cx - 9.6f, 22.4f}, {cx - 9.6f, 5.6f}};
  // The hexagon spans x from 20.4 to 39.6, just covering the gap between the bars. The two emblems
  // differ only in these three colours; their shape is the same, so swapping one for the other
  // moves nothing.
  Rgb hot = calm ? Srgb(170, 255, 200) : Srgb(255, 230, 140);
  Rgb mid = calm ? Srgb(40, 210, 110) : Srgb(250, 120, 20);
  Rgb deep = calm ? Srgb(6, 60, 30) : Srgb(110, 12, 6);
  Paint(c, [&](float x, float y) -> Rgba {
    // Polygon_Sdf is positive inside, the opposite of Round_Rect_Sdf, so here d is the depth below
    // the hexagon's edge.
    float d = Polygon_Sdf(hex, x, y);
    if (d < 0.f) return {0, 0, 0, 0};
    if (d < 2.6f) {  // frame: lit on the upper left edges
      // The direction of the nearest edge comes from differences of the distance over 0.1 pixel.
      // The sign flips at depth 1.3, so the outer and inner halves of the frame are lit from
      // opposite sides. The small term added to l prevents a division by zero.
      float e = 0.05f;
      float gx = Polygon_Sdf(hex, x + e, y) - Polygon_Sdf(hex, x - e, y);
      float gy = Polygon_Sdf(hex, x, y + e) - Polygon_Sdf(hex, x, y - e);
      float l = std::sqrt(gx * gx + gy * gy) + 1e-6f;
      float lit = Clamp01(0.5f + 0.5f * (-gx * 0.6f - gy * 0.8f) / l * (d < 1.3f ? 1.f : -1.f));
      Rgb col = Mix(Srgb(56, 64, 84), Srgb(214, 224, 240), lit);
      if (d > 2.1f) col = Srgb(10, 12, 20);
      return Premul(col, 1.f);
    }
    // crystal: a diamond with facets, brighter to the centre
    float qx = std::fabs(x - cx) / 6.2f, qy = std::fabs(y - cy) / 10.5f;
    // q is 0 at the centre and 1 on the diamond's edge: 3.1 pixels to the side gives 3.1 / 6.2 =
    // 0.5, midway from hot to deep. Outside, a weak glow starts at 0.25 and dies away.
    float q = qx + qy;
    Rgb col = Mix(Srgb(6, 8, 16), deep, 0.6f);
    if (q < 1.f) {
      // The upper left and lower right quarters keep full brightness and the other two get 75%,
      // which shows as facets.
      float facet = (x < cx) == (y < cy) ? 1.f : 0.75f;
      col = Gradient({hot, mid, deep}, q);
      col = Scale(col, facet);
    } else {
      col = Add(col, Scale(mid, 0.25f * std::exp(-(q - 1.f) * 3.f)));
    }
    return Premul(col, 1.f);
  });
  return Picture_File(name, Downsample(c));
}

// hi, mid and lo are the fill from top to bottom. The strings are held as pointers, so they must
// outlive the drawing.
struct Rank_Look {
  const char* file;
  const char* name;
  int chevrons;
  Rgb hi, mid, lo, edge, glow;
};

Art_File Rank(const Rank_Look& r) {
  const int W = 256, H = 48;
  Canvas c = Make_Canvas(W, H, 4);
  Text_Style st = Style(5.f, 1.6f, 0.14f);
  Stroke_Look l;
  l.half = 2.4f;
  l.fill = {r.hi, r.mid, r.lo};
  l.bevel = 0.7f;
  l.shine = 0.5f;
  l.outline = 1.4f;
  l.edge = r.edge;
  l.glow = 3.f;
  l.glow_colour = r.glow;
  l.glow_strength = 0.45f;
  // 30 is the height of capitals at unit 5, so the name fills rows 9 to 39 of the 48.
  Text_C(c, r.name, W * 0.5f, (H - 30.f) * 0.5f, st, l);
  // Rank chevrons on both sides, one per skill step.
  std::vector<Seg> segs;
  for (int side = -1; side <= 1; side += 2) {
    float x = W * 0.5f + side * 106.f;
    // Chevrons stack upwards, 6.5 pixels apart, around row 26. Four of them have their middles at
    // 35.75, 29.25, 22.75 and 16.25, and with arms of 3.5 they stay within 12.75 to 39.25.
    float total = (r.chevrons - 1) * 6.5f;
    for (int i = 0; i < r.chevrons; ++i) {
      float y = H * 0.5f + total * 0.5f - i * 6.5f + 2.f;
      segs.push_back({x - 8.f, y + 3.5f, x, y - 3.5f});
      segs.push_back({x, y - 3.5f, x + 8.f, y + 3.5f});
    }
  }
  Stroke_Look cl = l;
  cl.half = 1.5f;
  cl.outline = 1.1f;
  // Set for the whole stack, so a chevron's colour depends on its height in the picture. Both
  // stacks go through one Paint_Strokes call and share one distance field, so no chevron's outline
  // cuts across the fill of the next.
  cl.y_top = 4.f;
  cl.y_bottom = 44.f;
  Paint_Strokes(c, segs, cl);
  return Picture_File(r.file, Downsample(c), 0.35f);
}

// Game over. The picture is centred on the screen and drawn after this
// game's score's digits (top at the screen's middle + DEAD_YOUR_SCORE_ROW),
// the best score's (top at the middle - 25) and the rank name (top at the
// middle + 15), so those bands stay transparent: the title sits above them
// and the "press space" line below.
Art_File Dead() {
  const int W = 480, H = 362;
  Canvas c = Make_Canvas(W, H, 3);
  // The whole-number division is exact because H is even: row 181. All the bands below are placed
  // from it, so the picture can change height as long as it stays even and has room.
  const float mid = H / 2;  // screen's middle row
  Text_Style st = Style(8.4f, 1.5f, 0.1f);
  Stroke_Look l;
  l.half = 3.6f;
  l.fill = {Srgb(255, 252, 226), Srgb(255, 206, 90), Srgb(240, 104, 20), Srgb(150, 22, 10)};
  l.bevel = 0.8f;
  l.shine = 0.6f;
  l.outline = 2.f;
  l.edge = Srgb(30, 4, 2);
  l.glow = 5.f;
  l.glow_colour = Srgb(200, 30, 10);
  l.glow_strength = 0.55f;
  Text_C(c, "GAME OVER", W * 0.5f, 14.f, st, l);
  // each score's label just above where its digits go
  Stroke_Look b = Body(0.95f);
  Text_Style sb = Style(1.9f, 1.7f);
  for (const auto& [text, digits_y] : {std::pair<const char*, float>{"YOUR SCORE", mid + DEAD_YOUR_SCORE_ROW},
                                       std::pair<const char*, float>{"BEST SCORE", mid - 25.f}}) {
    // The label is 11.4 pixels tall, which leaves 8.6 between it and the digits. For the best
    // score, digits at 156 put the label at 136.
    float label_y = digits_y - 20.f;
    Text_C(c, text, W * 0.5f, label_y, sb, b);
    // Half the label's width plus a 12-pixel gap. Each rule starts there and runs 110 pixels
    // outwards, level with the middle of the letters.
    float lw = Text_Width(text, sb) * 0.5f + 12.f;
    Rule(c, W * 0.5f - lw - 110.f, W * 0.5f - lw, label_y + 6.f, Srgb(255, 120, 40));
    Rule(c, W * 0.5f + lw, W * 0.5f + lw + 110.f, label_y + 6.f, Srgb(255, 120, 40));
  }
  // side brackets around the band where the score and the rank appear
  std::vector<Seg> br;
  float y0 = mid - 34.f, y1 = mid + 70.f;
  // s mirrors the bracket: the uprights stand at x = 40 and 440, and the short arms point inwards
  // to 50 and 430. The segments share their end points, so the corners join.
  for (int s = -1; s <= 1; s += 2) {
    float x = W * 0.5f + s * 200.f;
    br.push_back({x - s * 10.f, y0, x, y0});
    br.push_back({x, y0, x, y1});
    br.push_back({x, y1, x - s * 10.f, y1});
  }
  Stroke_Look bl = Plain(Srgb(220, 90, 30), 1.1f);
  bl.glow = 2.f;
  bl.glow_colour = Srgb(200, 40, 10);
  bl.glow_strength = 0.4f;
  Paint_Strokes(c, br, bl);
  Stroke_Look p = Body(1.2f);
  Text_C(c, "PRESS SPACE", W * 0.5f, mid + 86.f, Style(2.4f, 1.8f), p);
  Stroke_Look q = Body(0.85f);
  q.fill = {Srgb(170, 180, 200)};
  Text_C(c, "OR Y ON THE GAMEPAD", W * 0.5f, mid + 110.f, Style(1.6f, 1.8f), q);
  // The cut also trims the title's glow. With strength 0.55 and radius 5, coverage falls below
  // 0.35 about 2.3 pixels beyond the stroke, and everything fainter becomes transparent.
  return Picture_File(data_pictures[PICTURE_DEAD].file, Downsample(c), 0.35f);
}

Stroke_Look Chrome(float half) {
  Stroke_Look l;
  l.half = half;
  // The blue half ends in a near-black stop and the warm half follows directly, so the letters
  // show a dark band like a horizon mirrored in metal.
  l.fill = {Srgb(255, 255, 255), Srgb(176, 206, 246), Srgb(70, 104, 186),
            Srgb(16, 26, 74),    Srgb(236, 170, 90),  Srgb(255, 236, 190)};
  l.bevel = 0.9f;
  l.shine = 0.9f;
  l.outline = 2.2f;
  l.edge = Srgb(4, 8, 30);
  l.glow = 9.f;
  l.glow_colour = Srgb(40, 100, 255);
  l.glow_strength = 0.5f;
  return l;
}

Art_File Title() {
  const int W = 640, H = 480;
  Canvas c = Canvas_From(Space_Background(W, H, 2024), 3);
  // a rock tumbling in from the right and the ship diving in from the left
  {
    // The models are laid over the picture at its final size, so the canvas is reduced, combined
    // with them and enlarged again. This must stay ahead of all lettering: text drawn earlier
    // would lose its finer samples and could be covered by the rock or the ship.
    Model_Map rock = Rock_Map(0, 1.1f, 3);
    Image r = Render_Model(rock, 72, 0.6f, 3);
    Model_Map ship = Ship_Map(2.f, 3);
    Image s = Render_Model(ship, 72, 50.f * kPi / 180.f, 3);
    Image base = Downsample(c);
    Blit_Over(base, r, W - 80, 10);
    Blit_Over(base, s, 8, 44);
    c = Canvas_From(base, 3);
  }
  Stroke_Look t = Chrome(6.f);
  Text_C(c, "VORTREL", W * 0.5f, 42.f, Style(10.8f, 1.7f, 0.12f), t);
  Rule(c, 70.f, W - 70.f, 138.f, Srgb(80, 150, 255));

  const float lx = 44.f, rx = 372.f, top = 160.f;
  Text(c, "CHOOSE YOUR SKILL", lx, top, Style(2.3f, 1.6f), Gold(1.1f));
  Text(c, "DISPLAY MODE", rx, top, Style(2.3f, 1.6f), Gold(1.1f));
  // The notes are plain text painted into the picture. Nothing ties them to the game's own
  // numbers, so a change of ships or rocks there needs a change here.
  struct Skill {
    const char* key;
    const char* name;
    const char* note;
    Rgb colour;
  } skills[4] = {{"F2", "LAMER", "5 SPARE SHIPS - 5 ROCKS", Srgb(120, 230, 130)},
                 {"F3", "DUELER", "3 SPARE SHIPS - 10 ROCKS", Srgb(130, 180, 255)},
                 {"F4", "HUNTER", "2 SPARE SHIPS - 15 ROCKS", Srgb(255, 180, 70)},
                 {"F5", "VOSSAR", "NO SPARE SHIP - 20 ROCKS", Srgb(210, 150, 255)}};
  // Rows start at 190 and are 46 apart, so the last key cap ends at 360, above the rule at 374.
  for (int i = 0; i < 4; ++i) {
    float y = top + 30.f + i * 46.f;
    Keycap(c, lx, y, 44.f, 32.f, skills[i].key, 2.2f);
    Stroke_Look n;
    n.half = 1.6f;
    n.fill = {Scale(skills[i].colour, 1.2f), skills[i].colour, Scale(skills[i].colour, 0.6f)};
    n.bevel = 0.5f;
    n.outline = 1.f;
    n.edge = Srgb(4, 6, 14);
    Text(c, skills[i].name, lx + 58.f, y + 1.f, Style(3.f, 1.5f, 0.1f), n);
    Stroke_Look d = Body(0.7f);
    d.fill = {Srgb(170, 182, 204)};
    d.outline = 0.6f;
    Text(c, skills[i].note, lx + 59.f, y + 23.f, Style(1.3f, 1.8f), d);
  }
  const char* modes[5][2] = {
      {"F6", "640x480"}, {"F7", "800x600"}, {"F8", "1024x768"}, {"F9", "1280x1024"}, {"F10", "1600x1200"}};
  // Five rows at a closer 36 pixels: the last cap ends at 361, level with the skill column beside
  // it.
  for (int i = 0; i < 5; ++i) {
    float y = top + 30.f + i * 36.f;
    Keycap(c, rx, y, 50.f, 27.f, modes[i][0], 1.9f);
    Text(c, modes[i][1], rx + 64.f, y + 6.f, Style(2.4f, 1.5f), Body(1.1f));
  }
  Rule(c, 70.f, W - 70.f, 374.f, Srgb(80, 150, 255));
  Keycap(c, lx, 392.f, 44.f, 32.f, "F1", 2.2f);
  Text(c, "ABOUT AND CONTROLS", lx + 58.f, 400.f, Style(2.4f, 1.5f), Body(1.1f));
  Keycap(c, rx + 50.f, 392.f, 56.f, 32.f, "ESC", 2.f);
  Text(c, "QUIT", rx + 120.f, 400.f, Style(2.4f, 1.5f), Body(1.1f));
  Stroke_Look f = Body(0.6f);
  f.fill = {Srgb(110, 124, 150)};
  f.outline = 0.f;
  Text_C(c, "CLEAR EVERY ROCK TO REACH THE NEXT LEVEL AND EARN A SHIP", W * 0.5f, 448.f, Style(1.25f, 1.9f),
         f);
  // The frame goes over everything drawn so far and the corners are cleared last.
  Panel(c, 0, 0, (float)W, (float)H, 18.f, Srgb(70, 130, 240));
  Cut_Corners(c, 18.f);
  return Picture_File(data_pictures[PICTURE_TITLE].file, Downsample(c));
}

// The about picture's gamepad column, from `rx` across to the frame: in the
// game, then on the title. Buttons that belong together share a row; the
// face buttons are named as on most pads (the game's prompts name them as
// the pad in hand does).
void About_Gamepad_Column(Canvas& c, float rx) {
  struct Cap {
    const char* key;
    const char* what;
    float keyw;
  };
  // Rows are 23 pixels apart for caps 19 high. The jump from 202 to 243 leaves room for the
  // heading drawn at 227.
  struct Line {
    float y;
    Cap first, second;  // second.key null: one control on the row
  } lines[] = {{110.f, {"STICK  D-PAD", "TURN AND THRUST", 94.f}, {}},
               {133.f, {"A", "FIRE", 24.f}, {"B", "BOMB", 24.f}},
               {156.f, {"X", "WARP", 24.f}, {"Y", "NEXT SHIP", 24.f}},
               {179.f, {"START", "PAUSE, PLAY ON", 58.f}, {}},
               {202.f, {"BACK", "HOLD TO QUIT", 58.f}, {}},
               {243.f, {"D-PAD", "SKILL", 58.f}, {"A  START", "PLAY", 70.f}},
               {266.f, {"B", "CONTROLS", 24.f}, {"LB  RB", "MODE", 58.f}}};
  // Text on the left of a shared row has to end within 118 pixels. The longest, "CONTROLS" after
  // its 24-pixel cap, ends at about 108.
  const float second_x = rx + 118.f;
  Stroke_Look d = Body(0.9f);
  for (const Line& line : lines) {
    const Cap* caps[2] = {&line.first, &line.second};
    for (int i = 0; i < 2; ++i) {
      // An entry given as {} has a null key, which marks a row with a single control.
      if (!caps[i]->key) continue;
      const float x = i == 0 ? rx : second_x;
      Keycap(c, x, line.y, caps[i]->keyw, 19.f, caps[i]->key, 1.35f);
      // Letters at unit 1.8 are 10.8 pixels tall, so 4 pixels down centres them beside the
      // 19-pixel cap.
      Text(c, caps[i]->what, x + caps[i]->keyw + 8.f, line.y + 4.f, Style(1.8f, 1.5f), d);
    }
  }
  Stroke_Look h = Gold(0.8f);
  Text(c, "ON THE TITLE", rx, 227.f, Style(1.5f, 1.6f), h);
}

Art_File About() {
  const int W = 640, H = 480;
  Canvas c = Canvas_From(Space_Background(W, H, 77), 3);
  Text_C(c, "CONTROLS", W * 0.5f, 22.f, Style(6.f, 1.6f, 0.12f), Chrome(3.2f));
  Rule(c, 60.f, W - 60.f, 74.f, Srgb(80, 150, 255));
  const float lx = 40.f, rx = 380.f;
  Text(c, "KEYBOARD", lx, 88.f, Style(2.3f, 1.6f), Gold(1.1f));
  Text(c, "GAMEPAD", rx, 88.f, Style(2.3f, 1.6f), Gold(1.1f));
  // The characters { } ^ _ stand for arrows in the stroke font, so the first three rows show arrow
  // keys and not punctuation.
  struct Row {
    const char* key;
    const char* what;
    float keyw;
  } keys[] = {{"{  }", "TURN LEFT, RIGHT", 112.f},
              {"^", "THRUST", 112.f},
              {"_", "THRUST BACKWARDS", 112.f},
              {"LEFT CTRL", "FIRE", 112.f},
              {"TAB", "BOMB", 112.f},
              {"INSERT", "WARP AT FULL ENERGY", 112.f},
              {"SPACE", "NEXT SHIP", 112.f},
              {"P  PAUSE", "PAUSE, PLAY ON", 112.f},
              {"-  =", "VOLUME DOWN, UP", 112.f},
              {"M", "SOUND OFF, ON", 112.f},
              {"F12", "SCREENSHOT", 112.f},
              {"ESC", "QUIT", 112.f}};
  // Twelve rows: tighter than the gamepad's column, still one key per line.
  Stroke_Look d = Body(0.9f);
  // The count must match the table above. Twelve rows of 26 end at 417, just above the rule at
  // 430, so one more row would need a tighter step.
  for (int i = 0; i < 12; ++i) {
    float y = 110.f + i * 26.f;
    Keycap(c, lx, y, keys[i].keyw, 21.f, keys[i].key, 1.45f);
    Text(c, keys[i].what, lx + keys[i].keyw + 12.f, y + 5.f, Style(1.8f, 1.5f), d);
  }
  About_Gamepad_Column(c, rx);
  Stroke_Look n = Body(0.7f);
  n.fill = {Srgb(176, 190, 214)};
  n.outline = 0.6f;
  // Only characters that the font defines appear; others would leave a gap without any error.
  const char* notes[] = {"A SHOT COSTS 45 ENERGY, A BOMB 340.",
                         "ENERGY RECHARGES, AND IT TAKES",
                         "ALL DAMAGE: BELOW ZERO, THE SHIP",
                         "IS LOST. CLEAR THE ROCKS FOR A",
                         "NEW LEVEL AND A SPARE SHIP.",
                         "",
                         "F11, ALT+ENTER: WINDOW OR FULL SCREEN.",
                         "THE GAME PAUSES WHEN YOU LEAVE IT.",
                         "RADAR = SAFE: COLOUR-BLIND RADAR.",
                         "MOTION = ORIGINAL: ONE PICTURE A FRAME,",
                         "SMOOTH: ONE AT EVERY REFRESH."};
  // The count must match the list. The first line starts below the gamepad rows, which end at 285,
  // and the eleventh ends at 425.5, so there is no room for a twelfth above the rule.
  for (int i = 0; i < 11; ++i)
    if (*notes[i]) Text(c, notes[i], rx, 292.f + i * 12.6f, Style(1.25f, 1.6f), n);  // "" is a gap
  Rule(c, 60.f, W - 60.f, 430.f, Srgb(80, 150, 255));
  Text_C(c, "PRESS SPACE OR ANY BUTTON TO RETURN", W * 0.5f, 443.f, Style(2.3f, 1.7f), Gold(1.1f));
  Panel(c, 0, 0, (float)W, (float)H, 18.f, Srgb(70, 130, 240));
  Cut_Corners(c, 18.f);
  return Picture_File(data_pictures[PICTURE_ABOUT].file, Downsample(c));
}

}  // namespace

std::vector<Art_File> Make_Pictures() {
  // Static, so the lambdas below can use it without capturing anything, on whichever thread they
  // run. The third field is the number of chevrons, rising with the skill.
  static const Rank_Look ranks[4] = {
      {data_pictures[PICTURE_LAMER].file, "LAMER", 1, Srgb(210, 255, 200), Srgb(90, 210, 100),
       Srgb(20, 110, 40), Srgb(2, 18, 6), Srgb(30, 160, 60)},
      {data_pictures[PICTURE_DUELER].file, "DUELER", 2, Srgb(236, 244, 255), Srgb(120, 170, 240),
       Srgb(40, 80, 180), Srgb(2, 8, 30), Srgb(40, 100, 255)},
      {data_pictures[PICTURE_HUNTER].file, "HUNTER", 3, Srgb(255, 246, 190), Srgb(255, 170, 50),
       Srgb(200, 80, 10), Srgb(36, 12, 0), Srgb(255, 110, 20)},
      {data_pictures[PICTURE_VOSSAR].file, "VOSSAR", 4, Srgb(255, 236, 255), Srgb(200, 130, 255),
       Srgb(110, 40, 200), Srgb(20, 0, 40), Srgb(170, 60, 255)},
  };
  std::vector<std::function<Art_File()>> jobs = {
      Digits,
      [] { return Energy_Emblem(data_pictures[PICTURE_EBA].file, true); },
      [] { return Energy_Emblem(data_pictures[PICTURE_EBB].file, false); },
      [] { return Rank(ranks[0]); },
      [] { return Rank(ranks[1]); },
      [] { return Rank(ranks[2]); },
      [] { return Rank(ranks[3]); },
      Dead,
      Title,
      About,
  };
  // Each picture is independent; render them side by side, keep the order.
  std::vector<Art_File> out(jobs.size());
  // `out` has its full size before the work starts and each job writes only its own slot, so no
  // lock is needed and the order does not depend on which finishes first. The jobs do share the
  // glyph table and the colour cache, which allow use from several threads.
  Parallel_For((int)jobs.size(), [&](int i) { out[i] = jobs[i](); });
  return out;
}

}  // namespace art
