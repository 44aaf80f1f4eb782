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
#include "tests/support/data_folder.h"

namespace {

// The rule on pictures whose answer is known; 0 when each gives it.
int Self_Check() {
  int failed = 0;
  for (const FLASH_KNOWN_CASE& known : FLASH_KNOWN_CASES) {
    const int flashes = Flash_Meter_Known_Case(known);
    const int ok = flashes == known.flashes;
    std::printf("self-check: %-42s %d flashes in the worst second%s\n", known.what, flashes,
                ok ? "" : "  WRONG");
    failed += !ok;
  }
  return failed ? 1 : 0;
}

int Measure(const char* recording_file) {
  // A folder of its own, as the replay tests play in: a game over writes its scores there.
  support::DataFolder data;
  if (!data.ok) {
    std::fprintf(stderr, "cannot make a working folder with the generated data\n");
    return 1;
  }
  FLASH_REPORT m;
  if (!Flash_Meter_Play(recording_file, &m)) {
    std::fprintf(stderr, "cannot play %s\n", recording_file);
    return 1;
  }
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
