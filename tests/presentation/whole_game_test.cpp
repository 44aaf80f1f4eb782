// Whole games under the headless host: WinMain runs in a temporary folder
// holding the generated artwork and sounds, and a script at every present
// plays through the real program: skill F2, fly, shoot, bomb, clear level 1,
// warp, ram rocks until the last ship is lost, the game-over screen, back to
// the title, a second game under F5 to its end, then Esc on the title.
// At every present the game's invariants are checked, and from the first
// game frame on no allocation may happen.
#include <unistd.h>

// Our operator delete frees what our operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "tests/presentation/presentation_fixture.h"
#include "tests/support/data_folder.h"

// ---- Allocation counter ------------------------------------------------------------
// Every operator new, and (outside the sanitizer build, which owns malloc)
// every malloc, calloc and realloc, counts while armed.

namespace {
std::atomic<bool> allocation_counting{false};
std::atomic<long> allocations{0};
inline void Count_Allocation() {
  if (allocation_counting.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTREL_TEST_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORTREL_TEST_SANITIZER 1
#endif

#ifndef VORTREL_TEST_SANITIZER
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size) noexcept {
  Count_Allocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  Count_Allocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept {
  Count_Allocation();
  return __libc_realloc(pointer, size);
}
void free(void* pointer) noexcept {
  __libc_free(pointer);
}
}
// operator new below goes through malloc, which already counts.
#define VORTREL_NEW_COUNTS 0
#else
#define VORTREL_NEW_COUNTS 1
#endif

void* operator new(size_t size) {
  if (VORTREL_NEW_COUNTS) Count_Allocation();
  void* pointer = std::malloc(size ? size : 1);
  if (!pointer) throw std::bad_alloc();
  return pointer;
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (VORTREL_NEW_COUNTS) Count_Allocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
  std::free(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  std::free(pointer);
}

namespace presentation {
namespace {

constexpr int kPresentLimit = 30000;

enum Phase {
  TITLE_1,      // F2 held until the first game begins
  CLEAR,        // fight until level 1 is cleared
  CHARGE,       // wait for full energy, then warp
  RAM,          // fly into rocks until the last ship is lost
  GAME_OVER,    // the game-over screen for a while, then Space
  TITLE_2,      // back on the title: F5
  GAME_2,       // ram until the only ship is lost
  GAME_OVER_2,  // the game-over screen, then Space
  TITLE_3,      // a few title frames, then Esc
  DONE,
};

const char* const kPhaseNames[] = {"title 1", "clear",  "charge",      "ram",     "game over",
                                   "title 2", "game 2", "game over 2", "title 3", "done"};

struct Play {
  Phase phase = TITLE_1;
  int presents = 0;
  int phase_presents = 0;
  // What the run went through.
  int shots = 0, bombs = 0, ships_lost = 0, game_overs = 0, titles_after_game = 0;
  bool cleared = false, warped = false, score_moved_for_game_over = false;
  int last_bullets = 0, last_bombs = 0, last_lives = 0, last_level = 0;
  int first_game_score = -1;
  int warp_level = 0;
  long allocations_at_last_present = 0;
  char failure[512] = {0};
};

Play play;

// Records the first broken rule; nothing here allocates.
void Fail(const char* format, ...) {
  if (play.failure[0]) return;
  int used = std::snprintf(play.failure, sizeof play.failure, "present %d (%s): ", play.presents,
                           kPhaseNames[play.phase]);
  va_list args;
  va_start(args, format);
  std::vsnprintf(play.failure + used, sizeof play.failure - used, format, args);
  va_end(args);
}

void Enter(Phase phase) {
  play.phase = phase;
  play.phase_presents = 0;
  Headless_Release_All_Keys();
}

// ---- Invariants -------------------------------------------------------------------

void Check_Invariants(bool in_game) {
  if (numberofbigrocks < 0 || numberofbigrocks > MAX_BIG_ROCKS) Fail("%d big rocks", numberofbigrocks);
  if (numberofmediumrocks < 0 || numberofmediumrocks > MAX_MEDIUM_ROCKS)
    Fail("%d medium rocks", numberofmediumrocks);
  if (numberofsmallrocks < 0 || numberofsmallrocks > MAX_SMALL_ROCKS)
    Fail("%d small rocks", numberofsmallrocks);
  // Bullets and bombs still out when a ship is lost are subtracted again
  // when they finish, so these counts may go below 0, never above the pools.
  if (numberofbullets > MAX_BULLETS) Fail("%d bullets counted", numberofbullets);
  if (numberofbombs > MAX_BOMBS) Fail("%d bombs counted", numberofbombs);
  if (lives < -1) Fail("lives %d", lives);
  if (in_game && (energy < 0 || energy > MAX_ENERGY)) Fail("energy %d of %d", energy, MAX_ENERGY);
  if (corvane.curr_frame < 0 || corvane.curr_frame >= NUM_FACINGS) Fail("facing %d", corvane.curr_frame);
  if (BulletflashQueueCounter < 0 || BulletflashQueueCounter >= MAX_BULLETFLASH || Explode1QueueCounter < 0 ||
      Explode1QueueCounter >= MAX_EXPLODE1 || Explode2QueueCounter < 0 ||
      Explode2QueueCounter >= MAX_EXPLODE2 || DamageQueueCounter < 0 || DamageQueueCounter >= MAX_DAMAGE)
    Fail("an effect ring position left its ring");
  struct Pool {
    const BOB_TYP* slots;
    int count;
  };
  const Pool pools[] = {{bigrocks, MAX_BIG_ROCKS},
                        {mediumrocks, MAX_MEDIUM_ROCKS},
                        {smallrocks, MAX_SMALL_ROCKS},
                        {bomb, MAX_BOMBS},
                        {exhaust, MAX_EXHAUST},
                        {bulletflash, MAX_BULLETFLASH},
                        {explode1, MAX_EXPLODE1},
                        {explode2, MAX_EXPLODE2},
                        {damage, MAX_DAMAGE},
                        {&warp, 1},
                        {&shield1, 1},
                        {&shield2, 1},
                        {&corvane, 1}};
  for (const Pool& pool : pools)
    for (int i = 0; i < pool.count; ++i)
      if (pool.slots[i].num_frames > 0 &&
          (pool.slots[i].curr_frame < 0 || pool.slots[i].curr_frame >= pool.slots[i].num_frames))
        Fail("a sprite shows frame %d of %d", pool.slots[i].curr_frame, pool.slots[i].num_frames);
  for (const BulletStruct& b : bullet)
    if (b.state == 1 && (b.color < 207 || b.color > 219 || b.lifetime < 0 || b.lifetime > 200))
      Fail("bullet colour %d lifetime %d", b.color, b.lifetime);

  // Nothing may be written into the padding right of each row of the back
  // buffer (it holds the frame before this one now). Skipped if someone
  // holds the lock at this present.
  if (lpddsback && !back_buffer) {
    int w = 0, h = 0, pitch = 0;
    Surface_Get_Size(lpddsback, &w, &h, &pitch);
    const unsigned char* pixels = DD_Lock_Back_Surface();
    if (pixels) {
      for (int y = 0; y < h; ++y)
        for (int x = w; x < back_lpitch; ++x)
          if (pixels[y * back_lpitch + x] != 0) {
            Fail("back buffer padding written at row %d, byte %d", y, x);
            y = h;
            break;
          }
    }
    DD_Unlock_Back_Surface();
  }
}

// ---- Pilot ----------------------------------------------------------------------------

// The facing (0 up, clockwise) that points at screen offset (x, y).
int Facing_Towards(float x, float y) {
  const double degrees = std::atan2(-y, x) * 180.0 / 3.141592653589793;
  int facing = static_cast<int>(std::lround((90.0 - degrees) / 9.0)) % NUM_FACINGS;
  return facing < 0 ? facing + NUM_FACINGS : facing;
}

// Steps from the current facing to `facing`: positive clockwise.
int Turn_To(int facing) {
  int diff = (facing - corvane.curr_frame + NUM_FACINGS) % NUM_FACINGS;
  if (diff > NUM_FACINGS / 2) diff -= NUM_FACINGS;
  if (diff > 0) Headless_Key(DIK_RIGHT, 1);
  if (diff < 0) Headless_Key(DIK_LEFT, 1);
  return diff;
}

struct Target {
  float x, y, xv, yv;
  float half;  // half the rock's size
  float distance;
};

bool Nearest_Rock(Target* target) {
  target->distance = 1e30f;
  auto consider = [&](const BOB_TYP* rocks, int count, float half) {
    for (int i = 0; i < count; ++i) {
      const float d = std::hypot(rocks[i].x, rocks[i].y);
      if (d < target->distance) *target = {rocks[i].x, rocks[i].y, rocks[i].xv, rocks[i].yv, half, d};
    }
  };
  consider(bigrocks, numberofbigrocks, 32);
  consider(mediumrocks, numberofmediumrocks, 16);
  consider(smallrocks, numberofsmallrocks, 8);
  return target->distance < 1e29f;
}

// True when a bullet fired now along the current facing would meet the
// rock (leading it by its motion relative to the ship).
bool On_Target(const Target& rock) {
  const float rvx = rock.xv - corvane.xv, rvy = rock.yv - corvane.yv;
  float px = rock.x, py = rock.y;
  for (int pass = 0; pass < 3; ++pass) {
    const float t = std::hypot(px, py) / 6;  // bullets leave at 6 relative to the ship
    px = rock.x + rvx * t;
    py = rock.y + rvy * t;
  }
  const double angle = (90.0 - 9.0 * corvane.curr_frame) * 3.141592653589793 / 180.0;
  const double ux = std::cos(angle), uy = -std::sin(angle);
  const double along = px * ux + py * uy, across = std::fabs(px * uy - py * ux);
  return along > 0 && along < 500 && across < rock.half - 3;
}

// Hunts the nearest rock: steers towards a velocity that closes in on it
// (matching its drift once near), and otherwise turns towards it; fires
// whenever a shot would hit, with a bomb now and then.
void Fight() {
  Target rock;
  if (!Nearest_Rock(&rock)) return;
  if (On_Target(rock)) {
    Headless_Key(DIK_LCONTROL, 1);
    if (rock.distance > 110 && rock.distance < 300 && energy > MAX_ENERGY / 2) Headless_Key(DIK_TAB, 1);
  }
  const float closing = rock.distance > 180 ? 3.0f : 0.0f;
  const float want_xv = rock.xv + rock.x / rock.distance * closing;
  const float want_yv = rock.yv + rock.y / rock.distance * closing;
  const float dvx = want_xv - corvane.xv, dvy = want_yv - corvane.yv;
  if (std::hypot(dvx, dvy) > 0.6f) {
    if (Turn_To(Facing_Towards(dvx, dvy)) == 0) Headless_Key(DIK_UP, 1);
  } else {
    Turn_To(Facing_Towards(rock.x, rock.y));
  }
}

// Spends energy on bullets and bombs and flies into the nearest big rock
// (else the nearest of any size) at full speed.
void Ram() {
  Target rock;
  if (!Nearest_Rock(&rock)) return;
  float best = 1e30f;
  for (int i = 0; i < numberofbigrocks; ++i) {
    const float d = std::hypot(bigrocks[i].x, bigrocks[i].y);
    if (d < best) {
      best = d;
      rock = {bigrocks[i].x, bigrocks[i].y, bigrocks[i].xv, bigrocks[i].yv, 32, d};
    }
  }
  Headless_Key(DIK_LCONTROL, 1);
  Headless_Key(DIK_TAB, 1);
  if (std::abs(Turn_To(Facing_Towards(rock.x, rock.y))) <= 1) Headless_Key(DIK_UP, 1);
}

// Every opaque pixel of `dead` appears on the last presented frame.
bool Game_Over_Picture_Shown() {
  const HEADLESS_FRAME shown = Headless_Last_Frame();
  if (!shown.pixels || !dead.buffer || dead.width <= 0) return false;
  int opaque = 0;
  for (int y = 0; y < dead.height; ++y)
    for (int x = 0; x < dead.width; ++x) {
      const unsigned char pixel = dead.buffer[y * dead.width + x];
      if (pixel == 0) continue;
      ++opaque;
      if (shown.pixels[(dead.y + y) * shown.pitch + dead.x + x] != pixel) return false;
    }
  return opaque > 0;
}

// ---- Script -------------------------------------------------------------------------

void Track_Game() {
  if (numberofbullets > play.last_bullets) play.shots += numberofbullets - play.last_bullets;
  if (numberofbombs > play.last_bombs) play.bombs += numberofbombs - play.last_bombs;
  if (lives < play.last_lives) play.ships_lost += play.last_lives - lives;
  play.last_bullets = numberofbullets;
  play.last_bombs = numberofbombs;
  play.last_lives = lives;
}

void On_Present(int, void*) {
  ++play.presents;
  ++play.phase_presents;
  const bool in_game = play.phase != TITLE_1 && play.phase != TITLE_2 && play.phase != TITLE_3;
  Check_Invariants(in_game);
  if (in_game) Track_Game();

  if (play.presents > kPresentLimit && play.phase != DONE) {
    Fail("still unfinished after %d presents", kPresentLimit);
    Enter(DONE);
  }

  switch (play.phase) {
    case TITLE_1:
      // Every run of the script sees the same rocks.
      srand(20261222);
      Headless_Key(DIK_F2, 1);
      if (level >= 2) {
        allocation_counting = true;
        play.last_level = level;
        play.last_lives = lives;
        Enter(CLEAR);
      }
      break;
    case CLEAR:
      Headless_Release_All_Keys();
      if (level > play.last_level) {
        play.cleared = true;
        Enter(CHARGE);
        break;
      }
      if (playerdead) {
        if (lives < 0) Fail("the last ship was lost before level 1 was cleared");
        if (play.phase_presents % 2) Headless_Key(DIK_SPACE, 1);
        break;
      }
      Fight();
      break;
    case CHARGE:
      Headless_Release_All_Keys();
      if (play.phase_presents == 1) play.warp_level = level;
      if (playerdead) {
        if (play.phase_presents % 2) Headless_Key(DIK_SPACE, 1);
      } else if (warp.state == 1 && level == play.warp_level + 1 && energy <= CHARGE_RATE + 1) {
        play.warped = true;
        Enter(RAM);
      } else if (energy == MAX_ENERGY) {
        Headless_Key(DIK_INSERT, 1);
      }
      break;
    case RAM:
      Headless_Release_All_Keys();
      if (playerdead) {
        if (lives == -1) {
          ++play.game_overs;
          play.first_game_score = score;
          Enter(GAME_OVER);
        } else if (play.phase_presents % 2) {
          Headless_Key(DIK_SPACE, 1);
        }
        break;
      }
      Ram();
      break;
    case GAME_OVER:
    case GAME_OVER_2:
      if (play.phase_presents == 40) {
        // The lost last ship moved the score digits to mid-screen for it, and
        // the game-over picture is on the screen.
        play.score_moved_for_game_over = play.score_moved_for_game_over || numbers[0].y == halfheight - 25;
        if (!Game_Over_Picture_Shown()) Fail("the game-over picture is not on the screen");
        Headless_Key(DIK_SPACE, 1);
      } else if (play.phase_presents > 40) {
        ++play.titles_after_game;
        Enter(play.phase == GAME_OVER ? TITLE_2 : TITLE_3);
      }
      break;
    case TITLE_2:
      Headless_Key(DIK_F5, 1);
      if (level == 2) {
        play.last_lives = lives;
        Enter(GAME_2);
      }
      break;
    case GAME_2:
      Headless_Release_All_Keys();
      if (playerdead) {
        if (lives == -1) {
          ++play.game_overs;
          Enter(GAME_OVER_2);
        }
        break;
      }
      if (play.phase_presents < 60) {
        Fight();
      } else {
        Ram();
      }
      break;
    case TITLE_3:
      if (play.phase_presents > 5) Headless_Key(DIK_ESCAPE, 1);
      break;
    case DONE:
      Headless_Release_All_Keys();
      Headless_Key(DIK_ESCAPE, 1);
      break;
  }
  if (in_game || play.phase == TITLE_2 || play.phase == TITLE_3)
    play.allocations_at_last_present = allocations.load();
}

TEST(WholeGameTest, PlaysThroughTwoGamesAndKeepsItsInvariants) {
  ASSERT_TRUE(std::filesystem::exists(std::string(VORTREL_DATA_DIR) + "/corvane.bmp"))
      << "the generated data is missing from " << VORTREL_DATA_DIR;
  // A copy of the generated data as the game's working directory.
  const support::DataFolder data(support::DataFolder::COPY);
  ASSERT_TRUE(data.ok);
  const std::string& folder = data.path;

  Headless_Reset();
  Headless_Set_Desktop(640, 480);
  Headless_Set_Present_Hook(On_Present, nullptr);
  WinMain(nullptr, nullptr, nullptr, 0);
  allocation_counting = false;
  Headless_Set_Present_Hook(nullptr, nullptr);

  EXPECT_STREQ(play.failure, "");
  EXPECT_EQ(play.phase, TITLE_3) << "ended in phase " << kPhaseNames[play.phase];
  EXPECT_TRUE(play.cleared);
  EXPECT_TRUE(play.warped);
  EXPECT_GT(play.shots, 20);
  EXPECT_GT(play.bombs, 0);
  EXPECT_GE(play.ships_lost, 2);
  EXPECT_EQ(play.game_overs, 2);
  EXPECT_EQ(play.titles_after_game, 2);
  EXPECT_TRUE(play.score_moved_for_game_over);
  EXPECT_GT(play.first_game_score, 0);
  EXPECT_EQ(play.allocations_at_last_present, 0) << "allocations while playing";
  std::printf("whole game: %d presents, %d shots, %d bombs, %d ships lost, score %d, level %d\n",
              play.presents, play.shots, play.bombs, play.ships_lost, play.first_game_score, level);

  // The best score of skill level 0 reached the file, on its first line.
  std::ifstream scores(std::filesystem::path(folder) / "hscores.dat");
  std::string first_line;
  std::getline(scores, first_line);
  EXPECT_EQ(std::atol(first_line.c_str()), play.first_game_score);
}

}  // namespace
}  // namespace presentation
