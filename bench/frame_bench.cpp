// One whole game frame, as Game_Main runs it, without its 30 ms wait: the
// hardest skill with every rock pool full (Start_Level(60) gives 64 + 128 +
// 256 rocks), 23 bullets and 10 bombs out and the effects running, at
// 1600 x 1200 and at 640 x 480.
//
// The frames run over the headless host. Its clock is virtual and advances
// 1 ms at every read, so the frame clock's busy wait ends after about 30
// tick reads: a few nanoseconds, nothing against the frame. Its present
// copies the picture row by row into memory (the SDL host converts it
// instead; that step is measured on its own in present_bench.cpp), and that
// copy is part of the figure.
//
// A present hook plays the part of a player who never lets go: turn, thrust,
// fire and bomb held, energy topped up and the shot and bomb timers cleared
// at every frame so that the bullet and bomb pools stay full, Space when the
// ship is lost, and Esc after a batch of frames so that Game_Main returns.
// Before each batch the field is filled again with Start_Level(60), with the
// timing paused.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_game_start.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless.h"

namespace {

enum { kBatchFrames = 50, kFullLevel = 60, kHardestSkill = 3 };

struct Batch {
  int presents;
  // Sampled at the last frame of each batch: what the frame had to do.
  long samples;
  long rocks, bullets, bombs, effects, lost_ships;
};

int Live(const BOB_TYP* pool, int count) {
  int live = 0;
  for (int i = 0; i < count; ++i) live += pool[i].state != 0;
  return live;
}

void Player_Hook(int /*present*/, void* context) {
  Batch* batch = static_cast<Batch*>(context);
  ++batch->presents;
  energy = MAX_ENERGY;
  bullettimer = 0;
  bombtimer = 0;
  if (lives < 1) lives = 1;  // the game never ends inside a batch
  if (playerdead) ++batch->lost_ships;
  Headless_Key(DIK_SPACE, playerdead ? 1 : 0);
  // Esc read in the next frame ends Game_Main after that frame.
  Headless_Key(DIK_ESCAPE, batch->presents >= kBatchFrames - 1);
  if (batch->presents == kBatchFrames) {
    ++batch->samples;
    batch->rocks += numberofbigrocks + numberofmediumrocks + numberofsmallrocks;
    int flying = 0;
    for (const BulletStruct& b : bullet) flying += b.state == 1;
    batch->bullets += flying;
    batch->bombs += Live(bomb, MAX_BOMBS);
    batch->effects += Live(exhaust, MAX_EXHAUST) + Live(bulletflash, MAX_BULLETFLASH) +
                      Live(explode1, MAX_EXPLODE1) + Live(explode2, MAX_EXPLODE2) + Live(damage, MAX_DAMAGE);
  }
}

struct Figure {
  int width, height;
  double ms_per_frame;
};
Figure figures[2];
int figure_count;

Figure* Find(int w, int h) {
  for (int i = 0; i < figure_count; ++i)
    if (figures[i].width == w && figures[i].height == h) return &figures[i];
  return nullptr;
}

// The last run of a benchmark is the one it reports.
void Record(int w, int h, double ms) {
  if (Figure* known = Find(w, h))
    known->ms_per_frame = ms;
  else if (figure_count < 2)
    figures[figure_count++] = Figure{w, h, ms};
}

void BM_Whole_Frame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // The title screen's mode keys do the same between games.
  if (width != w || height != h) Change_Resolution(w, h, nullptr);
  Apply_Skill_Preset(kHardestSkill);
  Place_Initial_Images();

  Batch batch = {};
  long long timed_ns = 0, frames = 0;
  while (state.KeepRunningBatch(kBatchFrames)) {
    state.PauseTiming();
    Start_Level(kFullLevel);
    level = kFullLevel + 1;
    quit = 0;
    Headless_Release_All_Keys();
    for (int key : {DIK_RIGHT, DIK_UP, DIK_LCONTROL, DIK_TAB}) Headless_Key(key, 1);
    batch.presents = 0;
    Headless_Set_Present_Hook(Player_Hook, &batch);
    state.ResumeTiming();

    const long long start = Bench_Now_Ns();
    Game_Main();
    timed_ns += Bench_Now_Ns() - start;

    state.PauseTiming();
    Headless_Set_Present_Hook(nullptr, nullptr);
    frames += batch.presents;
    if (batch.presents != kBatchFrames) {
      state.SkipWithError("Game_Main did not run the batch of frames");
      state.ResumeTiming();
      break;
    }
    state.ResumeTiming();
  }
  Headless_Release_All_Keys();

  const double ms = frames ? timed_ns / 1e6 / frames : 0;
  state.counters["ms_per_frame"] = ms;
  if (batch.samples) {
    state.counters["rocks"] = static_cast<double>(batch.rocks) / batch.samples;
    state.counters["bullets"] = static_cast<double>(batch.bullets) / batch.samples;
    state.counters["bombs"] = static_cast<double>(batch.bombs) / batch.samples;
    state.counters["effects"] = static_cast<double>(batch.effects) / batch.samples;
  }
  state.counters["lost_ship_frames"] = frames ? static_cast<double>(batch.lost_ships) / frames : 0;
  Record(w, h, ms);
}
BENCHMARK(BM_Whole_Frame)->Args({1600, 1200})->Args({640, 480})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Bench_Enter_Data_Dir()) return 1;
  // Start-up at the larger mode; the 640 x 480 run switches to it the way the
  // title screen's F6 does (Change_Resolution), then starts a new game.
  Bench_Open_Window(1600, 1200);
  Game_Init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  constexpr double kGoalMs = 1.0;
  std::printf("\nwhole frame, skill 3, full pools (goal at 1600 x 1200: under %.1f ms)\n", kGoalMs);
  for (int i = 0; i < figure_count; ++i)
    std::printf("  %4d x %-4d  %.3f ms per frame  (%.2f x the goal)\n", figures[i].width, figures[i].height,
                figures[i].ms_per_frame, figures[i].ms_per_frame / kGoalMs);
  const Figure* large = Find(1600, 1200);
  const Figure* small = Find(640, 480);
  if (large && small && small->ms_per_frame > 0)
    std::printf("  1600 x 1200 / 640 x 480: %.2f\n", large->ms_per_frame / small->ms_per_frame);
  return 0;
}
