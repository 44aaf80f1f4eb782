// The whole program on a gamepad alone, through the SDL host on its dummy
// drivers: an SDL virtual pad (with the vendor and product of a pad whose
// buttons carry letters) is the only input. A driver thread watches what the
// game shows (the title's highlight, the pause banner, the ships) and works
// the pad as a player would: the highlight down to the third skill, a
// display mode up, A, a game with a pause, every ship lost, the game-over
// screen left, the controls screen and back, then Back held to quit. The
// pad's buttons are set under SDL's joystick lock, which the game's reads
// also take. The game is recorded with a fixed seed, so its field is the same
// every run: one where the walk's flight scores and loses its ships quickly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/recording.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/overlay.h"
#include "tests/support/data_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The walked game's field (VORTREL_WALK_SEED tries another). On it the first
// points come after 4 s of flight and the game over 7 s later, run after run;
// the limits stay generous for a loaded machine (with the start, the whole
// walk stays inside the test's two minutes).
constexpr uint32_t kWalkSeed = 2;
constexpr int kScoreSeconds = 45, kCrashSeconds = 45;

template <typename T>
T Peek(const T& value) {
  T out;
  __atomic_load(&value, &out, __ATOMIC_RELAXED);
  return out;
}

// The skill row the title's frame is on, or -1 when no frame is shown.
int Highlighted_Row() {
  int x, y, w, h;
  Overlay_Frame(&x, &y, &w, &h);
  if (Peek(w) == 0) return -1;
  return (Peek(y) - Peek(title.y) - 185) / 46;
}

struct Walk {
  SDL_Joystick* pad = nullptr;
  std::string failure;  // the first step that did not happen
  std::atomic<bool> done{false};
  int back_hold_ms = -1;  // from Back going down to the program's quit
  int score_before_crashes = -1, score_at_game_over = -1;
  int score_ms = -1, flight_ms = -1;  // from the flight's start to the first points / the game over
  int lives_seen_lost = 0, lives_at_start = -2;
  int mode_before_shoulder = 0, mode_after_shoulder = 0;
  int skill_started = -1;
  std::string hint_on_title;

  void Set(SDL_GameControllerButton button, int down) { SDL_JoystickSetVirtualButton(pad, button, down); }
  void Axis(SDL_GameControllerAxis axis, int value) { SDL_JoystickSetVirtualAxis(pad, axis, value); }
  void Tap(SDL_GameControllerButton button) {
    Set(button, 1);
    Sleep(150);
    Set(button, 0);
    Sleep(150);
  }
  static int Ms_Since(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Waits up to `ms` for `ok`; notes the step and gives up the walk if it never holds.
  bool Wait(const char* step, int ms, const std::function<bool()>& ok) {
    if (!failure.empty()) return false;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      if (ok()) return true;
      Sleep(5);
    } while (Clock::now() < end);
    failure = step;
    return false;
  }

  void Run() {
    // Start-up has opened the pad; the title reads it from now on.
    if (!Wait("the pad opened", 20000, [] { return Peek(joystick) == 1; })) return Give_Up();
    Sleep(500);
    // The first press only shows the highlight, on the first skill.
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    if (!Wait("the highlight shown", 3000, [] { return Highlighted_Row() == 0; })) return Give_Up();
    hint_on_title = Overlay_Hint_Text();
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    if (!Wait("the highlight on the second skill", 3000, [] { return Highlighted_Row() == 1; }))
      return Give_Up();
    // The stick moves it too.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    Sleep(150);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    if (!Wait("the highlight on the third skill", 3000, [] { return Highlighted_Row() == 2; }))
      return Give_Up();
    mode_before_shoulder = Peek(width);
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    if (!Wait("the next display mode", 10000, [this] { return Peek(width) != mode_before_shoulder; }))
      return Give_Up();
    mode_after_shoulder = Peek(width);
    if (!Wait("the highlight still on the third skill", 3000, [] { return Highlighted_Row() == 2; }))
      return Give_Up();

    Tap(SDL_CONTROLLER_BUTTON_A);
    if (!Wait("a game", 5000, [] { return Peek(level) >= 1 && Highlighted_Row() < 0; })) return Give_Up();
    skill_started = Peek(skilllevel);
    lives_at_start = Peek(lives);

    Sleep(1000);
    Tap(SDL_CONTROLLER_BUTTON_START);
    if (!Wait("the pause", 3000, [] { return Overlay_Banner_Lines() > 0; })) return Give_Up();
    Sleep(300);
    Tap(SDL_CONTROLLER_BUTTON_START);
    if (!Wait("play on", 3000, [] { return Overlay_Banner_Lines() == 0; })) return Give_Up();

    // A slow drift straight on, firing ahead until a rock is shot to pieces;
    // then no more shots (so no level is cleared and no ship granted) and
    // full thrust: across the field the ship meets rocks fast, and at speed
    // a rock takes a whole ship. Y brings each next ship.
    const auto flight = Clock::now();
    const auto scoring = flight + std::chrono::seconds(kScoreSeconds);
    auto crashing = Clock::time_point::max();
    while (!(Peek(lives) == -1 && Peek(playerdead))) {
      if (Peek(playerdead)) {
        ++lives_seen_lost;
        Sleep(300);
        const int before = Peek(lives);
        // Y is let go as soon as the next ship is there: held on, it would
        // also leave a game-over screen that came at once. A new ship can
        // meet a rock in its first frame: then it is lost at once.
        Set(SDL_CONTROLLER_BUTTON_Y, 1);
        const bool next = Wait("the next ship after Y", 3000,
                               [before] { return Peek(playerdead) == 0 || Peek(lives) < before; });
        Set(SDL_CONTROLLER_BUTTON_Y, 0);
        if (!next) return Give_Up();
      } else if (score_before_crashes <= 0) {
        if (Clock::now() > scoring) break;
        // A slow ship seldom loses a whole ship to a rock; each shot costs
        // energy, and a ship low on it is lost to any rock.
        const float xv = Peek(corvane.xv), yv = Peek(corvane.yv);
        Axis(SDL_CONTROLLER_AXIS_LEFTY, xv * xv + yv * yv < 4 ? -32768 : 0);
        Set(SDL_CONTROLLER_BUTTON_A, Peek(energy) > Peek(MAX_ENERGY) / 2);
        Sleep(60);
        Set(SDL_CONTROLLER_BUTTON_A, 0);
        Sleep(60);
        if (Peek(score) > 0) {
          score_before_crashes = Peek(score);
          score_ms = Ms_Since(flight);
          Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
          crashing = Clock::now() + std::chrono::seconds(kCrashSeconds);
        }
      } else {
        if (Clock::now() > crashing) break;
        Sleep(20);
      }
    }
    if (!Wait("a score (no shot hit a rock in time)", 0, [] { return Peek(score) > 0; })) return Give_Up();
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    if (!Wait("the game over (a ship still left after the crash flight)", 0,
              [] { return Peek(lives) == -1 && Peek(playerdead); }))
      return Give_Up();
    score_at_game_over = Peek(score);
    flight_ms = Ms_Since(flight);
    if (!Wait("the game-over screen with its hint", 3000,
              [] { return Overlay_Hint_Text() == std::string("A, Y or Start: back to the title"); }))
      return Give_Up();
    Sleep(500);
    Tap(SDL_CONTROLLER_BUTTON_A);
    if (!Wait("the title again", 5000, [] { return Highlighted_Row() == 2; })) return Give_Up();

    // A short Back opens the controls screen; any button closes it.
    Tap(SDL_CONTROLLER_BUTTON_BACK);
    if (!Wait("the controls screen", 3000, [] { return Highlighted_Row() < 0; })) return Give_Up();
    Sleep(300);
    Tap(SDL_CONTROLLER_BUTTON_X);
    if (!Wait("the title after the controls", 3000, [] { return Highlighted_Row() == 2; })) return Give_Up();

    const auto held = Clock::now();
    Set(SDL_CONTROLLER_BUTTON_BACK, 1);
    if (!Wait("quit with Back held", 4000, [] { return Peek(quit) == 1; })) return Give_Up();
    back_hold_ms = Ms_Since(held);
    Set(SDL_CONTROLLER_BUTTON_BACK, 0);
    done = true;
  }

  // A lost walk closes the window, which ends every screen.
  void Give_Up() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
};

TEST(GamepadWalkTest, TheWholeProgramWithoutAKey) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  support::DataFolder folder;
  ASSERT_TRUE(folder.ok);
  // The walk steps the display mode, which the game keeps in its settings:
  // they go to the test's folder, and none from elsewhere are read.
  setenv("XDG_CONFIG_HOME", (folder.path + "/config").c_str(), 1);
  setenv("XDG_PICTURES_DIR", (folder.path + "/pictures").c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045e;  // a pad SDL knows to have lettered buttons
  desc.product_id = 0x028e;
  desc.name = "Walk Test Pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The first game of the run is recorded, seeded with the walk's seed.
  const std::string recorded = folder.path + "/walk.vrec";
  ASSERT_EQ(Recording_Setup(recorded.c_str(), nullptr), 1);
  const char* seed = std::getenv("VORTREL_WALK_SEED");
  recording_fixed_seed = seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : kWalkSeed;
  Walk walk;
  walk.pad = SDL_JoystickOpen(index);
  ASSERT_NE(walk.pad, nullptr) << SDL_GetError();

  std::thread driver([&walk] { walk.Run(); });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  driver.join();

  std::printf("walk (seed %u): first points after %d ms, game over after %d ms, %d ships lost before it\n",
              recording_fixed_seed, walk.score_ms, walk.flight_ms, walk.lives_seen_lost);
  EXPECT_EQ(walk.failure, "") << "the walk stopped here";
  EXPECT_TRUE(walk.done);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(quit, 1);
  // The dummy driver's desktop is 1024 x 768, the mode the game starts in.
  EXPECT_EQ(walk.mode_before_shoulder, 1024);
  EXPECT_EQ(walk.mode_after_shoulder, 1280) << "the right shoulder steps up to the next mode";
  EXPECT_EQ(walk.skill_started, 2) << "the third skill was highlighted";
  EXPECT_EQ(walk.lives_at_start, 2) << "the third skill has two spare ships";
  // Y held over a few frames may bring two ships when one is lost at once.
  EXPECT_GE(walk.lives_seen_lost, 1) << "Y brings the next ship";
  EXPECT_LE(walk.lives_seen_lost, 2);
  EXPECT_EQ(walk.hint_on_title, "A or Start: play  B: controls  LB RB: mode  hold Back: quit");
  EXPECT_GE(walk.back_hold_ms, 1000) << "Back quits only once held a second";
  EXPECT_LT(walk.back_hold_ms, 2500);
  // The game scored (the folder had no scores, so any score is a new best),
  // the best counted for its skill and reached the file. (Shots still flying
  // on the game-over screen may score after it showed.)
  EXPECT_GT(walk.score_before_crashes, 0);
  EXPECT_GE(walk.score_at_game_over, walk.score_before_crashes);
  EXPECT_GE(score, walk.score_at_game_over);
  EXPECT_EQ(highscore[2], score);
  FILE* scores = std::fopen("hscores.dat", "rb");
  ASSERT_NE(scores, nullptr) << "a new best is kept";
  int saved[4] = {-1, -1, -1, -1};
  EXPECT_EQ(std::fscanf(scores, "%d %d %d %d", &saved[0], &saved[1], &saved[2], &saved[3]), 4);
  std::fclose(scores);
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], 0);
  EXPECT_EQ(saved[2], score);
  EXPECT_EQ(saved[3], 0);
  for (int key = 0; key < 256; ++key) EXPECT_EQ(keyboard_state[key], 0) << key;
  SDL_JoystickClose(walk.pad);
  // The game walked was the seeded one.
  EXPECT_EQ(recording.seed, recording_fixed_seed);
  EXPECT_EQ(recording.skill, 2);
  FILE* walked = std::fopen(recorded.c_str(), "rb");
  EXPECT_NE(walked, nullptr) << "the walked game is recorded";
  if (walked) std::fclose(walked);
}

}  // namespace
