// The presentation step: an 8-bit picture turned into ARGB8888 pixels through
// the palette, at 1600 x 1200 and at a 1920 x 1080 desktop. Three ways side
// by side:
//   ours    Present_Convert (platform/present_convert.h), what the SDL host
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
//
// Then the whole present on the SDL host (Host_Present: conversion, texture
// upload, copy, show, on a real window) beside a bare SDL program doing the
// least that shows the same ARGB picture (update a streaming texture, copy it
// to the same rectangle, present), on each renderer tried, with every
// allocation in the process counted per frame. Each of those runs in a child
// process of its own (one window, one renderer, SDL's hints in its
// environment), host and bare taking turns; it needs a video driver (an X
// server: scripts/bench.sh starts a virtual one when there is none).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/present_convert.h"
#include "platform/sdl/sdl_layout.h"

// ---- Every allocation in the process, counted ---------------------------------
// Defined in the executable, these take the place of the C library's for SDL,
// the GL driver and every other library too.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}
namespace {
std::atomic<long> allocation_count{0};
}
extern "C" {
void* malloc(size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  return memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  *block = memalign(alignment, size);
  return *block ? 0 : ENOMEM;
}
void* valloc(size_t size) {
  return memalign(4096, size);
}
void* pvalloc(size_t size) {
  return memalign(4096, (size + 4095) & ~size_t{4095});
}
void free(void* block) {
  __libc_free(block);
}
}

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

// ---- The whole present on a real window -----------------------------------------

// The game picture at another mode's size: its middle, or it in the middle
// of black (a larger mode's frame is mostly space too).
Picture Resized(const Picture& from, int width, int height) {
  Picture p;
  p.name = from.name;
  Size_Picture(&p, width, height);
  std::memcpy(p.palette, from.palette, sizeof p.palette);
  const int w = std::min(width, from.width), h = std::min(height, from.height);
  const int from_left = (from.width - w) / 2, from_top = (from.height - h) / 2;
  const int to_left = (width - w) / 2, to_top = (height - h) / 2;
  for (int y = 0; y < h; ++y)
    std::memcpy(p.pixels.data() + static_cast<size_t>(to_top + y) * p.pitch + to_left,
                from.pixels.data() + static_cast<size_t>(from_top + y) * from.pitch + from_left, w);
  return p;
}

struct Present_Run {
  double mean_ms, longest_ms;
  double allocations_per_frame;
  char renderer[64];
};

const int kWarmUpFrames = 30, kTimedFrames = 120;

// Presents `frames` times through `present`, pumping events between frames
// as the game does; the time is the present's alone, the allocations those
// of the whole process over the whole frames.
template <typename Present, typename Pump>
void Run_Frames(Present present, Pump pump, Present_Run* run) {
  double total = 0, longest = 0;
  long allocations_before = 0;
  for (int frame = 0; frame < kWarmUpFrames + kTimedFrames; ++frame) {
    if (frame == kWarmUpFrames) allocations_before = allocation_count.load();
    const auto start = std::chrono::steady_clock::now();
    present();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    pump();
    if (frame >= kWarmUpFrames) {
      total += ms;
      longest = std::max(longest, ms);
    }
  }
  run->mean_ms = total / kTimedFrames;
  run->longest_ms = longest;
  run->allocations_per_frame =
      static_cast<double>(allocation_count.load() - allocations_before) / kTimedFrames;
}

void Renderer_Name(SDL_Renderer* renderer, Present_Run* run) {
  SDL_RendererInfo info;
  std::snprintf(run->renderer, sizeof run->renderer, "%s",
                renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none");
}

// The SDL host as the game drives it: its window, a mode, Host_Present.
int Host_Run(const Picture& p, Present_Run* run) {
  if (!Host_Open_Window("Vortrel bench")) return 0;
  Host_Set_Mode(p.width, p.height);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  Renderer_Name(window ? SDL_GetRenderer(window) : nullptr, run);
  Run_Frames([&] { Host_Present(p.pixels.data(), p.width, p.height, p.pitch, p.palette); },
             [] { Host_Pump_Events(); }, run);
  return 1;
}

// The least SDL program that shows the same ARGB picture the same way: a
// full-screen window, SDL's renderer, a streaming texture updated, copied
// to the same rectangle and presented.
int Bare_Run(const Picture& p, Present_Run* run) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return 0;
  SDL_Window* window =
      SDL_CreateWindow("bare", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, p.width, p.height)
                                  : nullptr;
  if (!texture) return 0;
  Renderer_Name(renderer, run);
  uint32_t table[256];
  Present_Build_Table(p.palette, table);
  std::vector<uint32_t> argb(static_cast<size_t>(p.width) * p.height);
  Present_Convert(p.pixels.data(), p.width, p.height, p.pitch, table, argb.data(), p.width * 4);
  for (int i = 0; i < 10; ++i) SDL_PumpEvents();  // let the window settle at its size
  int out_width = 0, out_height = 0;
  SDL_GetRendererOutputSize(renderer, &out_width, &out_height);
  const PICTURE_LAYOUT layout = Layout_Picture(out_width, out_height, p.width, p.height);
  SDL_SetTextureScaleMode(texture, layout.factor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_Rect dest{layout.x, layout.y, layout.width, layout.height};
  Run_Frames(
      [&] {
        SDL_UpdateTexture(texture, nullptr, argb.data(), p.width * 4);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
      },
      [] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
      },
      run);
  return 1;
}

// The least SDL program that shows the picture through the window's own
// surface, as the host does where no graphics hardware draws: SDL's blit of
// an 8-bit surface with the palette into that surface, in place (where the
// layout scales, into a 32-bit picture first, which SDL then scales: SDL
// scales only between equal formats), and the window's surface sent to the
// screen.
int Bare_Surface_Run(const Picture& p, Present_Run* run) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window =
      SDL_CreateWindow("bare", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return 0;
  for (int i = 0; i < 10; ++i) SDL_PumpEvents();  // let the window settle at its size
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_Surface* source = surface ? Sdl_Source(p) : nullptr;
  SDL_Surface* wide =
      surface ? SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, surface->format->format) : nullptr;
  if (!source || !wide) return 0;
  std::snprintf(run->renderer, sizeof run->renderer, "surface");
  const PICTURE_LAYOUT layout = Layout_Picture(surface->w, surface->h, p.width, p.height);
  SDL_Rect dest{layout.x, layout.y, layout.width, layout.height};
  Run_Frames(
      [&] {
        SDL_Rect to = dest;
        if (layout.width == p.width && layout.height == p.height) {
          SDL_BlitSurface(source, nullptr, surface, &to);
        } else {
          SDL_BlitSurface(source, nullptr, wide, nullptr);
          SDL_BlitScaled(wide, nullptr, surface, &to);
        }
        SDL_UpdateWindowSurfaceRects(window, &dest, 1);
      },
      [] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
      },
      run);
  return 1;
}

// In a child: `--present-child=host|bare|bare-surface WxH`; prints one line of figures.
int Present_Child(const char* which, const char* size, const Picture& source) {
  int width = 0, height = 0;
  if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return 2;
  const Picture p = Resized(source, width, height);
  Present_Run run{};
  const int ok = std::strcmp(which, "host") == 0           ? Host_Run(p, &run)
                 : std::strcmp(which, "bare-surface") == 0 ? Bare_Surface_Run(p, &run)
                                                           : Bare_Run(p, &run);
  if (!ok) {
    std::printf("FAILED %s\n", SDL_GetError());
    return 1;
  }
  std::printf("PRESENT %.4f %.4f %.3f %s\n", run.mean_ms, run.longest_ms, run.allocations_per_frame,
              run.renderer);
  return 0;
}

struct Present_Config {
  const char* name;
  const char* environment;  // SDL's own hints, as a player would set them
  const char* bare;         // the bare program beside the host: bare (a renderer) or bare-surface
};
// The host's own choice ("default") beside both bare programs: without
// graphics hardware it draws into the window's surface.
const Present_Config kPresentConfigs[] = {
    {"default", "", "bare"},
    {"default, bare on the surface", "", "bare-surface"},
    {"opengl", "SDL_RENDER_DRIVER=opengl", "bare"},
    {"opengles2", "SDL_RENDER_DRIVER=opengles2", "bare"},
    {"software, X11 framebuffer", "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0", "bare"},
    {"software, GL framebuffer", "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=1", "bare"},
};

bool Run_Child(const std::string& command, Present_Run* run) {
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  char line[256];
  bool ok = false;
  while (std::fgets(line, sizeof line, out)) {
    double mean, longest, allocations;
    char renderer[64];
    if (std::sscanf(line, "PRESENT %lf %lf %lf %63s", &mean, &longest, &allocations, renderer) == 4) {
      run->mean_ms = mean;
      run->longest_ms = longest;
      run->allocations_per_frame = allocations;
      std::snprintf(run->renderer, sizeof run->renderer, "%s", renderer);
      ok = true;
    }
  }
  return pclose(out) == 0 && ok;
}

// Host and bare take turns, three rounds each; the figures are the medians.
void Compare_Whole_Presents(const Picture& game) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = 0;
  int desktop_w = 0, desktop_h = 0;
  Host_Display_Mode(&desktop_w, &desktop_h, nullptr);  // starts SDL's video in this process only to ask
  if (desktop_w <= 0) return;
  const std::string sizes[] = {std::to_string(game.width) + "x" + std::to_string(game.height),
                               std::to_string(desktop_w) + "x" + std::to_string(desktop_h), "640x480"};
  std::printf(
      "\nwhole present on a %s screen (%s video): the SDL host's Host_Present beside a bare SDL program\n",
      (std::to_string(desktop_w) + "x" + std::to_string(desktop_h)).c_str(), SDL_GetCurrentVideoDriver());
  std::printf(
      "(update texture, copy, present; or SDL's blit into the window's surface); goals: host at most 0.6 x "
      "bare, 0 "
      "allocations per frame\n");
  for (const Present_Config& config : kPresentConfigs) {
    for (const std::string& size : sizes) {
      std::vector<double> host_ms, bare_ms, host_allocs, bare_allocs;
      Present_Run host{}, bare{};
      bool failed = false;
      for (int round = 0; round < 3 && !failed; ++round) {
        const std::string prefix = std::string(config.environment) + " " + exe;
        failed = !Run_Child(prefix + " --present-child=host " + size, &host) ||
                 !Run_Child(prefix + " --present-child=" + config.bare + " " + size, &bare);
        host_ms.push_back(host.mean_ms);
        bare_ms.push_back(bare.mean_ms);
        host_allocs.push_back(host.allocations_per_frame);
        bare_allocs.push_back(bare.allocations_per_frame);
      }
      if (failed) {
        std::printf("  %-27s %-9s  did not run\n", config.name, size.c_str());
        continue;
      }
      auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
      };
      const double h = median(host_ms), b = median(bare_ms);
      std::printf(
          "  %-27s %-9s host %-9s %.3f ms  bare %-9s %.3f ms  host / bare %.2f  allocations per frame: host "
          "%.2f bare %.2f\n",
          config.name, size.c_str(), host.renderer, h, bare.renderer, b, h / b, median(host_allocs),
          median(bare_allocs));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--present-child=", 16) == 0) {
    Picture game;
    if (!Load_Game_Picture(Beside_Executable("frame_1600x1200.raw"), &game)) game = Noise_Picture(1600, 1200);
    return Present_Child(argv[1] + 16, argv[2], game);
  }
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
  Compare_Whole_Presents(pictures.back());
  return 0;
}
