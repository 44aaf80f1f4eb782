// The soak: the whole program (WinMain, the real start-up in a temporary
// folder holding a copy of the generated data) played for many frames with
// seeded random input at all four skill levels, through display-mode
// changes on the title screen, level clears, warps up to the levels where
// every rock pool is full, lost ships, game overs and new games, with the
// game's invariants checked at every presented picture. Under the sanitizer
// build (scripts/soak.sh) a write outside any surface or pool stops it.
//
// VORTREL_SOAK_FRAMES sets the number of game frames (3000 by default, the
// short soak of the ordinary suite; scripts/soak.sh runs 100000) and
// VORTREL_SOAK_SEED the seed of both the input and the game's rand().
//
// Random keys alone rarely clear a field or lose every ship in bounded time,
// so the player gets a few nudges, each to a state that play can reach:
// - clears: for a while every live rock has 1 hit point (the ship's own
//   shots, bombs and collisions then break the field up through the real
//   code), and whatever is left after it is removed with the game's own rock
//   removal, so the next frame grants the level-clear bonus;
// - warp sprees: energy set to full while Insert is held, one warp a frame;
// - the end of a game: warps to level 62 (all pools full), a while of play
//   there, then the energy held at 0 so that the next collision costs a
//   ship, until the game is over.
#include <gtest/gtest.h>
#include <unistd.h>

// Our operator delete frees what our operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/support/state_digest.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tests/support/data_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif

#ifdef SOAK_ASAN
#include <sanitizer/common_interface_defs.h>
#else
#include <execinfo.h>
#endif

namespace fs = std::filesystem;

// ---- Allocation counter ---------------------------------------------------------
// Every form of operator new counts while armed; the first counted one also
// prints where it came from.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void Count_Allocation() {
  if (!counting.load(std::memory_order_relaxed)) return;
  if (allocations.fetch_add(1) == 0) {
    counting = false;
    std::fprintf(stderr, "soak: first allocation while the game runs, from:\n");
#ifdef SOAK_ASAN
    __sanitizer_print_stack_trace();
#else
    void* frames[32];
    backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
#endif
    counting = true;
  }
}

void* Allocate(size_t size) {
  Count_Allocation();
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* Allocate_Aligned(size_t size, std::align_val_t align) {
  Count_Allocation();
  const size_t a = static_cast<size_t>(align);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count_Allocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Count_Allocation();
  return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) {
  return Allocate_Aligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
  return Allocate_Aligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

// ---- Invariants ----------------------------------------------------------------------
// Everything that must hold whenever a picture is presented, in any state of
// the program. Each broken rule adds one line to `out`.
void Check_Range(std::vector<std::string>* out, const char* what, double value, double low, double high) {
  if (!(value >= low && value <= high)) {
    std::ostringstream line;
    line << what << " = " << value << ", outside " << low << ".." << high;
    out->push_back(line.str());
  }
}

void Check_Finite(std::vector<std::string>* out, const char* what, int index, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    std::ostringstream line;
    line << what << "[" << index << "] at (" << x << ", " << y << ")";
    out->push_back(line.str());
  }
}

void Check_Effect_Pool(std::vector<std::string>* out, const char* what, const BOB_TYP* pool, int count) {
  for (int i = 0; i < count; ++i) {
    if (pool[i].state != 0 && pool[i].state != 1) {
      out->push_back(std::string(what) + "[" + std::to_string(i) +
                     "].state = " + std::to_string(pool[i].state));
      return;
    }
    if (pool[i].state) Check_Finite(out, what, i, pool[i].x, pool[i].y);
  }
}

void Check_Rock_Pool(std::vector<std::string>* out, const char* what, const BOB_TYP* pool, const int* hp,
                     int count, int capacity) {
  Check_Range(out, what, count, 0, capacity);
  if (count < 0 || count > capacity) return;
  for (int i = 0; i < count; ++i) {
    Check_Finite(out, what, i, pool[i].x, pool[i].y);
    // A rock whose hit points reached 0 has left its pool at once.
    if (hp[i] <= 0) {
      out->push_back(std::string("live ") + what + "[" + std::to_string(i) + "] with " +
                     std::to_string(hp[i]) + " hit points");
      return;
    }
  }
}

int Check_Invariants(std::vector<std::string>* out) {
  const size_t before = out->size();
  Check_Rock_Pool(out, "bigrocks", bigrocks, rockhp.big, numberofbigrocks, MAX_BIG_ROCKS);
  Check_Rock_Pool(out, "mediumrocks", mediumrocks, rockhp.medium, numberofmediumrocks, MAX_MEDIUM_ROCKS);
  Check_Rock_Pool(out, "smallrocks", smallrocks, rockhp.small, numberofsmallrocks, MAX_SMALL_ROCKS);
  Check_Range(out, "BulletflashQueueCounter", BulletflashQueueCounter, 0, MAX_BULLETFLASH - 1);
  Check_Range(out, "Explode1QueueCounter", Explode1QueueCounter, 0, MAX_EXPLODE1 - 1);
  Check_Range(out, "Explode2QueueCounter", Explode2QueueCounter, 0, MAX_EXPLODE2 - 1);
  Check_Range(out, "DamageQueueCounter", DamageQueueCounter, 0, MAX_DAMAGE - 1);
  Check_Range(out, "lives", lives, -1, 1e9);
  // The counts are set to 0 when a ship is lost while shots and bombs are
  // still out; those are subtracted as they finish, so a count can go as far
  // below 0 as the pool is large.
  Check_Range(out, "numberofbullets", numberofbullets, -MAX_BULLETS, MAX_BULLETS);
  Check_Range(out, "numberofbombs", numberofbombs, -MAX_BOMBS, MAX_BOMBS);
  Check_Range(out, "energy", energy, 0, MAX_ENERGY);
  Check_Range(out, "corvane.curr_frame", corvane.curr_frame, 0, NUM_FACINGS - 1);
  if (!std::isfinite(corvane.xv) || !std::isfinite(corvane.yv)) out->push_back("corvane velocity not finite");
  for (int k = 0; k < MAX_BULLETS; ++k) {
    const BulletStruct& b = bullet[k];
    if (b.state != 0 && b.state != 1) {
      out->push_back("bullet[" + std::to_string(k) + "].state = " + std::to_string(b.state));
      continue;
    }
    if (!b.state) continue;
    Check_Range(out, "live bullet colour", b.color, 207, 219);
    Check_Range(out, "live bullet lifetime", b.lifetime, 0, 200);
    Check_Finite(out, "bullet", k, b.x, b.y);
  }
  // A bomb that was set off has its blast in the same frame, so none is
  // left in state 2 when the frame is shown.
  for (int j = 0; j < MAX_BOMBS; ++j) {
    if (bomb[j].state != 0 && bomb[j].state != 1) {
      out->push_back("bomb[" + std::to_string(j) + "].state = " + std::to_string(bomb[j].state));
      continue;
    }
    if (!bomb[j].state) continue;
    Check_Range(out, "proxtime of a flying bomb", proxtime[j], 0, 7);
    Check_Finite(out, "bomb", j, bomb[j].x, bomb[j].y);
  }
  Check_Effect_Pool(out, "exhaust", exhaust, MAX_EXHAUST);
  Check_Effect_Pool(out, "bulletflash", bulletflash, MAX_BULLETFLASH);
  Check_Effect_Pool(out, "explode1", explode1, MAX_EXPLODE1);
  Check_Effect_Pool(out, "explode2", explode2, MAX_EXPLODE2);
  Check_Effect_Pool(out, "damage", damage, MAX_DAMAGE);
  for (int i = 0; i < numberofstars && i < MAX_STARS; ++i)
    Check_Finite(out, "stars", i, stars[i].x, stars[i].y);
  return static_cast<int>(out->size() - before);
}

// The bytes between a row's end and the next row (the pitch is always wider
// than the picture) are never drawn on; a drawer that runs past the right
// edge, or before the left edge of a lower row, leaves bytes there. The back
// buffer is checked at every present; the flip swaps the two buffers' memory,
// so both are checked in turn. Writes before the first or after the last row
// leave the allocation and are the sanitizer's to catch.
int Check_Back_Padding(std::vector<std::string>* out) {
  if (!lpddsback) return 0;
  SURFACE_DESC desc = {};
  if (Surface_Lock(lpddsback, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return 0;
  int dirty_row = -1;
  for (int y = 0; y < desc.height && dirty_row < 0; ++y) {
    const uint8_t* row = desc.surface + static_cast<size_t>(y) * desc.pitch;
    for (int x = desc.width; x < desc.pitch; ++x)
      if (row[x] != 0) {
        dirty_row = y;
        break;
      }
  }
  Surface_Unlock(lpddsback, nullptr);
  if (dirty_row < 0) return 0;
  out->push_back("drawn past the right edge of the back buffer in row " + std::to_string(dirty_row) + " (" +
                 std::to_string(desc.width) + " x " + std::to_string(desc.height) + ")");
  return 1;
}

// ---- The player -------------------------------------------------------------------------
const int kSkillKeys[4] = {DIK_F2, DIK_F3, DIK_F4, DIK_F5};
const int kPresetLives[4] = {5, 3, 2, 0};
struct ModeKey {
  int key, width, height;
};
const ModeKey kModes[] = {
    {DIK_F6, 640, 480}, {DIK_F7, 800, 600}, {DIK_F8, 1024, 768}, {DIK_F9, 1280, 1024}, {DIK_F10, 1600, 1200},
};
enum { MODE_COUNT = sizeof kModes / sizeof kModes[0] };

// The keys of a game that random play holds and lets go, with how likely a
// press and a release are per frame (per mille, before each game's scaling).
struct PlayKey {
  int code, press, release;
};
const PlayKey kPlayKeys[] = {
    {DIK_LEFT, 40, 120},    {DIK_RIGHT, 40, 120}, {DIK_UP, 60, 60},     {DIK_DOWN, 15, 200},
    {DIK_LCONTROL, 90, 60}, {DIK_TAB, 15, 250},   {DIK_INSERT, 3, 400},
};
enum { PLAY_KEY_COUNT = sizeof kPlayKeys / sizeof kPlayKeys[0], KEY_INSERT = 6, KEY_UP = 2 };

enum Phase { PHASE_TITLE, PHASE_GAME };
enum { kFullPoolLevel = 62 };

struct Snapshot {
  int level, lives, playerdead, score, rocks;
};

Snapshot Take_Snapshot() {
  return Snapshot{level, lives, playerdead, score,
                  numberofbigrocks + numberofmediumrocks + numberofsmallrocks};
}

struct Stats {
  long game_frames;
  long games[4];
  long game_overs[4];  // game-over screens reached (a cleared field can end one)
  long clears, clears_while_lost, warps, lost_ships;
  long full_pool_frames;  // 64 + 128 + 256 rocks on the field
  long past_60_frames;    // levels where Start_Level fills every pool
  int max_level;
  long modes_played[MODE_COUNT + 1];  // by mode, the last the desktop size
  long violations;
};

struct Player {
  std::mt19937 rng;
  unsigned seed;
  long target_frames;
  bool seeded;
  bool armed;  // allocations count while the hook is not running
  Phase phase;
  bool quitting;
  int next_skill;
  int skill;
  int finished_skill;  // the game that just ended, until the title has seen its score
  int mode;            // index into kModes to switch to on the title screen, -1 none
  bool skill_key_down;
  int held_mode_key;
  // The game in progress.
  long game_frames, budget;
  long weaken_at, weaken_left, spree_left;
  bool doom, revived, game_over_seen;
  long full_pool_play;  // frames of play at the full pools before the energy is drained
  int game_over_wait;
  int scale;  // per-game scaling of the key probabilities, in percent
  bool held[PLAY_KEY_COUNT];
  bool space;
  uint8_t buttons[4];
  int32_t axis_x, axis_y;
  Snapshot prev;
  int expected_best[4];
  Stats stats;
  std::vector<std::string> reports;  // the first violations, for the failure message
};

long Env_Long(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (end && *end == 0 && value > 0) ? value : fallback;
}

unsigned Random(Player* p, unsigned n) {
  return n ? p->rng() % n : 0;
}
bool Chance(Player* p, int per_mille) {
  return static_cast<int>(Random(p, 1000)) < per_mille;
}

void Report(Player* p, const std::vector<std::string>& found) {
  p->stats.violations += static_cast<long>(found.size());
  for (const std::string& line : found)
    if (p->reports.size() < 20)
      p->reports.push_back("game frame " + std::to_string(p->stats.game_frames) + " (level " +
                           std::to_string(level) + ", skill " + std::to_string(skilllevel) + "): " + line);
}

void Set_Key(int code, bool down) {
  Headless_Key(code, down ? 1 : 0);
}

void Release_Play_Keys(Player* p) {
  for (int k = 0; k < PLAY_KEY_COUNT; ++k)
    if (p->held[k]) {
      p->held[k] = false;
      Set_Key(kPlayKeys[k].code, false);
    }
  if (p->space) Set_Key(DIK_SPACE, false);
  p->space = false;
  std::memset(p->buttons, 0, sizeof p->buttons);
  p->axis_x = p->axis_y = 0;
  Headless_Set_Joystick_State(0, 0, p->buttons);
}

void Remove_All_Rocks() {
  while (numberofbigrocks > 0) Remove_Big_Rock(numberofbigrocks - 1);
  while (numberofmediumrocks > 0) Remove_Medium_Rock(numberofmediumrocks - 1);
  while (numberofsmallrocks > 0) Remove_Small_Rock(numberofsmallrocks - 1);
}

void Weaken_All_Rocks() {
  for (int i = 0; i < numberofbigrocks; ++i) rockhp.big[i] = 1;
  for (int i = 0; i < numberofmediumrocks; ++i) rockhp.medium[i] = 1;
  for (int i = 0; i < numberofsmallrocks; ++i) rockhp.small[i] = 1;
}

void Plan_Game(Player* p) {
  const long base = std::max(150L, std::min(p->target_frames / 12, 4000L));
  p->budget = base / 2 + Random(p, static_cast<unsigned>(base));
  p->weaken_at = 5 + Random(p, static_cast<unsigned>(p->budget / 3 + 1));  // early: games can be short
  p->weaken_left = 0;
  p->spree_left = 0;
  p->doom = p->revived = p->game_over_seen = false;
  p->game_over_wait = 0;
  p->full_pool_play = 50 + Random(p, 400);
  p->game_frames = 0;
  p->scale = 50 + static_cast<int>(Random(p, 150));
}

// The next game: its skill (F2..F5 in turn) and, half of the time, a display
// mode to switch to first.
void Plan_Title(Player* p) {
  p->phase = PHASE_TITLE;
  p->skill = p->next_skill;
  p->next_skill = (p->next_skill + 1) % 4;
  p->mode = Chance(p, 500) ? static_cast<int>(Random(p, MODE_COUNT)) : -1;
  p->skill_key_down = false;
  Release_Play_Keys(p);
}

void Random_Play(Player* p) {
  for (int k = 0; k < PLAY_KEY_COUNT; ++k) {
    const int chance = (p->held[k] ? kPlayKeys[k].release : kPlayKeys[k].press) * p->scale / 100;
    if (Chance(p, chance)) {
      p->held[k] = !p->held[k];
      Set_Key(kPlayKeys[k].code, p->held[k]);
    }
  }
  // The pad now and then: each axis a third left, centre or right (and
  // values near the thresholds), buttons 0..2 (fire, bomb, warp).
  if (Chance(p, 15)) {
    static const int32_t axes[] = {-32768, -11000, -10000, 0, 10000, 11000, 32767};
    p->axis_x = axes[Random(p, 7)];
    p->axis_y = axes[Random(p, 7)];
    for (int b = 0; b < 3; ++b) p->buttons[b] = Chance(p, b == 2 ? 50 : 300) ? 1 : 0;
    Headless_Set_Joystick_State(p->axis_x, p->axis_y, p->buttons);
  }
}

void Press_Space(Player* p, bool down) {
  if (p->space != down) Set_Key(DIK_SPACE, down);
  p->space = down;
  if ((p->buttons[3] != 0) != down) {
    p->buttons[3] = down ? 1 : 0;
    Headless_Set_Joystick_State(p->axis_x, p->axis_y, p->buttons);
  }
}

// Level and lives move only by the frame loop's rules: a cleared field (the
// previous frame ended with no rock) grants one level and one life, a warp
// one more level and only for a living ship, and the score never falls.
void Check_Frame_Step(Player* p, std::vector<std::string>* found) {
  const Snapshot& was = p->prev;
  const int cleared = was.rocks == 0 ? 1 : 0;
  const int rise = level - was.level;
  if (rise < cleared || rise > cleared + (was.playerdead ? 0 : 1))
    found->push_back("level went from " + std::to_string(was.level) + " to " + std::to_string(level) +
                     (cleared ? " after a cleared field" : ""));
  if (lives > was.lives + cleared)
    found->push_back("lives rose from " + std::to_string(was.lives) + " to " + std::to_string(lives));
  if (score < was.score)
    found->push_back("score fell from " + std::to_string(was.score) + " to " + std::to_string(score));
  if (cleared) {
    ++p->stats.clears;
    if (was.playerdead) ++p->stats.clears_while_lost;
  }
  p->stats.warps += std::max(0, rise - cleared);
  if (!was.playerdead && playerdead) ++p->stats.lost_ships;
}

void Game_Step(Player* p, std::vector<std::string>* found) {
  ++p->stats.game_frames;
  ++p->game_frames;
  Check_Frame_Step(p, found);
  p->stats.max_level = std::max(p->stats.max_level, level);
  if (numberofbigrocks == MAX_BIG_ROCKS && numberofmediumrocks == MAX_MEDIUM_ROCKS &&
      numberofsmallrocks == MAX_SMALL_ROCKS)
    ++p->stats.full_pool_frames;
  if (level > 60) ++p->stats.past_60_frames;
  if (score > p->expected_best[p->skill]) p->expected_best[p->skill] = score;
  if (p->stats.game_frames >= p->target_frames) p->quitting = true;

  if (p->quitting) {
    // Esc, read by the next frame, ends the program after that frame.
    Release_Play_Keys(p);
    Set_Key(DIK_ESCAPE, true);
    return;
  }

  const bool game_over = lives == -1 && playerdead;
  if (game_over) {
    Release_Play_Keys(p);
    if (!p->game_over_seen) {
      p->game_over_seen = true;
      ++p->stats.game_overs[p->skill];
      p->game_over_wait = 1 + static_cast<int>(Random(p, 60));  // the game-over screen stays a while
    }
    if (--p->game_over_wait > 0) return;
    if (!p->revived && Chance(p, 300)) {
      // A field cleared after the last ship was lost grants a life: the game
      // goes on.
      p->revived = true;
      p->game_over_seen = false;
      Remove_All_Rocks();
      return;
    }
    const int rocks_left = numberofbigrocks + numberofmediumrocks + numberofsmallrocks;
    if (rocks_left > 0) {
      // Space read by the next frame, with rocks left, ends Game_Main before
      // it draws: the next picture is the title loop's, which lets go of it.
      p->finished_skill = p->skill;
      Plan_Title(p);
      Press_Space(p, true);
    }
    return;
  }
  p->game_over_seen = false;

  Random_Play(p);
  if (playerdead) {
    Press_Space(p, Chance(p, 250));
  } else {
    Press_Space(p, false);
    if (p->game_frames >= p->budget) p->doom = true;
    if (p->doom) {
      // The end of the game: up to the full pools, then no energy left.
      if (level < kFullPoolLevel) {
        p->spree_left = 1;
      } else if (p->full_pool_play > 0) {
        --p->full_pool_play;  // a while of ordinary play with every pool full first
      } else {
        p->spree_left = 0;
        energy = 0;
        if (!p->held[KEY_UP]) Set_Key(DIK_UP, true);
        p->held[KEY_UP] = true;
      }
    } else if (p->spree_left == 0 && Chance(p, 1)) {
      p->spree_left = 10 + Random(p, 70);
    }
    if (p->spree_left > 0) {
      --p->spree_left;
      energy = MAX_ENERGY;
      if (!p->held[KEY_INSERT]) Set_Key(DIK_INSERT, true);
      p->held[KEY_INSERT] = true;
    }
  }

  // Clears, also while the ship is lost.
  if (p->weaken_left == 0 && (p->game_frames == p->weaken_at || Chance(p, 1)))
    p->weaken_left = 30 + Random(p, 170);
  if (p->weaken_left > 0) {
    Weaken_All_Rocks();
    if (--p->weaken_left == 0) Remove_All_Rocks();
  }
}

void Title_Step(Player* p, std::vector<std::string>* found) {
  if (p->space) Press_Space(p, false);
  if (p->finished_skill >= 0) {
    // The title loop has compared the finished game's score with the best.
    const int k = p->finished_skill;
    if (highscore[k] != p->expected_best[k])
      found->push_back("best score of skill " + std::to_string(k) + " is " + std::to_string(highscore[k]) +
                       ", its best game scored " + std::to_string(p->expected_best[k]));
    p->finished_skill = -1;
  }
  if (p->quitting) {
    Set_Key(DIK_ESCAPE, true);
    return;
  }
  const bool started = p->skill_key_down && level == 2 && playerdead == 0 && score == 0 &&
                       lives == kPresetLives[p->skill] && skilllevel == p->skill;
  if (started) {
    Set_Key(kSkillKeys[p->skill], false);
    p->skill_key_down = false;
    p->phase = PHASE_GAME;
    p->armed = true;  // whatever start-up and the mode change needed is done
    ++p->stats.games[p->skill];
    int m = 0;
    while (m < MODE_COUNT && kModes[m].width != width) ++m;
    ++p->stats.modes_played[m];
    Plan_Game(p);
    p->prev = Take_Snapshot();
    return;
  }
  if (p->mode >= 0 && width != kModes[p->mode].width) {
    // A mode change makes new surfaces: allocations are expected until the
    // next game starts.
    p->armed = false;
    if (p->held_mode_key != kModes[p->mode].key) Set_Key(kModes[p->mode].key, true);
    p->held_mode_key = kModes[p->mode].key;
    return;
  }
  if (p->held_mode_key) Set_Key(p->held_mode_key, false);
  p->held_mode_key = 0;
  if (!p->skill_key_down) Set_Key(kSkillKeys[p->skill], true);
  p->skill_key_down = true;
}

void On_Present(int, void* context) {
  Player* p = static_cast<Player*>(context);
  counting = false;  // the player's own work is not the game's
  if (!p->seeded) {
    // Start-up has seeded rand() with the clock just before the display
    // (whose start gives the first picture); the soak wants a repeatable run.
    srand(p->seed);
    p->seeded = true;
  }
  // Start-up is over once the last picture it loads exists.
  if (!p->armed && title.buffer && p->phase == PHASE_TITLE && p->mode < 0 && p->stats.game_frames == 0)
    p->armed = true;

  std::vector<std::string> found;
  Check_Invariants(&found);
  Check_Back_Padding(&found);
  if (p->phase == PHASE_GAME) {
    Game_Step(p, &found);
  } else {
    Title_Step(p, &found);
  }
  if (!found.empty()) Report(p, found);
  if (p->phase == PHASE_GAME) p->prev = Take_Snapshot();
  counting = p->armed;
}

// A temporary working folder holding a copy of the generated data.
bool Data_Present() {
  std::error_code ec;
  return fs::exists(fs::path(VORTREL_DATA_DIR) / "corvane.bmp", ec) &&
         fs::exists(fs::path(VORTREL_DATA_DIR) / "title.bmp", ec);
}

// ---- Tests ---------------------------------------------------------------------------------

TEST(Soak, RandomGamesAtEverySkill) {
  if (!Data_Present()) GTEST_SKIP() << "generated data missing in " VORTREL_DATA_DIR;
  support::DataFolder data(support::DataFolder::COPY);
  ASSERT_TRUE(data.ok) << "cannot copy the data into a temporary folder";

  static Player player;  // large; lives beside the program's globals
  Player* p = &player;
  p->target_frames = Env_Long("VORTREL_SOAK_FRAMES", 3000);
  p->seed = static_cast<unsigned>(Env_Long("VORTREL_SOAK_SEED", 1));
  p->rng.seed(p->seed);
  p->next_skill = 0;
  p->finished_skill = -1;
  Plan_Title(p);
  p->reports.reserve(32);

  Headless_Set_Desktop(1920, 1080);
  Headless_Set_Joystick(1, "Soak pad");
  Headless_Set_Present_Hook(On_Present, p);
  const auto started = std::chrono::steady_clock::now();
  WinMain(nullptr, nullptr, nullptr, 0);
  counting = false;
  Headless_Set_Present_Hook(nullptr, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const Stats& s = p->stats;
  std::printf(
      "soak: %ld game frames in %.1f s (seed %u); games by skill %ld/%ld/%ld/%ld, game-over screens "
      "%ld/%ld/%ld/%ld;\n"
      "      %ld level clears (%ld with the ship lost), %ld warps, highest level %d, %ld frames past level "
      "60, "
      "%ld with every pool full;\n      %ld ships lost; games by mode 640/800/1024/1280/1600/desktop "
      "%ld/%ld/%ld/%ld/%ld/%ld;\n"
      "      %ld invariant violations, %ld allocations while the game ran\n",
      s.game_frames, seconds, p->seed, s.games[0], s.games[1], s.games[2], s.games[3], s.game_overs[0],
      s.game_overs[1], s.game_overs[2], s.game_overs[3], s.clears, s.clears_while_lost, s.warps, s.max_level,
      s.past_60_frames, s.full_pool_frames, s.lost_ships, s.modes_played[0], s.modes_played[1],
      s.modes_played[2], s.modes_played[3], s.modes_played[4], s.modes_played[5], s.violations,
      allocations.load());

  // The end state of the default run is pinned: a change of the simulation
  // anywhere shows here (scripts/update_digests.sh writes it anew).
  STATE_DIGEST_TYP digest;
  Digest_State(&digest);
  std::string end_state;
  for (int g = 0; g < DIGEST_GROUPS; g++) {
    char field[64];
    std::snprintf(field, sizeof field, "%s%s %016llx", g ? " " : "", digest_group_names[g],
                  static_cast<unsigned long long>(digest.group[g]));
    end_state += field;
  }
  std::printf("soak: end state %s\n", end_state.c_str());
  if (p->target_frames == 3000 && p->seed == 1) {
    const std::string pinned = std::string(VORTREL_SOURCE_DIR) + "/tests/soak/end_state.digest";
    if (std::getenv("VORTREL_UPDATE_DIGESTS")) {
      std::ofstream(pinned, std::ios::trunc) << end_state << "\n";
      std::printf("wrote %s\n", pinned.c_str());
    } else {
      std::ifstream file(pinned);
      std::string expected;
      std::getline(file, expected);
      EXPECT_EQ(end_state, expected) << "the end state of the seeded soak changed";
    }
  }

  std::string first;
  for (const std::string& line : p->reports) first += "\n  " + line;
  EXPECT_EQ(s.violations, 0) << "first violations:" << first;
  EXPECT_EQ(allocations.load(), 0) << "the game allocated after start-up (see the stack on standard error)";
  EXPECT_EQ(quit, 1);
  EXPECT_GE(s.game_frames, p->target_frames);
  // The run went where it was meant to go.
  for (int k = 0; k < 4; ++k) EXPECT_GE(s.games[k], 1) << "no game at skill " << k;
  for (int k = 0; k < 4; ++k) EXPECT_GE(s.game_overs[k], 1) << "no game-over screen at skill " << k;
  EXPECT_GE(s.clears, 4);
  EXPECT_GE(s.warps, 60);
  EXPECT_GT(s.max_level, 60);
  EXPECT_GT(s.full_pool_frames, 0);
  EXPECT_GE(s.lost_ships, 4);

  // The best score of each skill, as played, reached the file.
  std::ifstream in("hscores.dat", std::ios::binary);
  ASSERT_TRUE(in.is_open()) << "hscores.dat not written";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected;
  for (int k = 0; k < 4; ++k) expected += std::to_string(p->expected_best[k]) + "\r\n";
  EXPECT_EQ(text, expected);
}

// The checks above can fail: each broken rule of a sound state is reported.
TEST(Soak, InvariantsCatchBrokenStates) {
  struct Case {
    const char* rule;
    void (*breaks)();
  };
  const Case cases[] = {
      {"bigrocks", [] { numberofbigrocks = MAX_BIG_ROCKS + 1; }},
      {"smallrocks", [] { numberofsmallrocks = -1; }},
      {"hit points",
       [] {
         numberofmediumrocks = 3;
         rockhp.medium[0] = rockhp.medium[1] = 500;
         rockhp.medium[2] = 0;
       }},
      {"DamageQueueCounter", [] { DamageQueueCounter = MAX_DAMAGE; }},
      {"Explode2QueueCounter", [] { Explode2QueueCounter = 3; }},
      {"lives", [] { lives = -2; }},
      {"numberofbullets", [] { numberofbullets = MAX_BULLETS + 1; }},
      {"numberofbombs", [] { numberofbombs = MAX_BOMBS + 1; }},
      {"energy", [] { energy = MAX_ENERGY + 1; }},
      {"colour",
       [] {
         bullet[4].state = 1;
         bullet[4].color = 220;
       }},
      {"bomb[2].state", [] { bomb[2].state = 2; }},
      {"exhaust[5]",
       [] {
         exhaust[5].state = 1;
         exhaust[5].x = NAN;
       }},
  };
  for (const Case& c : cases) {
    Apply_Skill_Preset(0);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    std::memset(bullet, 0, sizeof bullet);
    for (BOB_TYP& b : bomb) b.state = 0;
    for (BOB_TYP& e : exhaust) e = BOB_TYP{};
    lives = 0;
    energy = MAX_ENERGY;
    numberofbullets = numberofbombs = 0;
    DamageQueueCounter = Explode2QueueCounter = 0;
    std::vector<std::string> found;
    ASSERT_EQ(Check_Invariants(&found), 0) << c.rule << ": the clean state already fails: " << found[0];
    c.breaks();
    ASSERT_EQ(Check_Invariants(&found), 1) << c.rule;
    EXPECT_NE(found[0].find(c.rule), std::string::npos) << found[0];
  }
}

// A byte left in the row padding of the back buffer is reported.
TEST(Soak, PaddingCheckCatchesADrawPastTheRightEdge) {
  DISPLAY* display = nullptr;
  ASSERT_EQ(Display_Create(&display), DISPLAY_OK);
  SURFACE_DESC desc = {};
  desc.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_CAPS;
  desc.width = 100;
  desc.height = 20;
  desc.caps = DDSCAPS_OFFSCREENPLAIN;
  ASSERT_EQ(Display_Create_Surface(display, &desc, &lpddsback), DISPLAY_OK);
  std::vector<std::string> found;
  EXPECT_EQ(Check_Back_Padding(&found), 0);
  SURFACE_DESC locked = {};
  ASSERT_EQ(Surface_Lock(lpddsback, nullptr, &locked, DDLOCK_WAIT), DISPLAY_OK);
  ASSERT_GT(locked.pitch, locked.width);
  std::memset(locked.surface, 7, static_cast<size_t>(locked.width) * 6);  // 6 rows' worth from row 0
  Surface_Unlock(lpddsback, nullptr);
  EXPECT_EQ(Check_Back_Padding(&found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("row 0"), std::string::npos) << found[0];
  Surface_Release(lpddsback);
  lpddsback = nullptr;
  Display_Release(display);
}

// What "nothing drawn outside a surface" rests on in the sanitizer build: a
// write one byte past a surface's pixels stops the program.
TEST(Soak, SanitizerCatchesAWritePastASurface) {
#ifndef SOAK_ASAN
  GTEST_SKIP() << "needs the sanitizer build (-DVORTREL_SANITIZE=ON)";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        DISPLAY* display = nullptr;
        SURFACE* surface = nullptr;
        SURFACE_DESC desc = {};
        desc.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_CAPS;
        desc.width = 64;
        desc.height = 16;
        desc.caps = DDSCAPS_OFFSCREENPLAIN;
        if (Display_Create(&display) != DISPLAY_OK ||
            Display_Create_Surface(display, &desc, &surface) != DISPLAY_OK)
          std::abort();
        SURFACE_DESC locked = {};
        Surface_Lock(surface, nullptr, &locked, DDLOCK_WAIT);
        volatile uint8_t* pixels = locked.surface;
        pixels[static_cast<size_t>(locked.pitch) * locked.height] = 1;
        std::fprintf(stderr, "not caught\n");
      },
      "heap-buffer-overflow");
#endif
}

}  // namespace
