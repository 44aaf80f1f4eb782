// Flashes in the recorded games' pictures, against the general-flash
// threshold: no more than three flashes in any one second over a large area.
//   flash_measure <recording.vrec>...
// Each game is played back (in a process of its own, so the program starts
// from zero) through the whole program over the headless host; every
// presented picture is read through its palette as relative luminance.
//
// The rule applied is bench/flash_meter.h's.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/flash_meter.h"
#include "game/game.h"
#include "app/recording.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tests/support/data_folder.h"

namespace {

void On_Present(int, void*) {
  Flash_Meter_Picture(Headless_Last_Frame(), Headless_Peek_Ticks());
}

// The meter on made-up pictures at 30 a second for two seconds: the whole
// picture between black and white every `period` pictures, or only a square
// of `side` pixels. Returns the worst window's flashes.
int Synthetic(int period, int side) {
  Flash_Meter_Reset();
  enum { W = 640, H = 480 };
  static uint8_t pixels[W * H];
  PALETTE_ENTRY palette[256] = {};
  palette[1] = {255, 255, 255, 0};
  palette[2] = {40, 40, 40, 0};  // dark grey: 0.02 of white's luminance
  for (int n = 0; n < 60; ++n) {
    const uint8_t lit = (n / period) % 2 ? 1 : 2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) pixels[y * W + x] = (x < side && y < side) ? lit : 0;
    Flash_Meter_Picture(HEADLESS_FRAME{pixels, W, H, W, palette}, static_cast<uint32_t>(1000 + n * 33));
  }
  return Flash_Meter_Report().worst_flashes;
}

// The rule on pictures whose answer is known; 0 when each gives it.
int Self_Check() {
  const struct {
    const char* what;
    int period, side, at_least, at_most;
  } cases[] = {
      {"whole picture, 30 changes a second", 1, 640, 15, 15},
      {"whole picture, 10 changes a second", 3, 640, 5, 5},
      {"whole picture, 5 changes a second", 6, 640, 2, 3},
      {"a square of 30% of a field, 30 a second", 1, 100, 15, 15},
      {"a square of 20% of a field, 30 a second", 1, 82, 0, 0},
  };
  int failed = 0;
  for (const auto& c : cases) {
    const int flashes = Synthetic(c.period, c.side);
    const int ok = flashes >= c.at_least && flashes <= c.at_most;
    std::printf("self-check: %-42s %d flashes in the worst second%s\n", c.what, flashes, ok ? "" : "  WRONG");
    failed += !ok;
  }
  return failed ? 1 : 0;
}

int Measure(const char* recording_file) {
  // A folder of its own, as the replay tests play in: a game over writes its scores there.
  Flash_Meter_Reset();
  support::DataFolder data;
  if (!data.ok) {
    std::fprintf(stderr, "cannot make a working folder with the generated data\n");
    return 1;
  }
  if (Recording_Setup(nullptr, recording_file) != 1) {
    std::fprintf(stderr, "cannot play %s\n", recording_file);
    return 1;
  }
  Headless_Set_Present_Hook(On_Present, nullptr);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  const FLASH_REPORT m = Flash_Meter_Report();
  std::string name = recording_file;
  name = name.substr(name.find_last_of('/') + 1);
  std::printf(
      "%-26s %dx%d, %d pictures over %.1f s: worst one-second window %d flash%s (from %.2f s), %d "
      "windows over three; largest share of a field changing in one picture %.1f%% (picture %d, at %.2f "
      "s)%s\n",
      name.c_str(), m.width, m.height, m.pictures, (m.last_tick - m.first_tick) / 1000.0, m.worst_flashes,
      m.worst_flashes == 1 ? "" : "es", (m.worst_from - m.first_tick) / 1000.0, m.over_windows,
      100.0 * m.biggest_share, m.biggest_picture, (m.biggest_at - m.first_tick) / 1000.0,
      m.worst_flashes > 3 ? "  OVER THE THRESHOLD" : "");
  std::fflush(stdout);
  return m.worst_flashes > 3 ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: flash_measure <recording.vrec>...\n");
    return 2;
  }
  int worst = Self_Check();
  if (worst) return worst;
  for (int i = 1; i < argc; ++i) {
    std::fflush(stdout);
    char path[PATH_MAX];
    if (!realpath(argv[i], path)) {
      std::fprintf(stderr, "no such file: %s\n", argv[i]);
      worst = 1;
      continue;
    }
    const pid_t child = fork();
    if (child == 0) _exit(Measure(path));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      std::fprintf(stderr, "%s: the playback did not finish\n", argv[i]);
      worst = 1;
      continue;
    }
    if (WEXITSTATUS(status) > worst) worst = WEXITSTATUS(status);
  }
  return worst;  // 0: every game within the threshold; 3: one over it
}
