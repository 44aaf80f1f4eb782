// Preloaded into the real build by the display test that scripts games: the
// wall clock the game seeds its random numbers from, time(), reads one fixed
// second, so the first game of a run has the same field every run. Ticks,
// waits and the other clocks stay real.
#include <time.h>

time_t time(time_t* out) {
  const time_t fixed = 1767225600;  // 2026-01-01 00:00:00 UTC
  if (out) *out = fixed;
  return fixed;
}
