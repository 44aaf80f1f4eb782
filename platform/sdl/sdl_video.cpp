// The SDL host's picture: one window, full screen on the desktop; each
// presented 8-bit frame goes through the palette into a streaming ARGB
// texture, which is drawn with nearest-neighbour scaling, aspect kept and
// letterboxed in black, by the largest whole factor that fits (scaled down
// only when the picture is larger than the screen). No vsync: the game's
// frame clock sets the pace.
#include <algorithm>
#include <cstdio>

#include "platform/host.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_present.h"

namespace {

struct Video {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  int texture_width, texture_height;
  int mode_width, mode_height;
  int full_screen = 1;
  int window_width, window_height;  // the size as a window; 0 x 0: the mode's
  uint32_t table[256];
};
Video v;

SDL_Rect Picture_Rect(int out_width, int out_height, int width, int height) {
  int w, h;
  const int factor = std::min(out_width / width, out_height / height);
  if (factor >= 1) {
    w = width * factor;
    h = height * factor;
  } else if (static_cast<long>(out_width) * height <= static_cast<long>(out_height) * width) {
    w = out_width;
    h = static_cast<int>(static_cast<long>(height) * out_width / width);
  } else {
    h = out_height;
    w = static_cast<int>(static_cast<long>(width) * out_height / height);
  }
  return SDL_Rect{(out_width - w) / 2, (out_height - h) / 2, w, h};
}

// Draws the last converted picture again (after a present, an exposure, a resize).
void Redraw() {
  if (!v.renderer) return;
  SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
  SDL_RenderClear(v.renderer);
  if (v.texture) {
    int out_width = 0, out_height = 0;
    SDL_GetRendererOutputSize(v.renderer, &out_width, &out_height);
    if (out_width > 0 && out_height > 0) {
      const SDL_Rect dest = Picture_Rect(out_width, out_height, v.texture_width, v.texture_height);
      // Whole factors stay sharp; a mode larger than the screen is filtered
      // when shrunk, or one-pixel lines (stars, the radar frame) drop out.
      const bool shrunk = dest.w < v.texture_width;
      SDL_SetTextureScaleMode(v.texture, shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_RenderCopy(v.renderer, v.texture, nullptr, &dest);
    }
  }
  SDL_RenderPresent(v.renderer);
}

}  // namespace

int Sdl_Video_Open(const char* title) {
  int width = 0, height = 0;
  Host_Desktop_Size(&width, &height);
  const int window_width = v.window_width > 0 ? v.window_width : width;
  const int window_height = v.window_height > 0 ? v.window_height : height;
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (v.full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  v.window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       v.full_screen ? width : window_width, v.full_screen ? height : window_height, flags);
  if (!v.window) {
    std::fprintf(stderr, "Vortrel: cannot open the window: %s\n", SDL_GetError());
    return 0;
  }
  v.renderer = SDL_CreateRenderer(v.window, -1, 0);
  if (!v.renderer) v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
  if (!v.renderer) {
    std::fprintf(stderr, "Vortrel: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(v.window);
    v.window = nullptr;
    return 0;
  }
  v.mode_width = width;
  v.mode_height = height;
  Redraw();
  return 1;
}

void Host_Set_Mode(int width, int height) {
  v.mode_width = width;
  v.mode_height = height;
  // A window of the mode's size follows the mode.
  if (v.window && !v.full_screen && v.window_width <= 0) SDL_SetWindowSize(v.window, width, height);
}

void Host_Set_Window_State(int full_screen, int window_width, int window_height) {
  v.window_width = window_width > 0 && window_height > 0 ? window_width : 0;
  v.window_height = window_width > 0 && window_height > 0 ? window_height : 0;
  if (!v.window) {
    v.full_screen = full_screen ? 1 : 0;
    return;
  }
  if ((full_screen != 0) != (v.full_screen != 0)) Sdl_Video_Toggle_Full_Screen();
}

void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  *full_screen = v.full_screen;
  *window_width = v.window_width;
  *window_height = v.window_height;
}

void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  if (!v.renderer || width <= 0 || height <= 0) return;
  if (!v.texture || v.texture_width != width || v.texture_height != height) {
    if (v.texture) SDL_DestroyTexture(v.texture);
    v.texture =
        SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!v.texture) return;
    SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeNearest);
    v.texture_width = width;
    v.texture_height = height;
  }
  void* dest = nullptr;
  int dest_pitch = 0;
  if (SDL_LockTexture(v.texture, nullptr, &dest, &dest_pitch) != 0) return;
  Present_Build_Table(palette, v.table);
  Present_Convert(pixels, width, height, pitch, v.table, static_cast<uint32_t*>(dest), dest_pitch);
  SDL_UnlockTexture(v.texture);
  Redraw();
}

void Host_Present_Unchanged() {}  // the window keeps its picture; exposure redraws it

void Sdl_Video_Handle_Window_Event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_RESIZED:  // the player (or the window manager) sized the window
      if (!v.full_screen && !(SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        const int own = event.data1 == v.mode_width && event.data2 == v.mode_height;
        v.window_width = own ? 0 : event.data1;
        v.window_height = own ? 0 : event.data2;
      }
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      Redraw();
      break;
    default:
      break;
  }
}

// Alt+Enter: full screen on the desktop, or a window of the mode's size.
void Sdl_Video_Toggle_Full_Screen() {
  if (!v.window) return;
  if (v.full_screen) {
    SDL_SetWindowFullscreen(v.window, 0);
    SDL_SetWindowSize(v.window, v.window_width > 0 ? v.window_width : v.mode_width,
                      v.window_height > 0 ? v.window_height : v.mode_height);
    SDL_SetWindowPosition(v.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    v.full_screen = 0;
  } else {
    SDL_SetWindowFullscreen(v.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    v.full_screen = 1;
  }
  Redraw();
}

int Sdl_Video_Window_Minimized() {
  return v.window && (SDL_GetWindowFlags(v.window) & SDL_WINDOW_MINIMIZED) != 0;
}
