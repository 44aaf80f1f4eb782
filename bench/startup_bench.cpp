// Start-up: Game_Init reading every file it needs (seven sounds, thirteen
// sprite sheets, nine pictures) and building every pool, at a 1600 x 1200
// desktop over the headless host, in the generated data folder.
//
// Game_Init runs once per process and fills the program's globals, so each
// iteration forks a child whose globals are still at zero, as at program
// start. The child opens the window as WinMain does, times Game_Init alone on
// the monotonic clock and reports the nanoseconds through a pipe; that is the
// figure. The parent also notes the child's whole life (fork to reaped exit)
// as process_ms. The files sit in the page cache after the first iteration,
// as they do for a player starting the game a second time; a cold disk is not
// measured.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_figures.h"
#include "bench/bench_game_start.h"
#include "game/game.h"

namespace {

BENCH_FIGURE startup_figure = {"Game_Init", 0, {}, {}};

// The child: never returns.
[[noreturn]] void Timed_Start_Up(int report) {
  Bench_Open_Window(1600, 1200);
  const long long start = Bench_Now_Ns();
  Game_Init();
  const long long elapsed = Bench_Now_Ns() - start;
  const ssize_t written = write(report, &elapsed, sizeof elapsed);
  _exit(written == static_cast<ssize_t>(sizeof elapsed) ? 0 : 3);
}

void BM_Game_Init(benchmark::State& state) {
  double process_ns = 0, init_ns = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe failed");
      break;
    }
    const long long forked = Bench_Now_Ns();
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      Timed_Start_Up(fds[1]);
    }
    close(fds[1]);
    long long elapsed = -1;
    const ssize_t got = child > 0 ? read(fds[0], &elapsed, sizeof elapsed) : -1;
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    process_ns += static_cast<double>(Bench_Now_Ns() - forked);
    if (child < 0 || got != static_cast<ssize_t>(sizeof elapsed) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the start-up child failed (is the data folder complete?)");
      break;
    }
    init_ns += static_cast<double>(elapsed);
    state.SetIterationTime(elapsed / 1e9);
  }
  if (state.iterations() > 0) {
    const double ms = init_ns / 1e6 / state.iterations();
    Bench_Record(&startup_figure, state.iterations(), ms);
    state.counters["game_init_ms"] = ms;
    state.counters["process_ms"] = process_ns / 1e6 / state.iterations();
  }
}
BENCHMARK(BM_Game_Init)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Bench_Enter_Data_Dir()) return 1;
  // Nothing buffered may be written twice by a child.
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  constexpr double kGoalMs = 50.0;
  const double ms = Bench_Median_Ms(startup_figure);
  if (ms > 0)
    std::printf(
        "\nstart-up (Game_Init, every file): %.2f ms  (goal under %.0f ms: %.2f x the goal), %d cores\n", ms,
        kGoalMs, ms / kGoalMs, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  return 0;
}
