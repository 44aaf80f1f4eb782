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
// at every frame, the bullet and bomb pools kept full (below), Space when the
// ship is lost, and Esc after a batch of frames so that Game_Main returns.
// So every frame with the ship alive starts with 22 bullets and 9 bombs out
// and adds its own shot and launch. The counters are sampled at the end of
// the last frame of each batch, after that frame's hits and blasts.
// Before each batch the field is filled again with Start_Level(60), with the
// timing paused.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_figures.h"
#include "bench/bench_game_start.h"
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/frame_steps.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless.h"

namespace {

enum { kBatchFrames = 50, kFullLevel = 60, kHardestSkill = 3 };

struct Batch {
  int presents;
  // Sampled at the end of the last frame of each batch.
  long samples;
  long rocks, bullets, bombs, effects, lost_ships;
};

int Live(const BOB_TYP* pool, int count) {
  int live = 0;
  for (int i = 0; i < count; ++i) live += pool[i].state != 0;
  return live;
}

// In a field this dense most shots and bombs find a rock within a few
// frames, so the held keys alone keep only about half of each pool out. The
// hook sends out the rest with the frame loop's own launch steps, spread over
// the ship's facings, leaving one free slot of each pool for the frame's own
// shot and launch.
void Top_Up_Bullets_And_Bombs() {
  int flying = 0;
  for (const BulletStruct& b : bullet) flying += b.state == 1;
  for (int k = 0; k < MAX_BULLETS && flying < MAX_BULLETS - 1; ++k) {
    BulletStruct* b = &bullet[k];
    if (b->state == 1) continue;
    Launch_Bullet(b, k * NUM_FACINGS / MAX_BULLETS);
    ++flying;
  }
  numberofbullets = flying;
  int out = 0;
  for (const BOB_TYP& b : bomb) out += b.state != 0;
  for (int j = 0; j < MAX_BOMBS && out < MAX_BOMBS - 1; ++j) {
    if (bomb[j].state != 0) continue;
    Launch_Bomb(j, j * NUM_FACINGS / MAX_BOMBS);
    ++out;
  }
  numberofbombs = out;
}

void Player_Hook(int /*present*/, void* context) {
  Batch* batch = static_cast<Batch*>(context);
  ++batch->presents;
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
  if (!playerdead) Top_Up_Bullets_And_Bombs();
  energy = MAX_ENERGY;
  bullettimer = 0;
  bombtimer = 0;
  if (lives < 1) lives = 1;  // the game never ends inside a batch
  if (playerdead) ++batch->lost_ships;
  Headless_Key(DIK_SPACE, playerdead ? 1 : 0);
  // Esc read in the next frame ends Game_Main after that frame; let go once
  // it has been read (a press is held until a read has seen it).
  if (batch->presents == kBatchFrames - 1) Headless_Key(DIK_ESCAPE, 1);
  if (batch->presents == kBatchFrames) Headless_Key(DIK_ESCAPE, 0);
}

BENCH_FIGURE frame_figures[2] = {{"1600 x 1200", 0, {}, {}}, {"640 x 480", 0, {}, {}}};

BENCH_FIGURE* Figure_For(int w) {
  return &frame_figures[w == 1600 ? 0 : 1];
}

// Where the last picture of each size goes, for present_bench (beside the
// executables): "VFRM", width, height (32-bit), 256 palette entries, pixels.
std::string frame_dump_dir;

void Dump_Last_Frame() {
  const HEADLESS_FRAME frame = Headless_Last_Frame();
  if (!frame.pixels || frame_dump_dir.empty()) return;
  const std::string path =
      frame_dump_dir + "/frame_" + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ".raw";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  const int32_t size[2] = {frame.width, frame.height};
  std::fwrite("VFRM", 1, 4, out);
  std::fwrite(size, sizeof size, 1, out);
  std::fwrite(frame.palette, sizeof(PALETTE_ENTRY), 256, out);
  for (int y = 0; y < frame.height; ++y)
    std::fwrite(frame.pixels + static_cast<size_t>(y) * frame.pitch, 1, frame.width, out);
  std::fclose(out);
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
      std::fprintf(stderr, "batch of %d frames ran %d (lives %d, playerdead %d, quit %d, esc %d)\n",
                   kBatchFrames, batch.presents, lives, playerdead, quit, keyboard_state[DIK_ESCAPE]);
      state.SkipWithError("Game_Main did not run the batch of frames");
      break;
    }
    state.ResumeTiming();
  }
  Headless_Release_All_Keys();
  Dump_Last_Frame();

  const double ms = frames ? timed_ns / 1e6 / frames : 0;
  state.counters["ms_per_frame"] = ms;
  if (batch.samples) {
    state.counters["rocks"] = static_cast<double>(batch.rocks) / batch.samples;
    state.counters["bullets"] = static_cast<double>(batch.bullets) / batch.samples;
    state.counters["bombs"] = static_cast<double>(batch.bombs) / batch.samples;
    state.counters["effects"] = static_cast<double>(batch.effects) / batch.samples;
  }
  state.counters["lost_ship_frames"] = frames ? static_cast<double>(batch.lost_ships) / frames : 0;
  Bench_Record(Figure_For(w), state.iterations(), ms);
}
BENCHMARK(BM_Whole_Frame)->Args({1600, 1200})->Args({640, 480})->Unit(benchmark::kMillisecond);

BENCH_FIGURE refresh_figures[2] = {{"1600 x 1200", 0, {}, {}}, {"640 x 480", 0, {}, {}}};

// Smooth motion's work at each display refresh between two game frames: the
// world drawn at a fraction of the way and flipped (the headless present's
// copy included), on the same full field as BM_Whole_Frame. With the game
// frames' own cost it gives the game's share of a core at 60 and 144 Hz.
void BM_Refresh_Between_Frames(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (width != w || height != h) Change_Resolution(w, h, nullptr);
  Apply_Skill_Preset(kHardestSkill);
  Place_Initial_Images();
  Start_Level(kFullLevel);
  corvane.xv = 6;
  corvane.yv = -3;
  for (int i = 0; i < 10; ++i) {
    Top_Up_Bullets_And_Bombs();
    Start_Explode1(10 * i, 0);
    World_Step();
  }
  float t = 0;
  const long long start = Bench_Now_Ns();
  long long refreshes = 0;
  for (auto _ : state) {
    Draw_World(t);
    DD_Flip();
    t += 0.23f;  // 144 Hz against 30 ms frames: 0.23 of a frame per refresh
    if (t >= 1.0f) t -= 1.0f;
    ++refreshes;
  }
  const double ms = refreshes ? (Bench_Now_Ns() - start) / 1e6 / refreshes : 0;
  state.counters["ms_per_refresh"] = ms;
  Bench_Record(&refresh_figures[w == 1600 ? 0 : 1], state.iterations(), ms);
}
BENCHMARK(BM_Refresh_Between_Frames)->Args({1600, 1200})->Args({640, 480})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = 0;
    if (char* slash = std::strrchr(exe, '/')) frame_dump_dir.assign(exe, slash - exe);
  }
  if (!Bench_Enter_Data_Dir()) return 1;
  // Start-up at the larger mode; the 640 x 480 run switches to it the way the
  // title screen's F6 does (Change_Resolution), then starts a new game.
  Bench_Open_Window(1600, 1200);
  Game_Init();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  constexpr double kGoalMs = 1.0;
  const double large = Bench_Median_Ms(frame_figures[0]), small = Bench_Median_Ms(frame_figures[1]);
  std::printf("\nwhole frame, skill 3, full pools (goal at 1600 x 1200: under %.1f ms), %d cores\n", kGoalMs,
              static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  for (const BENCH_FIGURE& f : frame_figures) {
    const double ms = Bench_Median_Ms(f);
    if (ms > 0) std::printf("  %-11s  %.3f ms per frame  (%.2f x the goal)\n", f.name, ms, ms / kGoalMs);
  }
  if (large > 0 && small > 0) std::printf("  1600 x 1200 / 640 x 480: %.2f\n", large / small);
  // Smooth motion: 33.3 game frames a second plus one drawing and flip per
  // refresh (the SDL host's conversion and copy of each picture come on top:
  // present_bench).
  std::printf("\nsmooth motion: drawn and flipped at every refresh between frames, full pools\n");
  for (int i = 0; i < 2; ++i) {
    const double frame = Bench_Median_Ms(frame_figures[i]), refresh = Bench_Median_Ms(refresh_figures[i]);
    if (frame <= 0 || refresh <= 0) continue;
    std::printf(
        "  %-11s  %.3f ms per refresh; of one core at most %.1f %% at 60 Hz, %.1f %% at 144 Hz (original "
        "%.1f %%)\n",
        refresh_figures[i].name, refresh, (1000.0 / 30 * frame + 60 * refresh) / 10,
        (1000.0 / 30 * frame + 144 * refresh) / 10, 1000.0 / 30 * frame / 10);
  }
  return 0;
}
