// The colour-keyed sprite copy, side by side with SDL's in one run: the
// sprites of a full-pool frame (64 + 128 + 256 rocks in their own rotation
// frames, the ship, 10 bombs, 38 exhaust puffs and the explosions) drawn onto
// a 1600 x 1200 8-bit picture at spread positions, some partly off the edges.
//   ours      Draw_BOBXY, the engine's blitter-object draw, onto the game's
//             back buffer (with the game's clipper), as a frame draws them;
//   sdl_rle   SDL_BlitSurface of the same frames as 8-bit SDL surfaces with
//             the colour key 0 and RLE acceleration (SDL_SetColorKey,
//             SDL_SetSurfaceRLE), onto an 8-bit SDL surface of the same size
//             sharing the palette (so SDL copies indices as they are);
//   sdl_key   the same without RLE.
// Before timing, the pictures the three leave are compared pixel by pixel,
// so all do the same work. Goal: ours at most 0.5 x sdl_rle.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/bench_game_start.h"
#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/state.h"

namespace {

enum { kWidth = 1600, kHeight = 1200 };

struct Draw {
  BOB_TYP* bob;
  int frame;
  int x, y;  // centre
};

std::vector<Draw> draws;
std::map<SURFACE*, SDL_Surface*> sdl_frames_rle, sdl_frames_key;
SDL_Surface* sdl_dest;
SDL_Palette* sdl_palette;

// A frame's sprites: every slot of the pools a full frame draws, each on its
// own rotation or animation frame, at positions spread by a fixed sequence.
void Make_Draws() {
  uint32_t seed = 99;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  struct Pool {
    BOB_TYP* slots;
    int count;
  };
  const Pool pools[] = {{bigrocks, MAX_BIG_ROCKS},
                        {mediumrocks, MAX_MEDIUM_ROCKS},
                        {smallrocks, MAX_SMALL_ROCKS},
                        {&corvane, 1},
                        {bomb, MAX_BOMBS},
                        {exhaust, MAX_EXHAUST},
                        {explode1, MAX_EXPLODE1},
                        {explode2, MAX_EXPLODE2}};
  for (const Pool& pool : pools)
    for (int i = 0; i < pool.count; ++i) {
      BOB_TYP* bob = &pool.slots[i];
      if (bob->num_frames <= 0 || !bob->images[0]) continue;
      // Some past every edge, so that clipping is part of the work.
      draws.push_back(Draw{bob, i % bob->num_frames, next(kWidth + 64) - 32, next(kHeight + 64) - 32});
    }
}

SDL_Surface* Sdl_Copy_Of(SURFACE* frame, bool rle) {
  int w = 0, h = 0, pitch = 0;
  Surface_Get_Size(frame, &w, &h, &pitch);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(s, sdl_palette);
  SURFACE_DESC desc{};
  Surface_Lock(frame, nullptr, &desc, DDLOCK_WAIT);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, desc.surface + y * desc.pitch, w);
  Surface_Unlock(frame, desc.surface);
  SDL_SetColorKey(s, SDL_TRUE, 0);
  if (rle) SDL_SetSurfaceRLE(s, 1);
  return s;
}

void Make_Sdl_Side() {
  sdl_palette = SDL_AllocPalette(256);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = SDL_Color{palette[i].peRed, palette[i].peGreen, palette[i].peBlue, 255};
  SDL_SetPaletteColors(sdl_palette, colours, 0, 256);
  sdl_dest = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(sdl_dest, sdl_palette);
  for (const Draw& d : draws) {
    SURFACE* frame = d.bob->images[d.frame];
    if (!sdl_frames_rle.count(frame)) {
      sdl_frames_rle[frame] = Sdl_Copy_Of(frame, true);
      sdl_frames_key[frame] = Sdl_Copy_Of(frame, false);
    }
  }
}

void Draw_Ours() {
  for (const Draw& d : draws) {
    d.bob->curr_frame = d.frame;
    Draw_BOBXY(d.bob, lpddsback, d.x, d.y);
  }
}

// As Draw_BOBXY: the frame less its last column and row, its pixel (0, 0)
// at the centre less half the frame.
void Draw_Sdl(const std::map<SURFACE*, SDL_Surface*>& frames) {
  for (const Draw& d : draws) {
    const int w = d.bob->width, h = d.bob->height;
    SDL_Rect from{0, 0, w - 1, h - 1};
    SDL_Rect to{d.x - (w >> 1), d.y - (h >> 1), w - 1, h - 1};
    SDL_BlitSurface(frames.at(d.bob->images[d.frame]), &from, sdl_dest, &to);
  }
}

// Both destinations are cleared the same way, row by row with memset (SDL's
// own fill may bypass the caches, which would handicap SDL's blit).
void Clear(bool ours) {
  SURFACE_DESC desc{};
  uint8_t* pixels = static_cast<uint8_t*>(sdl_dest->pixels);
  int pitch = sdl_dest->pitch;
  if (ours) {
    Surface_Lock(lpddsback, nullptr, &desc, DDLOCK_WAIT);
    pixels = desc.surface;
    pitch = desc.pitch;
  }
  for (int y = 0; y < kHeight; ++y) std::memset(pixels + static_cast<size_t>(y) * pitch, 0, kWidth);
  if (ours) Surface_Unlock(lpddsback, desc.surface);
}

void Clear_Both() {
  Clear(true);
  Clear(false);
}

// Nonzero when the back buffer and SDL's picture hold the same indices.
int Same_Pictures() {
  SURFACE_DESC desc{};
  if (Surface_Lock(lpddsback, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return 0;
  int same = 1;
  for (int y = 0; y < kHeight && same; ++y)
    same = std::memcmp(desc.surface + y * desc.pitch,
                       static_cast<uint8_t*>(sdl_dest->pixels) + y * sdl_dest->pitch, kWidth) == 0;
  Surface_Unlock(lpddsback, desc.surface);
  return same;
}

enum { METHOD_OURS, METHOD_SDL_RLE, METHOD_SDL_KEY, METHOD_COUNT };
BENCH_FIGURE figures[METHOD_COUNT] = {{"ours", 0, {}, {}}, {"sdl_rle", 0, {}, {}}, {"sdl_key", 0, {}, {}}};
BENCH_FIGURE ratio_figure = {"ours / sdl_rle", 0, {}, {}};

// The three take turns within every iteration, so that a machine busy with
// other work slows them alike and the ratio stays fair. Each pass starts, as
// a game frame does, on its destination just cleared (not timed), so that
// each finds it as warm in the caches as the others.
void BM_Keyed_Blit_Side_By_Side(benchmark::State& state) {
  long long ns[METHOD_COUNT] = {};
  for (auto _ : state) {
    for (int method = 0; method < METHOD_COUNT; ++method) {
      Clear(method == METHOD_OURS);
      const long long start = Bench_Now_Ns();
      if (method == METHOD_OURS)
        Draw_Ours();
      else
        Draw_Sdl(method == METHOD_SDL_RLE ? sdl_frames_rle : sdl_frames_key);
      ns[method] += Bench_Now_Ns() - start;
    }
  }
  const int64_t n = state.iterations();
  for (int method = 0; method < METHOD_COUNT; ++method) {
    const double ms = n ? ns[method] / 1e6 / n : 0;
    state.counters[std::string(figures[method].name) + "_ms"] = ms;
    Bench_Record(&figures[method], n, ms);
  }
  if (ns[METHOD_SDL_RLE] > 0) {
    const double ratio = static_cast<double>(ns[METHOD_OURS]) / ns[METHOD_SDL_RLE];
    state.counters["ours_per_rle"] = ratio;
    Bench_Record(&ratio_figure, n, ratio);
  }
  state.counters["sprites"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_Keyed_Blit_Side_By_Side)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Bench_Enter_Data_Dir()) return 1;
  Bench_Open_Window(kWidth, kHeight);
  Game_Init();
  Make_Draws();
  Make_Sdl_Side();

  // The same pictures from the same sprites, before anything is timed.
  for (auto* frames : {&sdl_frames_rle, &sdl_frames_key}) {
    Clear_Both();
    Draw_Ours();
    Draw_Sdl(*frames);
    if (!Same_Pictures()) {
      std::fprintf(stderr, "SDL's picture differs from ours (%s)\n",
                   frames == &sdl_frames_rle ? "RLE" : "key");
      return 1;
    }
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf(
      "\nkeyed sprite copy, %zu sprites of a full-pool frame onto 1600 x 1200 (goal: ours at most 0.5 x "
      "sdl_rle)\n",
      draws.size());
  for (const BENCH_FIGURE& f : figures) {
    const double ms = Bench_Median_Ms(f);
    if (ms > 0) std::printf("  %-8s %.4f ms per frame\n", f.name, ms);
  }
  const double ratio = Bench_Median_Ms(ratio_figure);  // a ratio kept as a figure
  if (ratio > 0) std::printf("  ours / sdl_rle: %.2f (%.2f x the goal)\n", ratio, ratio / 0.5);
  return 0;
}
