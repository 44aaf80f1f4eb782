// Loaded into the real build with LD_PRELOAD by bench/cpu_per_frame.sh: notes
// the moment of every SDL_RenderPresent (the picture reaching the screen) and
// writes them, one CLOCK_REALTIME second count per line, to the file named by
// VORTREL_PRESENT_LOG when the program ends. The times go into a fixed array,
// so the measurement allocates nothing while the game runs.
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

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  typedef void (*Present)(SDL_Renderer*);
  static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (count < kMaxPresents) times[count++] = Now();
  if (real) real(renderer);
}
