// What the player's messages cost: a flip of a 1600 x 1200 picture over the
// headless host (its present copies the picture into memory) with nothing
// overlaid, with the pause banner and a notice composed into the presented
// copy, and a screenshot of that picture written as a PNG (libpng, default
// compression) to the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/display/display_device.h"
#include "platform/headless/headless.h"
#include "platform/linux/pictures.h"
#include "platform/overlay.h"
#include "platform/screenshot.h"
#include "platform/window.h"

namespace {

long Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

// One display of 1600 x 1200 with a picture of stars and rocks' worth of
// colours, made once for every benchmark of the run.
void Open_Display() {
  static bool open = false;
  if (open) return;
  open = true;
  Headless_Reset();
  Headless_Set_Desktop(1600, 1200);
  WINDOW_CLASS wc{};
  wc.proc = Proc;
  wc.class_name = "WINCLASS1";
  Win_Register_Class(&wc);
  main_window_handle =
      Win_Create_Window(0, "WINCLASS1", "Vortrel", 0, 0, 0, 1600, 1200, nullptr, nullptr, nullptr, nullptr);
  if (!DD_Init(1600, 1200, 8)) std::abort();
  for (int i = 0; i < 2; ++i) {
    unsigned char* pixels = DD_Lock_Back_Surface();
    for (int y = 0; y < 1200; ++y)
      for (int x = 0; x < 1600; ++x)
        pixels[y * back_lpitch + x] = static_cast<unsigned char>((x * 7 + y * 13) % 97);
    DD_Unlock_Back_Surface();
    DD_Flip();
  }
}

void BM_Flip_Plain(benchmark::State& state) {
  Open_Display();
  Overlay_Set_Banner(nullptr, 0);
  for (auto _ : state) DD_Flip();
}
BENCHMARK(BM_Flip_Plain)->Unit(benchmark::kMicrosecond);

void BM_Flip_With_Banner_And_Notice(benchmark::State& state) {
  Open_Display();
  const char* lines[] = {"PAUSED", "", "P, Pause or Start: play on", "Esc: quit the game",
                         "- = volume   M mute   F12 screenshot"};
  Overlay_Set_Banner(lines, 5);
  Overlay_Show_Notice("Volume  7 [#######---]", 3600000);  // shown for the whole run
  for (auto _ : state) DD_Flip();
  Overlay_Set_Banner(nullptr, 0);
  Overlay_Show_Notice("", 0);
}
BENCHMARK(BM_Flip_With_Banner_And_Notice)->Unit(benchmark::kMicrosecond);

void BM_Screenshot_Png(benchmark::State& state) {
  Open_Display();
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/vortrel-bench-shot-" + std::to_string(getpid()) + ".png";
  for (auto _ : state) {
    unlink(path.c_str());
    int width = 0, height = 0;
    const uint8_t* rgb = Screenshot_Picture(&width, &height);
    if (Screenshot_Write_PNG(path.c_str(), rgb, width, height) != 0)
      state.SkipWithError("the screenshot was not written");
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["png_bytes"] = static_cast<double>(std::ftell(f));
    std::fclose(f);
  }
  unlink(path.c_str());
}
BENCHMARK(BM_Screenshot_Png)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
