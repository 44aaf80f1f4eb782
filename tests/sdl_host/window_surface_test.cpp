// Where no graphics hardware draws, the SDL host converts each picture
// straight into the window's own surface. What it shows must be what SDL's
// software renderer showed from a streaming texture, pixel for pixel: whole
// factors, one to one, shrunk (filtered) and odd sizes, after resizes that
// make the surface anew, and a second picture over the first.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/present_convert.h"
#include "platform/sdl/sdl_layout.h"
#include "tests/sdl_host/sdl_host_fixture.h"

namespace {

using namespace sdl_host_test;

struct Picture {
  int width, height, pitch;
  std::vector<uint8_t> pixels;
  PALETTE_ENTRY palette[256];
};

// Mostly index 0 with scattered colours and lines, as a game frame is.
Picture Make_Picture(int width, int height, uint32_t seed) {
  Picture p{width, height, (width / 32 + 1) * 32, {}, {}};
  p.pixels.assign(static_cast<size_t>(p.pitch) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t value = (seed >> 28) == 0 ? static_cast<uint8_t>(seed >> 20) : 0;
      if (x == 0 || y == height - 1 || x == width / 3) value = 200;
      p.pixels[static_cast<size_t>(y) * p.pitch + x] = value;
    }
  for (int i = 0; i < 256; ++i)
    p.palette[i] = PALETTE_ENTRY{static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i * 11), 0};
  p.palette[0] = PALETTE_ENTRY{0, 0, 0, 0};
  return p;
}

// The screen as SDL's software renderer drew it: black, then the picture's
// texture copied where the layout puts it, sharp at whole factors and
// filtered when shrunk.
std::vector<Uint32> Software_Renderer_Screen(const Picture& p, int width, int height) {
  std::vector<Uint32> out;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, p.width, p.height)
                                  : nullptr;
  if (texture) {
    uint32_t table[256];
    Present_Build_Table(p.palette, table);
    std::vector<uint32_t> argb(static_cast<size_t>(p.width) * p.height);
    Present_Convert(p.pixels.data(), p.width, p.height, p.pitch, table, argb.data(), p.width * 4);
    SDL_UpdateTexture(texture, nullptr, argb.data(), p.width * 4);
    const PICTURE_LAYOUT l = Layout_Picture(width, height, p.width, p.height);
    SDL_SetTextureScaleMode(texture, l.factor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect dest{l.x, l.y, l.width, l.height};
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
    out.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out[static_cast<size_t>(y) * width + x] =
            static_cast<const Uint32*>(target->pixels)[static_cast<size_t>(y) * target->pitch / 4 + x] &
            0xFFFFFFu;
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (target) SDL_FreeSurface(target);
  return out;
}

std::vector<Uint32> Window_Surface_Screen(int* width, int* height) {
  std::vector<Uint32> out;
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl_Window());
  if (!surface) return out;
  *width = surface->w;
  *height = surface->h;
  out.resize(static_cast<size_t>(surface->w) * surface->h);
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      out[static_cast<size_t>(y) * surface->w + x] =
          static_cast<const Uint32*>(surface->pixels)[static_cast<size_t>(y) * surface->pitch / 4 + x] &
          0xFFFFFFu;
  return out;
}

void Drain() {
  MSG msg;
  while (Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE)) {
    Win_Translate_Message(&msg);
    Win_Dispatch_Message(&msg);
  }
}

TEST(SdlWindowSurfaceTest, ShowsWhatTheSoftwareRendererShowed) {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  SDL_Window* window = Sdl_Window();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(SDL_GetRenderer(window), nullptr)
      << "no graphics hardware here: the window's surface is drawn on";
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  Win_Set_Window_State(0, 0, 0);  // a window, so its size can be set
  Drain();
  const struct {
    int window_width, window_height, mode_width, mode_height;
  } cases[] = {
      {1300, 980, 640, 480},   // twice, black all round
      {1920, 1445, 640, 480},  // three times
      {1000, 500, 640, 480},   // once, centred
      {640, 480, 640, 480},    // the whole surface, no border
      {500, 400, 640, 480},    // shrunk to the width, filtered
      {333, 251, 800, 600},    // shrunk, odd sizes
      {1021, 767, 1021, 767},  // once, odd widths (the conversion's tail)
      {700, 700, 1920, 1080},  // a large mode shrunk into a small window
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_width) + "x" + std::to_string(c.window_height) + " mode " +
                 std::to_string(c.mode_width) + "x" + std::to_string(c.mode_height));
    SDL_SetWindowSize(window, c.window_width, c.window_height);
    Drain();
    // Two pictures in turn: the second must leave nothing of the first.
    for (int round = 0; round < 2; ++round) {
      const Picture p = Make_Picture(c.mode_width, c.mode_height, seed++);
      Host_Present(p.pixels.data(), p.width, p.height, p.pitch, p.palette);
      int width = 0, height = 0;
      const std::vector<Uint32> shown = Window_Surface_Screen(&width, &height);
      ASSERT_EQ(width, c.window_width);
      ASSERT_EQ(height, c.window_height);
      const std::vector<Uint32> expected = Software_Renderer_Screen(p, width, height);
      ASSERT_EQ(expected.size(), shown.size()) << SDL_GetError();
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != expected[i] && differing++ == 0) first = i;
      EXPECT_EQ(differing, 0u) << "first at " << first % width << "," << first / width;
    }
  }
}

}  // namespace
