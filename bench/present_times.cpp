// Loaded into the real build with LD_PRELOAD by bench/cpu_per_frame.sh:
// notes the moment of every call that puts a picture on the screen
// (SDL_RenderPresent, SDL_UpdateWindowSurface and its rectangle form,
// SDL_GL_SwapWindow; SDL's calls among its own functions are not seen, so a
// picture counts once whichever the host uses) and writes them, one
// CLOCK_REALTIME second count per line, to the file named by
// VORTREL_PRESENT_LOG when the program ends. The times go into a fixed
// array, so the measurement allocates nothing while the game runs.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

enum { kMaxPresents = 1 << 20 };
double times[kMaxPresents];
int count;

double Now() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Writer {
  ~Writer() {
    const char* path = std::getenv("VORTREL_PRESENT_LOG");
    if (!path) return;
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    for (int i = 0; i < count; ++i) std::fprintf(out, "%.6f\n", times[i]);
    std::fclose(out);
  }
};
Writer writer;

void Note() {
  if (count < kMaxPresents) times[count++] = Now();
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  Note();
  if (real) real(renderer);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  Note();
  return real ? real(window) : -1;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  Note();
  return real ? real(window, rects, count) : -1;
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  Note();
  if (real) real(window);
}
