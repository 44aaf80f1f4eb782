// The generated data folder: every artwork file as the BMP loader and
// start-up read it, every sound as the WAV loader reads it, and the
// generator's output the same on every run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/sound_effects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/data_files.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kData = VORTREL_DATA_DIR;

std::vector<uint8_t> Read_All(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

// A sheet: cut into cells of cell_w x cell_h, `columns` to a row. The files
// are those of the game's one list (game/data_files.h): the sprite sheets and
// the digits, which start-up cuts like a sheet; then the whole pictures.
struct Sheet_Spec {
  const char* name;
  int cell_w, cell_h, frames, columns;
};
std::vector<Sheet_Spec> Sheet_Specs() {
  std::vector<Sheet_Spec> v;
  for (const DATA_FILE_TYP& d : data_sheets)
    v.push_back({d.file, d.cell_width, d.cell_height, d.frames, d.columns});
  for (const DATA_FILE_TYP& d : data_pictures)
    if (d.frames) v.push_back({d.file, d.cell_width, d.cell_height, d.frames, d.columns});
  return v;
}
const std::vector<Sheet_Spec> kSheets = Sheet_Specs();
std::vector<const char*> Whole_Pictures() {
  std::vector<const char*> v;
  for (const DATA_FILE_TYP& d : data_pictures)
    if (!d.frames) v.push_back(d.file);
  return v;
}
const std::vector<const char*> kPictures = Whole_Pictures();
const auto& kSounds = data_sounds;

std::vector<std::string> All_Bmps() {
  std::vector<std::string> v;
  for (const Sheet_Spec& s : kSheets) v.push_back(s.name);
  for (const char* p : kPictures) v.push_back(p);
  return v;
}

// A BMP as stored, checked field by field against the loader's assumptions.
struct Bmp {
  int w = 0, h = 0;
  std::vector<uint8_t> table;   // 1024 bytes, blue green red reserved
  std::vector<uint8_t> pixels;  // top row first
};

Bmp Parse_Bmp(const std::string& name) {
  Bmp out;
  std::vector<uint8_t> b = Read_All(kData + "/" + name);
  EXPECT_GE(b.size(), 14u + 40u + 1024u) << name;
  if (b.size() < 14 + 40 + 1024) return out;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), b.size()) << "bfSize";
  EXPECT_EQ(U32(b, 10), 14u + 40u + 1024u) << "bfOffBits: pixels right after the colour table";
  EXPECT_EQ(U32(b, 14), 40u) << "biSize";
  int32_t w = (int32_t)U32(b, 18), h = (int32_t)U32(b, 22);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0) << "rows stored bottom-up";
  EXPECT_EQ(w % 4, 0) << "width a multiple of 4, so rows carry no padding";
  EXPECT_EQ(U16(b, 26), 1u) << "biPlanes";
  EXPECT_EQ(U16(b, 28), 8u) << "biBitCount";
  EXPECT_EQ(U32(b, 30), 0u) << "uncompressed";
  EXPECT_EQ(U32(b, 34), (uint32_t)w * (uint32_t)h) << "biSizeImage";
  EXPECT_EQ(b.size(), 14u + 40u + 1024u + (size_t)w * h) << "nothing after the pixels";
  if (w <= 0 || h <= 0 || b.size() != 14u + 40u + 1024u + (size_t)w * h) return out;
  out.w = w;
  out.h = h;
  out.table.assign(b.begin() + 54, b.begin() + 54 + 1024);
  out.pixels.resize((size_t)w * h);
  for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[(size_t)y * w], &b[1078 + (size_t)(h - 1 - y) * w], w);
  return out;
}

uint8_t At(const Bmp& b, int x, int y) {
  return b.pixels[(size_t)y * b.w + x];
}

// Opaque pixels of one cell.
int Opaque(const Bmp& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += At(b, x, y) != 0;
  return n;
}

// Transparent pixels of a cell that the cell's border cannot reach through
// other transparent pixels: holes punched into a solid sprite.
int Holes(const Bmp& b, int x0, int y0, int w, int h) {
  std::vector<uint8_t> seen((size_t)w * h, 0);
  std::vector<std::pair<int, int>> stack;
  for (int x = 0; x < w; ++x) {
    stack.push_back({x, 0});
    stack.push_back({x, h - 1});
  }
  for (int y = 0; y < h; ++y) {
    stack.push_back({0, y});
    stack.push_back({w - 1, y});
  }
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x < 0 || y < 0 || x >= w || y >= h || seen[(size_t)y * w + x] || At(b, x0 + x, y0 + y)) continue;
    seen[(size_t)y * w + x] = 1;
    stack.push_back({x + 1, y});
    stack.push_back({x - 1, y});
    stack.push_back({x, y + 1});
    stack.push_back({x, y - 1});
  }
  int holes = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) holes += !At(b, x0 + x, y0 + y) && !seen[(size_t)y * w + x];
  return holes;
}

TEST(Artwork, EveryFileHasTheHeadersTheLoaderAssumes) {
  for (const std::string& name : All_Bmps()) {
    SCOPED_TRACE(name);
    Bmp b = Parse_Bmp(name);
    EXPECT_GT(b.w, 0);
  }
}

TEST(Artwork, EverySheetIsItsGridOfCells) {
  for (const Sheet_Spec& s : kSheets) {
    SCOPED_TRACE(s.name);
    Bmp b = Parse_Bmp(s.name);
    int rows = (s.frames + s.columns - 1) / s.columns;
    EXPECT_EQ(b.w, s.columns * s.cell_w);
    EXPECT_EQ(b.h, rows * s.cell_h);
  }
}

TEST(Artwork, EveryPaletteIsTheShipSheetsWithBlackAndWhiteAtTheEnds) {
  Bmp ship = Parse_Bmp("corvane.bmp");
  ASSERT_EQ(ship.table.size(), 1024u);
  EXPECT_EQ(ship.table[0], 0);
  EXPECT_EQ(ship.table[1], 0);
  EXPECT_EQ(ship.table[2], 0);
  EXPECT_EQ(ship.table[255 * 4 + 0], 255);
  EXPECT_EQ(ship.table[255 * 4 + 1], 255);
  EXPECT_EQ(ship.table[255 * 4 + 2], 255);
  // index 0 is the only black: dark pixels inside sprites must not become
  // transparent by sharing its colour
  for (int i = 1; i < 256; ++i) {
    const uint8_t* e = &ship.table[i * 4];
    EXPECT_FALSE(e[0] == 0 && e[1] == 0 && e[2] == 0) << "index " << i;
  }
  for (const std::string& name : All_Bmps()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Parse_Bmp(name).table, ship.table);
  }
}

// The colours the game draws with by index must look as the code intends.
TEST(Artwork, DrawingIndicesHaveTheirIntendedColours) {
  Bmp ship = Parse_Bmp("corvane.bmp");
  ASSERT_EQ(ship.table.size(), 1024u);
  auto rgb = [&](int i) {
    return std::vector<int>{ship.table[i * 4 + 2], ship.table[i * 4 + 1], ship.table[i * 4]};
  };
  auto dist = [&](int a, int b) {
    std::vector<int> p = rgb(a), q = rgb(b);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
  };
  for (int i = 207; i <= 219; ++i) {  // bullets: bright
    std::vector<int> c = rgb(i);
    EXPECT_GE(std::max({c[0], c[1], c[2]}), 200) << i;
    EXPECT_GE(c[0] + c[1] + c[2], 450) << i;
  }
  // radar colours and the ship's radar dot are told apart easily
  const int radar[] = {46, 169, 134, 109, 255};
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b)
      EXPECT_GE(dist(radar[a], radar[b]), 120) << radar[a] << " vs " << radar[b];
  EXPECT_GT(rgb(41)[0], 200);  // low energy: red
  EXPECT_LT(rgb(41)[1], 80);
  EXPECT_GT(rgb(184)[1], 180);  // full energy: green
  EXPECT_GT(rgb(109)[0], 200);  // middle: amber
  EXPECT_GT(rgb(109)[1], 150);
  EXPECT_LT(rgb(109)[2], 100);
}

TEST(Artwork, TheProjectLoaderReadsEveryFileAsStored) {
  Bmp ship = Parse_Bmp("corvane.bmp");
  for (const std::string& name : All_Bmps()) {
    SCOPED_TRACE(name);
    Bmp b = Parse_Bmp(name);
    BITMAP_FILE_TAG tag;
    std::memset(&tag, 0, sizeof tag);
    std::string path = kData + "/" + name;
    ASSERT_EQ(Load_Bitmap_File(&tag, path.c_str()), 1);
    EXPECT_EQ(int{tag.bitmapinfoheader.biWidth}, b.w);  // copied: the header is packed
    EXPECT_EQ(int{tag.bitmapinfoheader.biHeight}, b.h);
    ASSERT_NE(tag.buffer, nullptr);
    EXPECT_EQ(std::memcmp(tag.buffer, b.pixels.data(), b.pixels.size()), 0) << "rows top first";
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(tag.palette[i].peRed, ship.table[i * 4 + 2]);
      EXPECT_EQ(tag.palette[i].peGreen, ship.table[i * 4 + 1]);
      EXPECT_EQ(tag.palette[i].peBlue, ship.table[i * 4]);
    }
    Unload_Bitmap_File(&tag);
  }
}

TEST(Artwork, SolidSpritesFillEveryFrameWithoutTransparentHoles) {
  // Sprites that are solid bodies: every frame drawn, no index-0 holes.
  const char* solid[] = {"corvane.bmp", "rocka.bmp", "rockb.bmp", "rockc.bmp", "bomb.bmp"};
  for (const Sheet_Spec& s : kSheets) {
    bool is_solid = false;
    for (const char* n : solid) is_solid |= std::strcmp(n, s.name) == 0;
    Bmp b = Parse_Bmp(s.name);
    ASSERT_GT(b.w, 0);
    for (int f = 0; f < s.frames; ++f) {
      SCOPED_TRACE(std::string(s.name) + " frame " + std::to_string(f));
      int x0 = (f % s.columns) * s.cell_w, y0 = (f / s.columns) * s.cell_h;
      int opaque = Opaque(b, x0, y0, s.cell_w, s.cell_h);
      // effects may have faded out in their last frames
      bool fading = f >= s.frames * 3 / 4 && !is_solid && std::strcmp(s.name, "numbers.bmp") != 0;
      if (!fading) {
        EXPECT_GT(opaque, 0);
      }
      if (is_solid) {
        EXPECT_EQ(Holes(b, x0, y0, s.cell_w, s.cell_h), 0);
      }
    }
  }
}

// Top-most, right-most opaque pixels of a ship frame, relative to the centre.
TEST(Artwork, ShipFacingZeroPointsUpAndTheFacingsTurnClockwise) {
  Bmp b = Parse_Bmp("corvane.bmp");
  ASSERT_EQ(b.w, 360);
  auto extreme = [&](int f, int dx, int dy) {  // farthest opaque pixel along (dx, dy)
    int x0 = (f % 10) * 36, y0 = (f / 10) * 36;
    int best = -1000, bx = 0, by = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x)
        if (At(b, x0 + x, y0 + y)) {
          int v = (x - 18) * dx + (y - 18) * dy;
          if (v > best) {
            best = v;
            bx = x - 18;
            by = y - 18;
          }
        }
    return std::pair<int, int>{bx, by};
  };
  struct Case {
    int facing, dx, dy;  // the nose's direction on screen
  } cases[] = {{0, 0, -1}, {10, 1, 0}, {20, 0, 1}, {30, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("facing " + std::to_string(c.facing));
    auto [x, y] = extreme(c.facing, c.dx, c.dy);
    EXPECT_GE(x * c.dx + y * c.dy, 14) << "nose reaches about 16 px ahead";
    EXPECT_LE(std::abs(x * c.dy - y * c.dx), 1) << "nose on the centre line";
  }
  // facing 5 (45 degrees clockwise): nose up and to the right
  auto [x, y] = extreme(5, 1, -1);
  EXPECT_GT(x, 8);
  EXPECT_LT(y, -8);
}

TEST(Artwork, RockClassesDifferInSize) {
  auto area = [](const char* name, int cell, int cols) {
    Bmp b = Parse_Bmp(name);
    return Opaque(b, 0, 0, cell, cell) + Opaque(b, (7 % cols) * cell, (7 / cols) * cell, cell, cell);
  };
  int big = area("rocka.bmp", 64, 10), medium = area("rockb.bmp", 32, 10), small = area("rockc.bmp", 16, 15);
  EXPECT_GT(big, medium * 3);
  EXPECT_GT(medium, small * 3);
  EXPECT_GT(small, 2 * 60);
}

TEST(Artwork, ScreensFitTheSmallestMode) {
  for (const char* name : {"title.bmp", "about.bmp", "dead.bmp"}) {
    SCOPED_TRACE(name);
    Bmp b = Parse_Bmp(name);
    EXPECT_LE(b.w, 640);
    EXPECT_LE(b.h, 480);
    EXPECT_GT(Opaque(b, 0, 0, b.w, b.h), b.w * b.h / 50);
  }
  for (const char* name : {"eba.bmp", "ebb.bmp", "lamer.bmp", "dueler.bmp", "hunter.bmp", "vossar.bmp"}) {
    SCOPED_TRACE(name);
    Bmp b = Parse_Bmp(name);
    EXPECT_LE(b.w, 320) << "leaves room for the bars and fits beside the score";
    EXPECT_GT(Opaque(b, 0, 0, b.w, b.h), 100);
  }
}

// The game-over picture is drawn centred over this game's score (digits from
// the screen's middle + DEAD_YOUR_SCORE_ROW), the best score (digits from the
// middle - 25, 24 high) and the rank name (top at middle + 15): those bands
// must stay transparent so all three show through.
TEST(Artwork, GameOverPictureLeavesTheScoreAndRankVisible) {
  Bmp dead = Parse_Bmp("dead.bmp");
  ASSERT_GT(dead.w, 0);
  int rank_h = 0, rank_w = 0;
  for (const char* r : {"lamer.bmp", "dueler.bmp", "hunter.bmp", "vossar.bmp"}) {
    Bmp b = Parse_Bmp(r);
    rank_h = std::max(rank_h, b.h);
    rank_w = std::max(rank_w, b.w);
  }
  int mid_y = dead.h / 2, mid_x = dead.w / 2;
  // nine digits reach from mid - 81 to mid + 95
  int x0 = mid_x - std::max(81, rank_w / 2), x1 = mid_x + std::max(95, rank_w / 2);
  int y0 = mid_y - 25, y1 = mid_y + 15 + rank_h;
  ASSERT_GE(x0, 0);
  ASSERT_LE(x1, dead.w);
  ASSERT_LE(y1, dead.h);
  EXPECT_EQ(Opaque(dead, x0, y0, x1 - x0, y1 - y0), 0);
  const int your_y = mid_y + DEAD_YOUR_SCORE_ROW;
  ASSERT_GE(your_y, 0);
  EXPECT_EQ(Opaque(dead, mid_x - 81, your_y, 81 + 95, 24), 0) << "this game's score shows";
  EXPECT_GT(Opaque(dead, 0, 0, dead.w, your_y), 2000) << "the title above the scores";
}

// ---- sounds -----------------------------------------------------------

struct Wav {
  std::vector<uint8_t> s;
};

Wav Parse_Wav(const std::string& name) {
  Wav out;
  std::vector<uint8_t> b = Read_All(kData + "/" + name);
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return out;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ") << "the format chunk comes first";
  uint32_t fmt = U32(b, 16);
  EXPECT_GE(fmt, 16u);
  EXPECT_EQ(U16(b, 20), 1u) << "PCM";
  EXPECT_EQ(U16(b, 22), 1u) << "mono";
  EXPECT_EQ(U32(b, 24), 11025u);
  EXPECT_EQ(U32(b, 28), 11025u) << "bytes per second";
  EXPECT_EQ(U16(b, 32), 1u) << "block alignment";
  EXPECT_EQ(U16(b, 34), 8u);
  size_t at = 20 + fmt + (fmt & 1);
  EXPECT_LE(at + 8, b.size());
  if (at + 8 > b.size()) return out;
  EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "data") << "then the samples";
  uint32_t n = U32(b, at + 4);
  EXPECT_LE(at + 8 + n, b.size());
  if (at + 8 + n > b.size()) return out;
  out.s.assign(b.begin() + at + 8, b.begin() + at + 8 + n);
  return out;
}

TEST(Sounds, EveryFileIsEightBitMonoPcmThatIsNeitherSilentNorClipped) {
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    Wav w = Parse_Wav(name);
    ASSERT_GT(w.s.size(), 1000u) << "at least a tenth of a second";
    int lo = 255, hi = 0;
    double mean = 0, power = 0;
    for (uint8_t v : w.s) {
      lo = std::min<int>(lo, v);
      hi = std::max<int>(hi, v);
      mean += v;
    }
    mean /= w.s.size();
    for (uint8_t v : w.s) power += (v - mean) * (v - mean);
    EXPECT_GT(hi - lo, 120) << "loud enough";
    EXPECT_GT(std::sqrt(power / w.s.size()), 10.0) << "not silent";
    EXPECT_GT(lo, 0) << "no clipping";
    EXPECT_LT(hi, 255) << "no clipping";
    EXPECT_NEAR(mean, 128.0, 1.5) << "no DC offset";
    EXPECT_NEAR(w.s.front(), 128, 2) << "starts without a click";
  }
}

// Through the game's own loader and mixer: each sound takes its slot, is
// heard for as long as it lasts (four output frames per sample at 44100 Hz)
// and then falls silent.
TEST(Sounds, TheProjectLoaderPlaysEveryFileForItsLength) {
  Headless_Reset();
  ASSERT_EQ(DSound_Init(), 1);
  static int16_t out[2 * 44100 * 3];
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    const size_t samples = Parse_Wav(name).s.size();
    const std::string path = kData + "/" + name;
    const int id = Load_WAV(path.c_str(), DSBCAPS_CTRLDEFAULT);
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound_fx[id].rate, 11025);
    EXPECT_EQ(sound_fx[id].size, static_cast<int>(samples));
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    const int frames = static_cast<int>(samples) * 4 + 4410;
    ASSERT_LE(frames * 2, static_cast<int>(sizeof out / sizeof out[0]));
    Headless_Pull_Audio(out, frames);
    int last_loud = -1;
    for (int i = 0; i < frames; ++i)
      if (std::abs(out[2 * i]) > 256) last_loud = i;
    EXPECT_GT(last_loud, static_cast<int>(samples) * 4 * 3 / 4) << "heard through most of its length";
    EXPECT_LT(last_loud, static_cast<int>(samples) * 4 + 8) << "silent after its end";
  }
}

TEST(Sounds, OneShotsFadeInAndOutWithoutClicks) {
  for (const char* name : kSounds) {
    if (std::strcmp(name, "rev.wav") == 0) continue;
    SCOPED_TRACE(name);
    Wav w = Parse_Wav(name);
    ASSERT_GT(w.s.size(), 200u);
    EXPECT_NEAR(w.s.back(), 128, 2);
    // the first and last 2 ms stay near the middle: a fade, not a jump
    for (size_t i = 0; i < 22; ++i) {
      EXPECT_NEAR(w.s[i], 128, 12 + (int)i * 4) << "sample " << i;
      EXPECT_NEAR(w.s[w.s.size() - 1 - i], 128, 12 + (int)i * 4) << "sample from the end " << i;
    }
  }
}

TEST(Sounds, LengthsFitTheirEvents) {
  auto seconds = [](const char* n) { return Parse_Wav(n).s.size() / 11025.0; };
  EXPECT_NEAR(seconds("gun3.wav"), 0.15, 0.05);
  EXPECT_LT(seconds("explode0.wav"), seconds("explode1.wav"));
  EXPECT_LT(seconds("explode1.wav"), seconds("explode2.wav"));
  EXPECT_GE(seconds("rev.wav"), 0.5);
  EXPECT_LE(seconds("rev.wav"), 1.0);
  EXPECT_LE(seconds("excellnt.wav"), 1.2);
}

// The engine sound loops: its last samples must run into its first as if
// the file went on (no jump in value or slope at the seam).
TEST(Sounds, EngineLoopJoinsSmoothly) {
  Wav w = Parse_Wav("rev.wav");
  ASSERT_GT(w.s.size(), 100u);
  const std::vector<uint8_t>& s = w.s;
  size_t n = s.size();
  int jump = std::abs((int)s[0] - (int)s[n - 1]);
  int slope_in = (int)s[0] - (int)s[n - 1], slope_out = (int)s[1] - (int)s[0],
      slope_end = (int)s[n - 1] - (int)s[n - 2];
  // the seam step is no bigger than the largest step inside the file
  int max_step = 0;
  for (size_t i = 1; i < n; ++i) max_step = std::max(max_step, std::abs((int)s[i] - (int)s[i - 1]));
  EXPECT_LE(jump, max_step);
  EXPECT_LE(jump, 8);
  EXPECT_LE(std::abs(slope_in - slope_out), 6);
  EXPECT_LE(std::abs(slope_in - slope_end), 6);
}

// ---- determinism --------------------------------------------------------

#ifdef VORTREL_MAKE_ASSETS
int Run_Generator(const std::string& dir) {
  std::string cmd = std::string("\"") + VORTREL_MAKE_ASSETS + "\" \"" + dir + "\"";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The generator writes the listed files and nothing else: the build knows
// of every file it makes only through the list.
TEST(Generator, WritesExactlyTheListedFiles) {
  const support::TempFolder folder("vortrel-assets");
  const std::string& dir = folder.path;
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(Run_Generator(dir), 0);
  std::vector<std::string> listed = All_Bmps(), written;
  for (const char* s : kSounds) listed.push_back(s);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    written.push_back(entry.path().filename().string());
  std::sort(listed.begin(), listed.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, listed);
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
  const support::TempFolder first("vortrel-assets"), second("vortrel-assets");
  const std::string &a = first.path, &b = second.path;
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(Run_Generator(a), 0);
  ASSERT_EQ(Run_Generator(b), 0);
  std::vector<std::string> names = All_Bmps();
  for (const char* s : kSounds) names.push_back(s);
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> x = Read_All(a + "/" + n), y = Read_All(b + "/" + n), z = Read_All(kData + "/" + n);
    EXPECT_FALSE(x.empty());
    EXPECT_TRUE(x == y) << "two runs differ";
    EXPECT_TRUE(x == z) << "the build's data folder differs from a fresh run";
  }
}

TEST(Generator, RefusesAFolderItCannotWrite) {
  std::string cmd = std::string("\"") + VORTREL_MAKE_ASSETS + "\" /nonexistent/vortrel/data 2>/dev/null";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_NE(WEXITSTATUS(rc), 0);
}
#endif

}  // namespace
