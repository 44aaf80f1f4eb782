// The frame loop, run for real under the headless host: keys are set before
// a frame and the game's state is read at that frame's flip. The field holds
// one resting rock far off screen, so nothing but the controls acts on the
// ship.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/input/input_devices.h"
#include "tests/presentation/presentation_fixture.h"

namespace presentation {
namespace {

// Runs Game_Main for `frames` frames: before(n) sets the scene of frame n,
// after(n) looks at it at its flip. Then Esc ends the game in one more frame.
struct Script {
  int frames = 1;
  std::function<void(int)> before = [](int) {};
  std::function<void(int)> after = [](int) {};
  int flips = 0;
};

void On_Present(int, void* context) {
  Script* script = static_cast<Script*>(context);
  const int frame = ++script->flips;
  if (frame <= script->frames) script->after(frame);
  if (frame >= script->frames) {
    Headless_Release_All_Keys();
    Headless_Key(DIK_ESCAPE, 1);
  } else {
    script->before(frame + 1);
  }
  // A loop that does not end on Esc fails instead of hanging.
  if (frame > script->frames + 50) {
    ADD_FAILURE() << "the game did not end on Esc";
    std::abort();
  }
}

int Play(Script& script) {
  script.flips = 0;
  script.before(1);
  Headless_Set_Present_Hook(On_Present, &script);
  EXPECT_EQ(Game_Main(), 1);
  Headless_Set_Present_Hook(nullptr, nullptr);
  Headless_Release_All_Keys();
  DI_Read_Keyboard();  // a press the game never read would otherwise still count once
  return script.flips;
}

// Exactly these keys are down from now on.
void Hold(const std::vector<int>& keys) {
  Headless_Release_All_Keys();
  for (int key : keys) Headless_Key(key, 1);
}

class FrameLoopTest : public GameLoopTest {
 protected:
  void SetUp() override {
    GameLoopTest::SetUp();
    numberofstars = 0;
    Reset_Game();
  }

  // A fresh game on a quiet field: one resting big rock in the far corner.
  static void Reset_Game() {
    Place_Initial_Images();
    numberofstars = 0;
    numberofbigrocks = 1;
    numberofmediumrocks = numberofsmallrocks = 0;
    bigrocks[0].x = bigrocks[0].y = 900;
    bigrocks[0].xv = bigrocks[0].yv = 0;
    rockhp.big[0] = 1000;
    level = 2;
    quit = 0;
    joystick = 0;
    joy_state = JOYSTICK_STATE{};
    thrustsoundplaying = 0;
    warp.curr_frame = 0;
    for (BOB_TYP& puff : exhaust) puff.state = puff.curr_frame = 0;
    Headless_Release_All_Keys();
  }
};

// ---- Firing, bombing, warping ------------------------------------------------

struct EnergyCase {
  int energy;  // before this frame's charge of 4
  bool acts;
  int energy_after;
};

TEST_F(FrameLoopTest, BulletNeedsFortyFiveEnergyAfterTheCharge) {
  const EnergyCase cases[] = {{41, true, 0}, {40, false, 44}, {2000, true, 1955}};
  for (const EnergyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      energy = c.energy;
      corvane.curr_frame = 10;  // facing right
      Hold({DIK_LCONTROL});
    };
    script.after = [&](int) {
      EXPECT_EQ(energy, c.energy_after);
      EXPECT_EQ(numberofbullets, c.acts ? 1 : 0);
      EXPECT_EQ(bullet[0].state, c.acts ? 1 : 0);
      EXPECT_EQ(bullettimer, c.acts ? 8 : 0);
      if (c.acts) {
        // Fired from the nose with the muzzle speed, then flown once and drawn.
        EXPECT_FLOAT_EQ(bullet[0].xv, 6);
        EXPECT_FLOAT_EQ(bullet[0].x, 16 + 6);
        EXPECT_FLOAT_EQ(bullet[0].y, 0);
        EXPECT_EQ(bullet[0].lifetime, 1);
        EXPECT_EQ(bullet[0].color, 208);
      }
    };
    Play(script);
  }
}

TEST_F(FrameLoopTest, BombNeeds340EnergyAndRecoils) {
  const EnergyCase cases[] = {{336, true, 0}, {335, false, 339}};
  for (const EnergyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      energy = c.energy;
      corvane.curr_frame = 10;
      proxtime[0] = 7;
      Hold({DIK_TAB});
    };
    script.after = [&](int) {
      EXPECT_EQ(energy, c.energy_after);
      EXPECT_EQ(numberofbombs, c.acts ? 1 : 0);
      EXPECT_EQ(bombtimer, c.acts ? 45 : 0);
      EXPECT_EQ(bullettimer, c.acts ? 24 : 0);
      if (c.acts) {
        EXPECT_EQ(proxtime[0], 0);
        EXPECT_EQ(bomb[0].state, 1);
        EXPECT_FLOAT_EQ(corvane.xv, -11 * 0.13f);
        EXPECT_FLOAT_EQ(bomb[0].xv, -11 * 0.13f + 6);
      } else {
        EXPECT_EQ(corvane.xv, 0);
        EXPECT_EQ(proxtime[0], 7);
      }
    };
    Play(script);
  }
}

// With fire held: a shot every 8 frames; a bomb holds the next shot 24
// frames and the next bomb 45.
TEST_F(FrameLoopTest, ShotAndBombTimers) {
  struct TimerCase {
    std::vector<int> keys;
    int frames;
    std::vector<int> shots, bombs;
  };
  const TimerCase cases[] = {
      {{DIK_LCONTROL}, 40, {1, 9, 17, 25, 33}, {}},
      {{DIK_LCONTROL, DIK_TAB}, 75, {1, 25, 33, 41, 70}, {1, 46}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys");
    Reset_Game();
    std::vector<int> shots, bombs;
    int last_bullets = 0, last_bombs = 0;
    Script script;
    script.frames = c.frames;
    script.before = [&](int) { Hold(c.keys); };
    script.after = [&](int frame) {
      if (numberofbullets > last_bullets) shots.push_back(frame);
      if (numberofbombs > last_bombs) bombs.push_back(frame);
      last_bullets = numberofbullets;
      last_bombs = numberofbombs;
    };
    Play(script);
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(bombs, c.bombs);
  }
}

TEST_F(FrameLoopTest, NothingIsFiredIntoPoolsCountedFull) {
  Script script;
  script.before = [](int) {
    numberofbullets = MAX_BULLETS;
    numberofbombs = MAX_BOMBS;
    Hold({DIK_LCONTROL, DIK_TAB});
  };
  script.after = [](int) {
    EXPECT_EQ(numberofbullets, MAX_BULLETS);
    EXPECT_EQ(numberofbombs, MAX_BOMBS);
    for (const BulletStruct& b : bullet) EXPECT_EQ(b.state, 0);
    for (const BOB_TYP& b : bomb) EXPECT_EQ(b.state, 0);
    EXPECT_EQ(energy, MAX_ENERGY);
    EXPECT_EQ(corvane.xv, 0);
  };
  Play(script);
}

TEST_F(FrameLoopTest, WarpTakesExactlyFullEnergy) {
  struct WarpCase {
    int energy;
    bool warps;
  };
  for (const WarpCase c : {WarpCase{2000, true}, WarpCase{1999, false}}) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy);
    Reset_Game();
    CHARGE_RATE = 0;  // so that one unit short stays short
    const int lives_before = lives;
    Script script;
    script.before = [&](int) {
      energy = c.energy;
      Hold({DIK_INSERT});
    };
    script.after = [&](int) {
      EXPECT_EQ(energy, c.warps ? 1 : c.energy);
      EXPECT_EQ(level, c.warps ? 3 : 2);
      EXPECT_EQ(warp.state, c.warps ? 1 : 0);
      // Level 2's field: 2 + 5 big rocks; a warp grants no life.
      EXPECT_EQ(numberofbigrocks, c.warps ? 7 : 1);
      EXPECT_EQ(lives, lives_before);
      // The flash shows its first frame in the frame of the command.
      EXPECT_EQ(warp.curr_frame, c.warps ? 1 : 0);
    };
    Play(script);
  }
}

// ---- Turning and thrust ----------------------------------------------------------

TEST_F(FrameLoopTest, TurningRightWinsAndWrapsRoundTheFacings) {
  struct TurnCase {
    std::vector<int> keys;
    int lX;
    int from, to;
  };
  const TurnCase cases[] = {
      {{DIK_RIGHT, DIK_LEFT}, 0, 0, 1},
      {{DIK_LEFT}, 0, 0, 39},
      {{DIK_RIGHT}, 0, 39, 0},
      {{}, 1, 5, 6},
      {{}, -1, 5, 4},
      {{DIK_LEFT}, 1, 5, 6},
      {{}, 0, 7, 7},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " lX " << c.lX);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      corvane.curr_frame = c.from;
      joy_state.lX = c.lX;
      Hold(c.keys);
    };
    script.after = [&](int) { EXPECT_EQ(corvane.curr_frame, c.to); };
    Play(script);
  }
}

TEST_F(FrameLoopTest, ThrustForwardWinsAndStartsTheEngineSound) {
  struct ThrustCase {
    std::vector<int> keys;
    int lY;
    int direction;  // 1 forward, -1 backward, 0 none
  };
  const ThrustCase cases[] = {
      {{DIK_UP, DIK_DOWN}, 0, 1}, {{DIK_DOWN}, -1, 1}, {{DIK_DOWN}, 0, -1}, {{}, 1, -1}, {{}, -1, 1},
      {{DIK_UP}, 0, 1},           {{}, 0, 0},
  };
  for (const ThrustCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, lY " << c.lY);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      joy_state.lY = c.lY;
      Hold(c.keys);
    };
    script.after = [&](int) {
      // Facing 0 points up the screen: forward is negative y.
      EXPECT_FLOAT_EQ(corvane.yv, -0.13f * c.direction);
      EXPECT_EQ(exhaust[0].state, c.direction != 0 ? 1 : 0);
      EXPECT_EQ(thrustsoundplaying, c.direction != 0 ? 1 : 0);
    };
    Play(script);
  }
}

TEST_F(FrameLoopTest, EngineSoundStopsOnTheFirstFrameWithoutThrust) {
  std::vector<int> playing;
  Script script;
  script.frames = 4;
  script.before = [](int frame) { Hold(frame <= 3 ? std::vector<int>{DIK_UP} : std::vector<int>{}); };
  script.after = [&](int) { playing.push_back(thrustsoundplaying); };
  Play(script);
  EXPECT_EQ(playing, (std::vector<int>{1, 1, 1, 0}));
}

TEST_F(FrameLoopTest, SpeedLimitScalesBackTo9Point1InTheSameDirection) {
  // Facing 10 points right; one thrust adds 0.13 to xv.
  const float just_at_limit = 9.1f - 0.13f;
  ASSERT_EQ(just_at_limit + 0.13f, 9.1f);
  struct LimitCase {
    int facing;
    float xv, yv;
    bool thrust;
  };
  const double diagonal = 9.05 / std::sqrt(2.0);
  const LimitCase cases[] = {
      {10, 9.07f, 0, true},          // would reach 9.2
      {10, just_at_limit, 0, true},  // reaches exactly 9.1: left alone
      {5, static_cast<float>(diagonal), static_cast<float>(-diagonal), true},  // 9.18 at 45 degrees
      {10, 12, 0, false},                                                      // no thrust, no limit
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " xv " << c.xv);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      corvane.curr_frame = c.facing;
      corvane.xv = c.xv;
      corvane.yv = c.yv;
      Hold(c.thrust ? std::vector<int>{DIK_UP} : std::vector<int>{});
    };
    script.after = [&](int) {
      if (!c.thrust) {
        EXPECT_EQ(corvane.xv, 12);
      } else if (c.facing == 10) {
        EXPECT_EQ(corvane.xv, 9.1f);
        EXPECT_EQ(corvane.yv, 0);
      } else {
        EXPECT_NEAR(std::hypot(corvane.xv, corvane.yv), 9.1, 1e-5);
        EXPECT_NEAR(corvane.xv, -corvane.yv, 1e-5);
      }
    };
    Play(script);
  }
}

// ---- Exhaust -----------------------------------------------------------------------

TEST_F(FrameLoopTest, ExhaustPairSitsEitherSideOfTheTail) {
  struct PairCase {
    int facing, a, b;
  };
  const PairCase cases[] = {{0, 38, 2}, {1, 39, 3}, {39, 37, 1}, {20, 18, 22}};
  for (const PairCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      corvane.curr_frame = c.facing;
      Hold({DIK_UP});
    };
    script.after = [&](int) {
      const int f = c.facing;
      EXPECT_EQ(exhaust[0].state, 1);
      EXPECT_EQ(exhaust[1].state, 1);
      EXPECT_FLOAT_EQ(exhaust[0].x, -cos_ship_projection_table[c.a]);
      EXPECT_FLOAT_EQ(exhaust[0].y, sin_ship_projection_table[c.a]);
      EXPECT_FLOAT_EQ(exhaust[1].x, -cos_ship_projection_table[c.b]);
      EXPECT_FLOAT_EQ(exhaust[1].y, sin_ship_projection_table[c.b]);
      for (int k : {0, 1}) {
        EXPECT_FLOAT_EQ(exhaust[k].xv, Acceleration_vector_x_table[f]);
        EXPECT_FLOAT_EQ(exhaust[k].yv, -Acceleration_vector_y_table[f]);
        EXPECT_EQ(exhaust[k].curr_frame, 1);
      }
      EXPECT_EQ(exhaust[2].state, 0);
    };
    Play(script);
  }
}

// One pair per thrust frame, two slots on, back to slot 0 after 19 pairs;
// each pair falls free one frame before the ring returns to it.
TEST_F(FrameLoopTest, ExhaustRingStepsByTwoAndWrapsAt38) {
  Script script;
  script.frames = 21;
  script.before = [](int) { Hold({DIK_UP}); };
  script.after = [](int frame) {
    const int k = 2 * ((frame - 1) % 19);
    EXPECT_EQ(exhaust[k].state, 1) << "frame " << frame;
    EXPECT_EQ(exhaust[k].curr_frame, 1) << "frame " << frame;
    int live = 0;
    for (int j = 0; j < MAX_EXHAUST; j += 2) live += exhaust[j].state;
    // A pair lives for 19 frames, the frame it starts in included.
    EXPECT_EQ(live, std::min(frame, 18)) << "frame " << frame;
  };
  Play(script);
}

// ---- Level clear, lost ship, game over, Esc ----------------------------------------

TEST_F(FrameLoopTest, LevelClearedWhileLostStillGrantsTheLife) {
  Script script;
  script.frames = 2;
  script.before = [](int frame) {
    if (frame == 1) {
      playerdead = 1;
      lives = -1;
      level = 5;
      numberofbigrocks = 0;
      Hold({});
    } else {
      Hold({DIK_SPACE});
    }
  };
  script.after = [](int frame) {
    if (frame == 1) {
      EXPECT_EQ(lives, 0);
      EXPECT_EQ(level, 6);
      EXPECT_EQ(numberofbigrocks, 5 + 5);  // level 5's field
      EXPECT_EQ(playerdead, 1);
    } else {
      EXPECT_EQ(playerdead, 0);  // the next ship was granted
    }
  };
  EXPECT_EQ(Play(script), 3);
  EXPECT_EQ(quit, 1);
}

TEST_F(FrameLoopTest, SpaceOnTheGameOverScreenReturnsWithoutDrawing) {
  playerdead = 1;
  lives = -1;
  Script script;
  script.before = [](int) { Hold({DIK_SPACE}); };
  EXPECT_EQ(Play(script), 0);
  EXPECT_EQ(quit, 0);
}

TEST_F(FrameLoopTest, SpaceBringsTheNextShipWhileLivesRemain) {
  Script script;
  script.before = [](int) {
    playerdead = 1;
    lives = 0;
    Hold({DIK_SPACE});
  };
  script.after = [](int) { EXPECT_EQ(playerdead, 0); };
  EXPECT_EQ(Play(script), 2);
}

TEST_F(FrameLoopTest, EscOrTheQuitMessageEndsTheProgram) {
  // Esc already down: no frame at all.
  Headless_Key(DIK_ESCAPE, 1);
  EXPECT_EQ(Game_Main(), 1);
  EXPECT_EQ(quit, 1);

  // Esc in the third frame: that frame is still drawn and shown.
  Reset_Game();
  Script script;
  script.frames = 100;
  script.before = [](int frame) { Hold(frame == 3 ? std::vector<int>{DIK_ESCAPE} : std::vector<int>{}); };
  script.after = [](int) { EXPECT_EQ(quit, 0); };
  EXPECT_EQ(Play(script), 3);
  EXPECT_EQ(quit, 1);

  // The window's quit message, taken in the first frame.
  Reset_Game();
  Win_Post_Quit_Message(0);
  const int presents = Headless_Present_Count();
  EXPECT_EQ(Game_Main(), 1);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(Headless_Present_Count(), presents);
}

// The radar (and the rest of the display of a live ship) is not drawn while
// the ship is lost.
TEST_F(FrameLoopTest, RadarShowsOnlyWhileTheShipLives) {
  for (int dead : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "playerdead " << dead);
    Reset_Game();
    Script script;
    script.before = [&](int) {
      playerdead = dead;
      lives = 2;
    };
    script.after = [&](int) {
      HEADLESS_FRAME shown = Headless_Last_Frame();
      EXPECT_EQ(shown.pixels[269 * shown.pitch + 429], dead ? 0 : 255);
    };
    Play(script);
  }
}

}  // namespace
}  // namespace presentation
