// The pause, through the whole program: P, Pause or Start stops the game with
// everything in it (no movement, timer, effect or random number) and the
// banner over the frozen picture; the engine's loop falls silent; the game
// goes on exactly where it was when the player asks, and only then; Esc
// still ends the program. Losing the focus or being minimised pauses a game
// by itself, but not the title or the game-over screen.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/support/state_digest.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

enum { RUNAWAY_PUMPS = 20000 };

bool Paused() {
  return Overlay_Banner_Lines() > 0;
}

// Everything that decides the game (rocks, ship, shots, effects, progress
// and timers), as the recorded games compare it. rand()'s sequence, the last
// group, is left out: the test reseeds it and checks it on its own.
std::string Game_State() {
  static_assert(DIGEST_RANDOM == DIGEST_GROUPS - 1, "the random group comes last");
  STATE_DIGEST_TYP digest;
  Digest_State(&digest);
  return std::string(reinterpret_cast<const char*>(digest.group), sizeof(uint64_t) * DIGEST_RANDOM);
}

// The program, with F2 (or `skill_key`) pressed on the title and `step`
// called at every event pump of the game (a frame or a paused pass pumps at
// its message and at its keyboard read; a flip waiting for a minimised
// window at every pass), numbered from 1.
struct PauseRun : ::testing::Test {
  void SetUp() override {
    SKIP_WITHOUT_DATA();
    dir.Link_Data();
    Headless_Reset();
  }

  void Run(std::function<void(int pump)> step, int skill_key = DIK_F2) {
    title_script.on_present = [this, skill_key](int) {
      if (pumps == 0 && title.attr & BITMAP_ATTR_LOADED && Frame_Shows(title, true))
        Headless_Key(skill_key, 1);
    };
    title_script.Install();
    pump_step = [this, step, skill_key](int) {
      if (level == 0) return;  // no game yet
      Headless_Key(skill_key, 0);
      if (++pumps > RUNAWAY_PUMPS) {
        runaway = true;
        Headless_Request_Close();
        return;
      }
      step(pumps);
    };
    Headless_Set_Pump_Hook(&PauseRun::Pump, this);
    WinMain(nullptr, nullptr, nullptr, 0);
    Headless_Set_Pump_Hook(nullptr, nullptr);
    EXPECT_FALSE(runaway) << "the script never finished";
  }
  static void Pump(int count, void* self) { static_cast<PauseRun*>(self)->pump_step(count); }

  WorkDir dir;
  Script title_script;
  std::function<void(int)> pump_step;
  int pumps = 0;
  bool runaway = false;
};

// Counts the banner's white ink in the middle of the picture shown, and
// checks that the visible surface itself (what a screenshot keeps) has none
// of the banner.
int Banner_Ink() {
  const HEADLESS_FRAME frame = Headless_Last_Frame();
  int ink = 0;
  for (int y = frame.height / 3 - 40; y < frame.height / 3 + 40; ++y)
    for (int x = frame.width / 2 - 100; x < frame.width / 2 + 100; ++x) {
      const PALETTE_ENTRY& e = frame.palette[frame.pixels[y * frame.pitch + x]];
      ink += e.peRed > 240 && e.peGreen > 240 && e.peBlue > 240;
    }
  return ink;
}

TEST_F(PauseRun, NothingAdvancesWhilePausedAndTheGameGoesOnWhereItWas) {
  enum { PAUSE_AT = 40, PAUSED_PASSES = 300 };
  std::string frozen;
  int paused_at_pump = 0, pictures_at_pause = 0, expected_rand = 0, resumed_at = 0;
  int rev_status_paused = -1, rev_status_after = -1, ink = 0, surface_ink = -1;
  Run([&](int pump) {
    if (pump == 5) {
      Headless_Key(DIK_UP, 1);  // thrust: the engine's loop plays
      Headless_Key(DIK_LCONTROL, 1);
    }
    if (pump == PAUSE_AT) Headless_Key(DIK_P, 1);
    if (Paused() && !paused_at_pump) {
      paused_at_pump = pump;
      frozen = Game_State();
      pictures_at_pause = Headless_Picture_Count();
      rev_status_paused = Status_Sound(rev_id);
      ink = Banner_Ink();
      // Any rand() call while paused would change what comes after this seed.
      srand(1234);
      expected_rand = rand();
      srand(1234);
      Headless_Key(DIK_P, 0);
    }
    if (paused_at_pump && !resumed_at && pump == paused_at_pump + PAUSED_PASSES) {
      EXPECT_EQ(Game_State(), frozen) << "the game moved while paused";
      EXPECT_EQ(rand(), expected_rand) << "random numbers were drawn while paused";
      EXPECT_EQ(Headless_Picture_Count(), pictures_at_pause) << "pictures were drawn while paused";
      EXPECT_TRUE(Paused());
      // The frozen picture itself carries no banner: it is drawn when shown.
      SURFACE_DESC desc{};
      ASSERT_EQ(Surface_Lock(lpddsprimary, nullptr, &desc, 0), DISPLAY_OK);
      const HEADLESS_FRAME shown = Headless_Last_Frame();
      surface_ink = 0;
      for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
          surface_ink += desc.surface[y * desc.pitch + x] != shown.pixels[y * shown.pitch + x];
      Surface_Unlock(lpddsprimary, nullptr);
      Headless_Key(DIK_P, 1);
      resumed_at = pump;
    }
    if (resumed_at && pump == resumed_at + 2) Headless_Key(DIK_P, 0);
    if (resumed_at && pump == resumed_at + 30) {
      EXPECT_FALSE(Paused());
      EXPECT_NE(Game_State(), frozen) << "the game did not go on";
      rev_status_after = Status_Sound(rev_id);
      Headless_Key(DIK_ESCAPE, 1);
    }
  });
  ASSERT_GT(paused_at_pump, PAUSE_AT) << "P never paused the game";
  EXPECT_LE(paused_at_pump, PAUSE_AT + 2);
  EXPECT_GT(resumed_at, 0);
  EXPECT_EQ(rev_status_paused & DSBSTATUS_PLAYING, 0) << "the engine's loop went on while paused";
  EXPECT_EQ(rev_status_after & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)
      << "the engine's loop did not come back with the thrust";
  EXPECT_GT(ink, 50) << "no banner over the frozen picture";
  EXPECT_GT(surface_ink, 0) << "the banner shows only in what is presented";
  EXPECT_EQ(quit, 1);
}

// The Pause key and the gamepad's Start pause as P does; Esc while paused
// ends the program as it does in a game, and the best score is still kept.
TEST_F(PauseRun, PauseKeyAndStartPauseAndEscQuitsWhilePaused) {
  Headless_Set_Joystick(1, "pad");
  int paused_by_key = 0, resumed = 0, paused_by_start = 0;
  uint8_t buttons[4] = {0, 0, 0, 0};
  Run([&](int pump) {
    if (pump == 10) Headless_Key(DIK_PAUSE, 1);
    if (pump == 12) Headless_Key(DIK_PAUSE, 0);
    if (pump == 30) {
      paused_by_key = Paused();
      Headless_Key(DIK_PAUSE, 1);  // resumes
    }
    if (pump == 32) Headless_Key(DIK_PAUSE, 0);
    if (pump == 50) resumed = !Paused();
    if (pump == 60) Headless_Set_Joystick_State(0, 0, buttons), Headless_Set_Start_Button(1);
    if (pump == 62) Headless_Set_Start_Button(0);
    if (pump == 80) {
      paused_by_start = Paused();
      score = 50;  // a best, so the save at the end has something to keep
      Headless_Key(DIK_ESCAPE, 1);
    }
  });
  EXPECT_TRUE(paused_by_key);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(paused_by_start);
  EXPECT_LT(pumps, 80 + 10) << "Esc while paused ends at once";
  EXPECT_EQ(quit, 1);
  EXPECT_NE(Read_File(dir.path + "/hscores.dat").find("50\r\n"), std::string::npos) << "the best was saved";
}

// Pause bound to other keys in the settings: those keys pause in P's place,
// and the banner names them, not P.
TEST_F(PauseRun, ThePauseKeysTheSettingsBindAreTheOnesTheBannerNames) {
  std::filesystem::create_directories(dir.path + "/config/vortrel");
  Write_File(dir.path + "/config/vortrel/settings", "pause = F, Enter\n");
  int paused_by_p = -1, paused_by_f = 0;
  std::string resume_line;
  Run([&](int pump) {
    if (pump == 10) Headless_Key(DIK_P, 1);
    if (pump == 12) Headless_Key(DIK_P, 0);
    if (pump == 30) paused_by_p = Paused(), Headless_Key(DIK_F, 1);
    if (pump == 32) Headless_Key(DIK_F, 0);
    if (pump == 50) {
      paused_by_f = Paused();
      resume_line = Overlay_Banner_Line(2);
      Headless_Key(DIK_ESCAPE, 1);
    }
  });
  EXPECT_EQ(paused_by_p, 0) << "P no longer pauses";
  EXPECT_TRUE(paused_by_f);
  EXPECT_EQ(resume_line, "F, Enter, Pause or Start: play on");
}

// Away from the window (focus lost, or minimised): the game pauses, and it
// stays paused when the player comes back until P is pressed.
TEST_F(PauseRun, LosingFocusOrMinimisingPausesUntilThePlayerAsks) {
  struct Case {
    const char* name;
    std::function<void(int)> leave, come_back;
  };
  const Case cases[] = {
      {"focus", [](int) { Headless_Set_Focus(0); }, [](int) { Headless_Set_Focus(1); }},
      {"minimised", [](int) { Headless_Set_Minimized(1); }, [](int) { Headless_Set_Minimized(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (testing::Test::HasFailure()) return;
    // One run per process (the window is made once): the second case forks.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " failed in its own process";
      continue;
    }
    std::string frozen;
    int paused_at = 0, still_paused = 0, unchanged = 0, resumed = 0;
    Run([&](int pump) {
      if (pump == 20) c.leave(pump);
      if (pump == 40) c.come_back(pump);
      if (Paused() && !paused_at) {
        paused_at = pump;
        frozen = Game_State();
      }
      if (pump == 200) {
        still_paused = Paused();
        unchanged = Game_State() == frozen;
        Headless_Key(DIK_P, 1);
      }
      if (pump == 202) Headless_Key(DIK_P, 0);
      if (pump == 230) {
        resumed = !Paused() && Game_State() != frozen;
        Headless_Key(DIK_ESCAPE, 1);
      }
    });
    const bool ok = paused_at > 0 && still_paused && unchanged && resumed && !runaway;
    if (!ok)
      std::fprintf(stderr, "%s: paused at %d, still %d, unchanged %d, resumed %d\n", c.name, paused_at,
                   still_paused, unchanged, resumed);
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
  }
}

// The title screen does not pause (a focus lost there is forgotten), nor
// does the game-over screen, whatever is pressed or lost.
TEST_F(PauseRun, TitleAndGameOverDoNotPause) {
  int paused_frames = 0, game_over_frames = 0;
  title_script.on_present = [](int present) {
    if (present == 3) Headless_Set_Focus(0);
    if (present == 6) Headless_Set_Focus(1);
    if (present == 12) Headless_Key(DIK_F5, 1);  // no spare ship
  };
  title_script.Install();
  pump_step = [&](int) {
    if (level == 0) return;
    Headless_Key(DIK_F5, 0);
    const int pump = ++pumps;
    paused_frames += Paused();
    if (pump == 10) Damage_Player(1 << 30);  // the only ship is lost: game over
    if (lives == -1) {
      ++game_over_frames;
      if (game_over_frames == 5) Headless_Key(DIK_P, 1);
      if (game_over_frames == 8) Headless_Key(DIK_P, 0);
      if (game_over_frames == 20) Headless_Set_Focus(0);
      if (game_over_frames == 30) Headless_Set_Focus(1);
      if (game_over_frames == 40) Headless_Key(DIK_ESCAPE, 1);
    }
    if (pump > 500) Headless_Request_Close();
  };
  Headless_Set_Pump_Hook(&PauseRun::Pump, this);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Pump_Hook(nullptr, nullptr);
  EXPECT_EQ(paused_frames, 0);
  EXPECT_GE(game_over_frames, 40) << "the game-over screen ran on to the Esc";
  EXPECT_LT(pumps, 500);
}

}  // namespace
}  // namespace shell
