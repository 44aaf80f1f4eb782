// The renderer the SDL host draws with.
#include "platform/sdl/sdl_internal.h"

SDL_Renderer* Sdl_Create_Renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}
