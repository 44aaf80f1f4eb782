// The presentation step: an 8-bit picture turned into ARGB8888 pixels through
// the palette, at 1600 x 1200 and at a 1920 x 1080 desktop. Three ways side
// by side:
//   ours    Present_Convert (platform/sdl/sdl_present.h), what the SDL host
//           does to every frame before it hands the pixels to its texture;
//   sdl     SDL's own conversion, SDL_BlitSurface from an 8-bit surface with
//           the palette set to an ARGB8888 surface;
//   memcpy  a plain copy of the converted bytes, the memory floor.
// Two pictures: "noise", pseudo-random indices (every pixel different, the
// worst case for any shortcut), and "game", the last 1600 x 1200 frame of
// bench_frame (full pools; mostly black), read from frame_1600x1200.raw
// beside the executables when bench_frame has written it. The source rows
// have the platform's pitch (wider than the picture); the destination rows
// are packed as in a streaming texture. Before timing, SDL's output is
// compared with ours pixel by pixel, so both are known to do the same work.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "platform/display.h"
#include "platform/sdl/sdl_present.h"

namespace {

enum { METHOD_OURS, METHOD_SDL, METHOD_MEMCPY, METHOD_COUNT };
const char* const kMethodNames[METHOD_COUNT] = {"ours", "sdl", "memcpy"};

struct Picture {
  const char* name;
  int width, height, pitch;
  std::vector<uint8_t> pixels;  // 8-bit, pitch bytes per row
  PALETTE_ENTRY palette[256];
};

void Size_Picture(Picture* p, int width, int height) {
  p->width = width;
  p->height = height;
  p->pitch = (width / 32 + 1) * 32;  // as the platform's surfaces
  p->pixels.assign(static_cast<size_t>(p->pitch) * height, 0);
}

Picture Noise_Picture(int width, int height) {
  Picture p;
  p.name = "noise";
  Size_Picture(&p, width, height);
  uint32_t seed = 12345;
  for (uint8_t& b : p.pixels) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  for (int i = 0; i < 256; ++i)
    p.palette[i] =
        PALETTE_ENTRY{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0};
  return p;
}

// The frame bench_frame left; false when there is none.
bool Load_Game_Picture(const std::string& path, Picture* p) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  char magic[4];
  int32_t size[2];
  bool ok = std::fread(magic, 1, 4, in) == 4 && std::memcmp(magic, "VFRM", 4) == 0 &&
            std::fread(size, sizeof size, 1, in) == 1 && size[0] > 0 && size[0] <= 4096 && size[1] > 0 &&
            size[1] <= 4096;
  if (ok) {
    p->name = "game";
    Size_Picture(p, size[0], size[1]);
    ok = std::fread(p->palette, sizeof(PALETTE_ENTRY), 256, in) == 256;
    for (int y = 0; ok && y < p->height; ++y)
      ok = std::fread(p->pixels.data() + static_cast<size_t>(y) * p->pitch, 1, p->width, in) ==
           static_cast<size_t>(p->width);
  }
  std::fclose(in);
  return ok;
}

std::vector<Picture> pictures;
// figures[picture][method]
std::vector<std::vector<BENCH_FIGURE>> figures;

// An 8-bit SDL surface holding the picture, with its palette set.
SDL_Surface* Sdl_Source(const Picture& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 8, SDL_PIXELFORMAT_INDEX8);
  if (!s) return nullptr;
  SDL_Color colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = SDL_Color{p.palette[i].peRed, p.palette[i].peGreen, p.palette[i].peBlue, 255};
  SDL_SetPaletteColors(s->format->palette, colors, 0, 256);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                p.pixels.data() + static_cast<size_t>(y) * p.pitch, p.width);
  return s;
}

void BM_Present(benchmark::State& state, int picture_index, int method) {
  const Picture& picture = pictures[picture_index];
  const int w = picture.width, h = picture.height;
  uint32_t table[256];
  Present_Build_Table(picture.palette, table);
  std::vector<uint32_t> converted(static_cast<size_t>(w) * h), copy(static_cast<size_t>(w) * h);
  Present_Convert(picture.pixels.data(), w, h, picture.pitch, table, converted.data(), w * 4);

  SDL_Surface* source = nullptr;
  SDL_Surface* target = nullptr;
  if (method == METHOD_SDL) {
    source = Sdl_Source(picture);
    target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!source || !target || SDL_BlitSurface(source, nullptr, target, nullptr) != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    for (int y = 0; y < h; ++y)
      if (std::memcmp(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch,
                      converted.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4) != 0) {
        state.SkipWithError("SDL's conversion and ours differ");
        return;
      }
  }

  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    switch (method) {
      case METHOD_OURS:
        Present_Convert(picture.pixels.data(), w, h, picture.pitch, table, converted.data(), w * 4);
        benchmark::DoNotOptimize(converted.data());
        break;
      case METHOD_SDL:
        SDL_BlitSurface(source, nullptr, target, nullptr);
        benchmark::DoNotOptimize(target->pixels);
        break;
      case METHOD_MEMCPY:
        std::memcpy(copy.data(), converted.data(), copy.size() * sizeof copy[0]);
        benchmark::DoNotOptimize(copy.data());
        break;
    }
    benchmark::ClobberMemory();
  }
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (state.iterations() > 0) {
    const double ms = elapsed_ms / state.iterations();
    state.counters["ms_per_picture"] = ms;
    Bench_Record(&figures[picture_index][method], state.iterations(), ms);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w) * h * 4);
  if (source) SDL_FreeSurface(source);
  if (target) SDL_FreeSurface(target);
}

std::string Beside_Executable(const char* file) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return file;
  exe[n] = 0;
  const char* slash = std::strrchr(exe, '/');
  return slash ? std::string(exe, slash - exe) + "/" + file : std::string(file);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  pictures.push_back(Noise_Picture(1600, 1200));
  pictures.push_back(Noise_Picture(1920, 1080));
  Picture game;
  const std::string game_path = Beside_Executable("frame_1600x1200.raw");
  if (Load_Game_Picture(game_path, &game))
    pictures.push_back(game);
  else
    std::fprintf(stderr, "no game picture at %s (run bench_frame first); noise only\n", game_path.c_str());

  figures.assign(pictures.size(), std::vector<BENCH_FIGURE>(METHOD_COUNT));
  for (size_t p = 0; p < pictures.size(); ++p)
    for (int m = 0; m < METHOD_COUNT; ++m) {
      const std::string name = std::string("BM_Present/") + pictures[p].name + "/" +
                               std::to_string(pictures[p].width) + "x" + std::to_string(pictures[p].height) +
                               "/" + kMethodNames[m];
      benchmark::RegisterBenchmark(name.c_str(), BM_Present, static_cast<int>(p), m)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf(
      "\npresentation step, 8-bit to ARGB8888 (goal: ours faster than sdl, within 1.5 x memcpy), %d cores\n",
      static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  for (size_t p = 0; p < pictures.size(); ++p) {
    const double ours = Bench_Median_Ms(figures[p][METHOD_OURS]),
                 sdl = Bench_Median_Ms(figures[p][METHOD_SDL]),
                 floor = Bench_Median_Ms(figures[p][METHOD_MEMCPY]);
    if (ours <= 0 || sdl <= 0 || floor <= 0) continue;
    std::printf("  %-5s %4d x %-4d  ours %.3f ms  sdl %.3f ms  memcpy %.3f ms\n", pictures[p].name,
                pictures[p].width, pictures[p].height, ours, sdl, floor);
    std::printf("                    ours / sdl %.2f  ours / memcpy %.2f  sdl / memcpy %.2f\n", ours / sdl,
                ours / floor, sdl / floor);
  }
  return 0;
}
