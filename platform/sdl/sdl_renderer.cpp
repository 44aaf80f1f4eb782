// How the SDL host draws. Measured under an X server on a machine without a
// graphics card (bench_present, 1080p desktop), one whole present cost 7-13
// ms through OpenGL on Mesa's software rasteriser and 1.4-4.8 ms through
// SDL's software renderer drawing into the X framebuffer (shared memory),
// which copies a streaming texture into the window's surface once more. So
// where OpenGL would be rasterised in software, the host converts the
// picture straight into the window's own surface (the X framebuffer) and no
// renderer is made; on graphics hardware SDL's default renderer stays, its
// presents waiting for the display's refresh. A machine with no graphics
// device at all is known without starting OpenGL (which would leave its
// threads and memory behind). A player who names a renderer
// (SDL_RENDER_DRIVER) gets that; one who asks for a framebuffer through
// OpenGL (SDL_FRAMEBUFFER_ACCELERATION) gets SDL's window surface made that
// way. A screen whose surface is not 32-bit RGB (an X server at 30 bits of
// colour, or 8) gets a renderer after all. A renderer may replace the window
// system's window (OpenGL needs one of its own), so it is made while the
// window is still hidden.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/sdl/sdl_internal.h"

namespace {

// Nonzero when the renderer is OpenGL on a software rasteriser (what Mesa
// offers when there is no graphics hardware).
int Rasterised_In_Software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return 0;
  using Get_String = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<Get_String>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned int kRendererName = 0x1F01;  // GL_RENDERER
  const char* name = get_string ? reinterpret_cast<const char*>(get_string(kRendererName)) : nullptr;
  if (!name) return 0;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, software)) return 1;
  return 0;
}

// Nonzero when the machine shows a graphics device that OpenGL could use: a
// render node, or the device of a driver that has none.
int Graphics_Device_Present() {
  char node[32];
  for (int i = 128; i < 136; ++i) {
    std::snprintf(node, sizeof node, "/dev/dri/renderD%d", i);
    if (access(node, F_OK) == 0) return 1;
  }
  return access("/dev/nvidiactl", F_OK) == 0;
}

// Nonzero when the converted pixels (0xFF RGB words) can be stored in the
// surface as they are.
int Takes_Converted_Pixels(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(surface);
}

// Null with *window_surface set when the window's own surface takes the
// picture; else a renderer (null when none can be made).
SDL_Renderer* Framebuffer_Drawing(SDL_Window* window, int* window_surface) {
  // Straight into the window system's framebuffer, not through OpenGL;
  // yields to the player's own setting in the environment.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface && Takes_Converted_Pixels(surface)) {
    *window_surface = 1;
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) return renderer;
  // Some screens have no framebuffer SDL can draw into: then whatever SDL
  // can draw with there.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

SDL_Renderer* Sdl_Create_Renderer(SDL_Window* window, int* window_surface) {
  *window_surface = 0;
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    SDL_Renderer* named = SDL_CreateRenderer(window, -1, 0);
    return named ? named : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!Graphics_Device_Present()) return Framebuffer_Drawing(window, window_surface);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer && Rasterised_In_Software(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  return renderer ? renderer : Framebuffer_Drawing(window, window_surface);
}
