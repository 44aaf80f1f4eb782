// The contact sheet: every generated picture at real size and enlarged, each
// labelled, then mock-ups of the game's screens drawn from the same files
// with the positions the game uses, so the art can be judged where it lives.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "assets/assets.h"
#include "assets/files.h"
#include "assets/font.h"
#include "game/data_files.h"

namespace art {
namespace {

// Pixels outside the picture are dropped, so Put_Indexed can draw a block that hangs over an edge
// without checking it.
void Put(Rgb_Picture& out, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= out.w || y >= out.h) return;
  uint8_t* p = &out.rgb[((size_t)y * out.w + x) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

// 8-bit frame like the game's back buffer.
struct Frame8 {
  int w, h;
  // Palette indices, top row first, w * h of them. The mock-ups start at 0 everywhere, and Blit8
  // never writes a 0, so painted pixels can be covered but not erased.
  std::vector<uint8_t> px;
};

// Exact name match, first hit wins. A missing name costs one line on stderr and yields the first
// file, so the list must not be empty. The reference points into `files` and lives as long as it
// does.
const Art_File& Find(const std::vector<Art_File>& files, const std::string& name) {
  for (const Art_File& f : files)
    if (f.name == name) return f;
  std::fprintf(stderr, "contact sheet: no %s\n", name.c_str());
  return files[0];
}

// Copies the w x h rectangle at (sx, sy) of the sheet to (x, y), treating index 0 as transparent.
// Only the destination is clipped: the caller must keep the source rectangle inside the sheet.
void Blit8(Frame8& fb, const Art_File& f, int sx, int sy, int w, int h, int x, int y) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      uint8_t v = f.img.px[(size_t)(sy + j) * f.img.w + sx + i];
      int X = x + i, Y = y + j;
      if (v && X >= 0 && Y >= 0 && X < fb.w && Y < fb.h) fb.px[(size_t)Y * fb.w + X] = v;
    }
}
void Sprite(Frame8& fb, const Art_File& f, int frame, int cx, int cy) {
  // Wraps, so callers can pass running counters such as Field's random frame plus t. The file must
  // be a sheet: whole pictures have frames 0 and go through Picture.
  frame %= f.frames;
  // Frames lie row by row: in a grid of 8 columns, frame 10 is column 2 of row 1. Half a cell is
  // then taken off so that (cx, cy) is the sprite's centre.
  Blit8(fb, f, (frame % f.columns) * f.cell_w, (frame / f.columns) * f.cell_h, f.cell_w, f.cell_h,
        cx - f.cell_w / 2, cy - f.cell_h / 2);
}
void Picture(Frame8& fb, const Art_File& f, int x, int y) {
  Blit8(fb, f, 0, 0, f.img.w, f.img.h, x, y);
}
// The digits stand side by side in 16 x 24 cells starting with 0, so d must be 0 to 9.
void Digit(Frame8& fb, const Art_File& nums, int d, int x, int y) {
  Blit8(fb, nums, d * 16, 0, 16, 24, x, y);
}
void Dot(Frame8& fb, int x, int y, uint8_t c) {
  if (x >= 0 && y >= 0 && x < fb.w && y < fb.h) fb.px[(size_t)y * fb.w + x] = c;
}
// Both ends are drawn and may come in either order; Hud gives the right-hand energy line from its
// outer end inwards.
void Hline(Frame8& fb, int x0, int x1, int y, uint8_t c) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Dot(fb, x, y, c);
}
void Fill(Frame8& fb, int x0, int y0, int x1, int y1, uint8_t c) {  // right, bottom exclusive
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Dot(fb, x, y, c);
}

// Stars, then rocks, all drawn from one random sequence: the same seed and size give the same
// field. An extra draw anywhere shifts everything after it. t only advances the rocks' frames, not
// their places.
void Field(Frame8& fb, const std::vector<Art_File>& files, uint64_t seed, int t) {
  Rng rng{seed};
  int W = fb.w, H = fb.h;
  // The count grows with the area on top of a base of 60: 640 x 480 gives 12 + 60 = 72 tries, 1024
  // x 768 gives 31 + 60 = 91.
  for (int i = 0; i < 160 * W * H / (2000 * 2000) + 60; ++i) {
    int x = (int)Uniform(rng, 0, (float)W), y = (int)Uniform(rng, 0, (float)H);
    // Leaves the inside of Hud's radar frame free of stars, whose white dots would mix with the
    // radar's own. The skipped star is not replaced.
    if (x > W - 211 && x < W - 10 && y > H - 211 && y < H - 10) continue;
    Dot(fb, x, y, kWhite);
  }
  const char* rocks[3] = {"rocka.bmp", "rockb.bmp", "rockc.bmp"};
  int counts[3] = {3, 4, 7};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < counts[c]; ++i) {
      int x = (int)Uniform(rng, 40, W - 40.f), y = (int)Uniform(rng, 60, H - 40.f);
      // Keeps the middle clear for the ship: a rock less than 70 pixels from it on both axes moves
      // right, ending at least 91 pixels from the centre.
      if (std::abs(x - W / 2) < 70 && std::abs(y - H / 2) < 70) x += 160;
      Sprite(fb, Find(files, rocks[c]), (int)Uniform(rng, 0, 30) + t, x, y);
    }
}

// Drawn over the finished scene. energy_frac runs from 0 to 1, and score must not be negative,
// since each character of its text is taken as a digit.
void Hud(Frame8& fb, const std::vector<Art_File>& files, float energy_frac, long score, int lives) {
  int W = fb.w, H = fb.h, hw = W / 2;
  // radar
  Hline(fb, W - 211, W - 10, H - 10, kWhite);
  Hline(fb, W - 211, W - 10, H - 211, kWhite);
  for (int y = H - 211; y <= H - 10; ++y) {
    Dot(fb, W - 211, y, kWhite);
    Dot(fb, W - 10, y, kWhite);
  }
  // A fixed seed, so the radar shows the same pattern of dots in each mock-up of a game.
  Rng rng{99};
  uint8_t cols[3] = {kRadarBig, kRadarMedium, kRadarSmall};
  int n[3] = {6, 12, 20};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < n[c]; ++i)
      Dot(fb, W - 210 + (int)Uniform(rng, 0, 200), H - 210 + (int)Uniform(rng, 0, 200), cols[c]);
  Dot(fb, W - 110, H - 110, kAmber);
  // energy bar
  const Art_File& bar = Find(files, energy_frac > 0.5f ? "eba.bmp" : "ebb.bmp");
  Picture(fb, bar, hw - bar.img.w / 2, 10);
  // Length of each half of the bar, at most a quarter of the screen's width: at width 640 and
  // energy 0.82 it is 0.82 * 160, cut to 131.
  int len = (int)(energy_frac * (hw / 2));
  Hline(fb, hw - 10 - hw / 2, hw - 10, 20, kEnergyFull);
  Hline(fb, hw + hw / 2 + 10, hw + 10, 20, kEnergyFull);
  uint8_t c = energy_frac < 0.25f ? kEnergyLow : (energy_frac < 0.5f ? kAmber : kEnergyFull);
  // The two halves grow outwards from the middle and mirror each other, each len + 2 pixels wide,
  // so a sliver remains even at zero energy.
  Fill(fb, hw - 11 - len, 20, hw - 9, 28, c);
  Fill(fb, hw + 9, 20, hw + len + 11, 28, c);
  // score
  const Art_File& nums = Find(files, "numbers.bmp");
  std::string s = std::to_string(score);
  // Runs from the last digit leftwards, which keeps the score right-aligned whatever its length:
  // at width 640, 12450 has its 0 at x = 620 and its 1 at x = 540.
  for (size_t k = 0; k < s.size(); ++k) Digit(fb, nums, s[s.size() - 1 - k] - '0', W - 20 - 20 * (int)k, 22);
  // lives
  int x = W - 16;
  // One vtshield sprite stands for five lives, one shield sprite for each life left over. x
  // carries on from this loop into the next, so 7 lives make one and two sprites in a row, going
  // left.
  for (int i = 0; i < lives / 5; ++i, x -= 16) Sprite(fb, Find(files, "vtshield.bmp"), 4, x, 56);
  for (int i = 0; i < lives % 5; ++i, x -= 16) Sprite(fb, Find(files, "shield.bmp"), 4, x, 56);
}

Frame8 Mock_Game(const std::vector<Art_File>& files, int W, int H, float energy, int facing) {
  Frame8 fb{W, H, std::vector<uint8_t>((size_t)W * H, 0)};
  Field(fb, files, 1234 + W, 0);
  int hw = W / 2, hh = H / 2;
  // Facing counts steps of nine degrees clockwise from straight up: 6 gives 36 degrees above the
  // horizontal to the right, 27 points left and down.
  float a = (90.f - 9.f * facing) * kPi / 180.f;
  // The sine is negated because y grows downwards on the screen.
  float ux = std::cos(a), uy = -std::sin(a);
  // Goes from the farthest puff to the nearest, so nearer ones cover farther ones. i is both the
  // frame and the distance: frame 0 sits 16 pixels behind the centre, and s picks the side, 5
  // pixels off the axis.
  for (int i = 18; i >= 0; --i) {  // exhaust trail behind the two engines
    float back = 16.f + i * 2.2f;
    for (int s = -1; s <= 1; s += 2) {
      float px = -ux * back + s * (-uy) * 5.f, py = -uy * back + s * ux * 5.f;
      Sprite(fb, Find(files, "exhaust.bmp"), i, hw + (int)px, hh + (int)py);
    }
  }
  for (int b = 0; b < 5; ++b) {  // bullets: five-pixel crosses in the cycle colours
    float d = 40.f + b * 45.f;
    int X = hw + (int)(ux * d), Y = hh + (int)(uy * d);
    uint8_t c = (uint8_t)(kBulletFirst + (b * 3) % 13);
    Dot(fb, X - 1, Y, c);
    Dot(fb, X, Y, c);
    Dot(fb, X + 1, Y, c);
    Dot(fb, X, Y + 1, c);
    Dot(fb, X, Y - 1, c);
  }
  Sprite(fb, Find(files, "bomb.bmp"), 2, hw - 120, hh + 60);
  // Drawn after the trail so that the ship covers its near end. The frame is the facing itself,
  // which matches the trail and bullets only while the ship's sheet turns nine degrees per frame.
  Sprite(fb, Find(files, "corvane.bmp"), facing, hw, hh);
  Sprite(fb, Find(files, "bulletfl.bmp"), 1, hw + (int)(ux * 240), hh + (int)(uy * 240));
  Sprite(fb, Find(files, "damage.bmp"), 7, hw - 200, hh - 120);
  Sprite(fb, Find(files, "explode1.bmp"), 9, hw + 150, hh + 110);
  Sprite(fb, Find(files, "explode2.bmp"), 12, hw - 190, hh + 140);
  Hud(fb, files, energy, 12450, 7);
  return fb;
}

// rank picks one of the four rank pictures and must be 0 to 3.
Frame8 Mock_Game_Over(const std::vector<Art_File>& files, int W, int H, int rank) {
  Frame8 fb{W, H, std::vector<uint8_t>((size_t)W * H, 0)};
  Field(fb, files, 777 + W, 3);
  int hw = W / 2, hh = H / 2;
  const Art_File& nums = Find(files, "numbers.bmp");
  // this game's score above the best
  for (const auto& [s, y] : {std::pair<std::string, int>{"1730", hh + DEAD_YOUR_SCORE_ROW},
                             std::pair<std::string, int>{"48210", hh - 25}}) {
    // Nine pixels left of the middle for each digit, then 20 to the right per digit: at width 640,
    // "1730" is drawn at x = 284, 304, 324 and 344.
    int x = hw - 9 * (int)s.size();
    for (char ch : s) {
      Digit(fb, nums, ch - '0', x, y);
      x += 20;
    }
  }
  const char* ranks[4] = {"lamer.bmp", "dueler.bmp", "hunter.bmp", "vossar.bmp"};
  const Art_File& r = Find(files, ranks[rank]);
  Picture(fb, r, hw - r.img.w / 2, hh + 15);
  const Art_File& d = Find(files, "dead.bmp");
  // Comes last, so it covers the scores and the rank where they meet, except through its pixels of
  // index 0.
  Picture(fb, d, hw - d.img.w / 2, hh - d.img.h / 2);
  return fb;
}

Frame8 Mock_Title(const std::vector<Art_File>& files, int W, int H) {
  Frame8 fb{W, H, std::vector<uint8_t>((size_t)W * H, 0)};
  Field(fb, files, 31337, 5);  // the title is drawn over the last game's frame
  const Art_File& t = Find(files, "title.bmp");
  Picture(fb, t, W / 2 - t.img.w / 2, H / 2 - t.img.h / 2);
  return fb;
}

// Enlarges by repeating pixels, with no smoothing: at scale 4, output column 9 shows source column
// 2. With show_zero off, index 0 leaves the sheet's background visible; the mock-ups and the
// palette turn it on, because there 0 is a colour to be seen.
void Put_Indexed(Rgb_Picture& out, const uint8_t* px, int w, int h, int x, int y, int scale, bool show_zero) {
  const Palette& pal = Game_Palette();
  for (int j = 0; j < h * scale; ++j)
    for (int i = 0; i < w * scale; ++i) {
      uint8_t v = px[(size_t)(j / scale) * w + i / scale];
      if (!v && !show_zero) continue;
      Put(out, x + i, y + j, pal.c[v].r, pal.c[v].g, pal.c[v].b);
    }
}

void Label(Rgb_Picture& out, const std::string& text, int x, int y) {
  Text_Style st;
  st.unit = 1.6f;
  st.spacing = 1.6f;
  int w = (int)Text_Width(text, st) + 8, h = 16;
  Canvas c = Make_Canvas(w, h, 3);
  Stroke_Look look;
  look.half = 0.75f;
  look.fill = {Srgb(220, 220, 230)};
  Paint_Strokes(c, Text_Segments(text, 2, 2, st), look);
  Image im = Downsample(c);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const Rgba& p = im.px[(size_t)j * w + i];
      int X = x + i, Y = y + j;
      if (X < 0 || Y < 0 || X >= out.w || Y >= out.h) continue;
      uint8_t* d = &out.rgb[((size_t)Y * out.w + X) * 3];
      for (int k = 0; k < 3; ++k) {
        float bg = Srgb_To_Linear(d[k] / 255.f);
        // Blends in linear light, hence the conversions both ways. The text colour is added
        // without multiplying by alpha, so it must arrive premultiplied. The indexing from p.r
        // relies on r, g and b lying next to each other in Rgba.
        d[k] = (uint8_t)Linear_To_Byte((&p.r)[k] + bg * (1.f - p.a));
      }
    }
}

}  // namespace

// Works in two passes: first every block gets a place in a list, then the picture is made and the
// list drawn, because the height is known only once the last row is laid out.
Rgb_Picture Make_Contact_Sheet(const std::vector<Art_File>& files) {
  struct Item {
    std::string label;
    // Null marks a label; otherwise it is borrowed from `files`, `mocks` or `swatch`, which must
    // keep their pixels until the drawing loop ends.
    const uint8_t* px;
    int w, h, scale;
    bool show_zero;
    int x, y;
  };
  std::vector<Frame8> mocks;
  mocks.reserve(8);
  // The order, sizes, energies and ranks here must agree with mock_names below, which is matched
  // by position.
  mocks.push_back(Mock_Game(files, 640, 480, 0.82f, 6));
  mocks.push_back(Mock_Game(files, 1024, 768, 0.2f, 27));
  mocks.push_back(Mock_Game_Over(files, 640, 480, 3));
  mocks.push_back(Mock_Game_Over(files, 800, 600, 0));
  mocks.push_back(Mock_Title(files, 800, 600));
  std::vector<Item> items;
  const int width = 1700, margin = 16;
  // Blocks flow left to right: a label, the picture at 1x and enlarged.
  int x = margin, y = margin, row_h = 0;
  // Reserves a block and returns its left edge. It may start a new row and so change y: callers
  // must read y after the call, not before.
  auto place = [&](int bw, int bh) {
    // The second test keeps a block too wide for the sheet from leaving an empty row behind when
    // it is already first in its row.
    if (x + bw > width - margin && x > margin) {
      x = margin;
      y += row_h + margin;
      row_h = 0;
    }
    int px = x;
    x += bw + margin * 2;
    row_h = std::max(row_h, bh);
    return px;
  };
  for (const Art_File& f : files) {
    std::string label = f.name + "  " + std::to_string(f.img.w) + "x" + std::to_string(f.img.h);
    if (f.frames)
      label += "  CELL " + std::to_string(f.cell_w) + "x" + std::to_string(f.cell_h) + "  " +
               std::to_string(f.frames) + " FRAMES";
    int w = f.img.w, h = f.img.h;
    // Small pictures are enlarged more. A 160 x 24 one gets scale 4, so its block is 160 + 16 +
    // 640 = 816 wide and 20 + 96 = 116 high; at scale 1 there is no second copy.
    int scale = w <= 200 && h <= 100 ? 4 : (w <= 320 && h <= 300 ? 3 : (w <= 640 && h <= 300 ? 2 : 1));
    int bw = scale > 1 ? w + margin + w * scale : w;
    int bh = 20 + (scale > 1 ? h * scale : h);
    // Allows nine pixels per character, so that a long label over a narrow picture does not run
    // into the next block.
    bw = std::max(bw, (int)label.size() * 9);
    int px = place(bw, bh);
    items.push_back({label, nullptr, 0, 0, 0, false, px, y});
    items.push_back({"", f.img.px.data(), w, h, 1, false, px, y + 20});
    if (scale > 1) items.push_back({"", f.img.px.data(), w, h, scale, false, px + w + margin, y + 20});
  }
  const char* mock_names[] = {"MOCK: 640x480 GAME, ENERGY 82 PERCENT",
                              "MOCK: 1024x768 GAME, ENERGY 20 PERCENT", "MOCK: 640x480 GAME OVER (VOSSAR)",
                              "MOCK: 800x600 GAME OVER (LAMER)", "MOCK: 800x600 TITLE OVER A FIELD"};
  for (size_t i = 0; i < mocks.size(); ++i) {
    int px = place(mocks[i].w, mocks[i].h + 20);
    items.push_back({mock_names[i], nullptr, 0, 0, 0, false, px, y});
    items.push_back({"", mocks[i].px.data(), mocks[i].w, mocks[i].h, 1, true, px, y + 20});
  }
  static std::vector<uint8_t> swatch(256 * 256);
  // Sixteen by sixteen squares of 16 pixels, each filled with its own index: pixel (40, 20) is in
  // column 2 of row 1 and holds 18.
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) swatch[(size_t)j * 256 + i] = (uint8_t)((j / 16) * 16 + i / 16);
  int px = place(512, 532);
  items.push_back({"PALETTE (INDEX = ROW x 16 + COLUMN)", nullptr, 0, 0, 0, false, px, y});
  items.push_back({"", swatch.data(), 256, 256, 2, true, px, y + 20});
  // place adds a row's height only when the next row starts, so the last row is added here; y is
  // then the picture's full height.
  y += row_h + margin;

  Rgb_Picture out;
  out.w = width;
  out.h = y;
  out.rgb.assign((size_t)out.w * out.h * 3, 0);
  for (size_t i = 0; i < out.rgb.size(); i += 3) {
    out.rgb[i] = 22;
    out.rgb[i + 1] = 22;
    out.rgb[i + 2] = 30;
  }
  for (const Item& it : items) {
    if (!it.px) {
      Label(out, it.label, it.x, it.y);
      continue;
    }
    Put_Indexed(out, it.px, it.w, it.h, it.x, it.y, it.scale, it.show_zero);
  }
  return out;
}

}  // namespace art
