// The renderer the SDL host draws with. Measured under an X server on a
// machine without a graphics card (bench_present, 1080p desktop), one whole
// present cost 7-13 ms through OpenGL on Mesa's software rasteriser and
// 1.4-4.8 ms through SDL's software renderer drawing straight into the X
// framebuffer (shared memory); the GL path also starts a rendering thread
// per core and doubles the memory. So where OpenGL would be rasterised in
// software, the software renderer draws; on graphics hardware SDL's default
// stays. A machine with no graphics device at all is known without starting
// OpenGL (which would leave its threads and memory behind). A player who
// names a renderer (SDL_RENDER_DRIVER) or a framebuffer
// (SDL_FRAMEBUFFER_ACCELERATION) gets that instead. A screen without a
// framebuffer SDL can draw into gets OpenGL after all. A renderer may
// replace the window system's window (OpenGL needs one of its own), so it is
// made while the window is still hidden.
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

SDL_Renderer* Software_Renderer(SDL_Window* window) {
  // Straight into the window system's framebuffer, not through OpenGL;
  // yields to the player's own setting in the environment.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) return renderer;
  // Some screens have no framebuffer SDL can draw into (an X server at 30
  // bits of colour, or 8): then whatever SDL can draw with there.
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

SDL_Renderer* Sdl_Create_Renderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    SDL_Renderer* named = SDL_CreateRenderer(window, -1, 0);
    return named ? named : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!Graphics_Device_Present()) return Software_Renderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer && Rasterised_In_Software(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  return renderer ? renderer : Software_Renderer(window);
}
