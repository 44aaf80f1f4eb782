// The recorded games under tests/replay/games/: each is played back headless
// through the whole program (WinMain with --play) and its state digest,
// taken every 100 frames and at the end, must equal the one kept beside it.
// A change that is meant to alter the simulation writes new digests with
// scripts/update_digests.sh (and says so in its commit).
//
// The games themselves were made by the recording tool below: a scripted
// player (seeded, aiming at the nearest rock, with random slips) plays
// through the real program with --record, and the digests taken while it
// played are written beside the recording, so the replay test also shows
// that playback is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "app/command_line.h"
#include "app/recording.h"
#include "app/settings.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "tests/replay/replay_support.h"

namespace {

enum Style { HUNTER, BOMBER, RAMMER };

struct GameSpec {
  const char* name;
  int skill_key;  // F2..F5
  int mode_key;   // 0: the desktop's 1024 x 768
  int width;
  bool pad;  // the joystick steers instead of the keys
  Style style;
  int frames;     // Esc after this many frames, unless the game is over first
  int warps;      // warps taken once the energy is full, one every 300 frames
  unsigned seed;  // the game's rand() seed and the player's own random slips
};

// Short and varied: every skill, three modes, keys and pad, firing, bombs,
// warps, level clears, lost ships and a game played to its end.
const GameSpec kGames[] = {
    {"lamer_clear", DIK_F2, DIK_F6, 640, false, HUNTER, 9000, 0, 1},
    {"dueler_bombs_warps", DIK_F3, DIK_F7, 800, false, BOMBER, 1500, 2, 1},
    {"hunter_pad", DIK_F4, 0, 1024, true, HUNTER, 1200, 1, 1},
    {"vossar_lost", DIK_F5, DIK_F6, 640, false, RAMMER, 3000, 0, 1},
};

std::string Game_Path(const GameSpec& g, const char* extension) {
  return std::string(VORTREL_SOURCE_DIR) + "/tests/replay/games/" + g.name + extension;
}

struct Player {
  const GameSpec* spec;
  std::mt19937 rng;
  replay::Digest_Recorder digests;
  bool started = false, ended = false;
  int warps_done = 0;
  int slip = 0, slip_keys = 0;
  int warp_level = 0;
  int cleared_at = 0;  // the frame whose field was empty; the hunter stops 150 frames later
};

unsigned Random(Player* p, unsigned n) {
  return p->rng() % n;
}

void Key(int code, bool down) {
  Headless_Key(code, down ? 1 : 0);
}

// The nearest live rock's offset, led by its motion over the flight of a
// shot, and how many lie within 140 pixels.
bool Nearest_Rock(float* x, float* y, int* crowd) {
  const BOB_TYP* pools[3] = {bigrocks, mediumrocks, smallrocks};
  const int counts[3] = {numberofbigrocks, numberofmediumrocks, numberofsmallrocks};
  double best = 1e9;
  *crowd = 0;
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < counts[c]; i++) {
      const double d = std::hypot(pools[c][i].x, pools[c][i].y);
      if (d < 140) ++*crowd;
      if (d < best) {
        best = d;
        const double t = d / 6;
        *x = static_cast<float>(pools[c][i].x + (pools[c][i].xv - corvane.xv) * t);
        *y = static_cast<float>(pools[c][i].y + (pools[c][i].yv - corvane.yv) * t);
      }
    }
  return best < 1e9;
}

struct Controls {
  bool left, right, up, down, fire, bomb, warp, space, escape;
};

Controls Decide(Player* p) {
  const GameSpec& g = *p->spec;
  Controls c = {};
  const int frame = recording_position - 1;
  if (!p->cleared_at && numberofbigrocks + numberofmediumrocks + numberofsmallrocks == 0)
    p->cleared_at = frame;
  if (frame >= g.frames || (g.style == HUNTER && p->cleared_at && frame >= p->cleared_at + 150)) {
    c.escape = true;
    return c;
  }
  if (playerdead) {
    c.space = Random(p, 4) == 0;  // the next ship, or the end of the game
    return c;
  }
  float x = 0, y = 0;
  int crowd = 0;
  if (Nearest_Rock(&x, &y, &crowd)) {
    // Facing f points 9 f degrees clockwise from up.
    double angle = std::atan2(x, -y) * 180 / 3.141592653589793;
    if (angle < 0) angle += 360;
    const int target = static_cast<int>(std::lround(angle / 9)) % NUM_FACINGS;
    const int diff = (target - corvane.curr_frame + NUM_FACINGS) % NUM_FACINGS;
    const bool aligned = diff <= 1 || diff >= NUM_FACINGS - 1;
    const double d = std::hypot(x, y);
    c.right = diff >= 1 && diff <= 20;
    c.left = diff > 20;
    if (g.style == RAMMER && frame >= 600) {  // plays a while before going for the rocks
      c.up = diff <= 3 || diff >= NUM_FACINGS - 3;
      c.fire = aligned && Random(p, 6) == 0;
      c.bomb = d < 80 && Random(p, 10) == 0;
    } else {
      // Closing in at about 3 pixels a frame, backing off when too close.
      const double toward = (corvane.xv * x + corvane.yv * y) / (d > 1 ? d : 1);
      const bool facing = diff <= 2 || diff >= NUM_FACINGS - 2;
      c.fire = aligned && d < 300;
      c.up = facing && d > 150 && toward < 3;
      c.down = facing && (toward > 4 || (d < 70 && toward > 0));
      c.bomb = crowd >= (g.style == BOMBER ? 2 : 3) && Random(p, g.style == BOMBER ? 4 : 10) == 0;
    }
  }
  // A warp every 300 frames while any are left, held until it happens.
  if (p->warps_done < g.warps && frame >= 300 * (p->warps_done + 1)) {
    if (p->warp_level == 0) p->warp_level = level;
    c.warp = true;
    if (level != p->warp_level) {
      ++p->warps_done;
      p->warp_level = 0;
      c.warp = false;
    }
  }
  // Now and then the player slips: random keys for a few frames.
  if (p->slip == 0 && Random(p, 60) == 0) {
    p->slip = 3 + Random(p, 12);
    p->slip_keys = static_cast<int>(Random(p, 64));
  }
  if (p->slip > 0) {
    --p->slip;
    c.left = p->slip_keys & 1;
    c.right = p->slip_keys & 2;
    c.up = p->slip_keys & 4;
    c.down = p->slip_keys & 8;
    c.fire = p->slip_keys & 16;
    c.bomb = c.bomb && (p->slip_keys & 32);
  }
  return c;
}

void Apply(const Player* p, const Controls& c) {
  Key(DIK_ESCAPE, c.escape);
  Key(DIK_SPACE, c.space);
  Key(DIK_INSERT, c.warp);
  Key(DIK_TAB, c.bomb);
  if (p->spec->pad) {
    const uint8_t buttons[4] = {c.fire, c.bomb, c.warp, c.space};
    Headless_Set_Joystick_State(c.right  ? 32767
                                : c.left ? -32768
                                         : 0,
                                c.up     ? -32768
                                : c.down ? 32767
                                         : 0,
                                buttons);
    return;
  }
  Key(DIK_LEFT, c.left);
  Key(DIK_RIGHT, c.right);
  Key(DIK_UP, c.up);
  Key(DIK_DOWN, c.down);
  Key(DIK_LCONTROL, c.fire);
}

void Play(int, void* context) {
  Player* p = static_cast<Player*>(context);
  const GameSpec& g = *p->spec;
  if (p->started && recording_mode == RECORDING_OFF) {
    // The recorded game has ended: leave from the title screen.
    if (!p->ended) p->digests.End(recording.inputs);
    p->ended = true;
    Headless_Release_All_Keys();
    Key(DIK_ESCAPE, true);
    return;
  }
  if (!p->started && recording_position == 0) {
    // The title screen: the mode first, then the skill.
    const bool mode_set = g.mode_key == 0 || width == g.width;
    Key(g.mode_key ? g.mode_key : DIK_F6, !mode_set && g.mode_key);
    Key(g.skill_key, mode_set);
    return;
  }
  if (!p->started) {
    p->started = true;
    Headless_Release_All_Keys();
  }
  p->digests.On_Present();
  Apply(p, Decide(p));
}

void PrintTo(const GameSpec& g, std::ostream* os) {
  *os << g.name;
}

class RecordedGame : public testing::TestWithParam<GameSpec> {};

// The replay: the whole program plays the file back, digests compared
// (written instead with VORTREL_UPDATE_DIGESTS and `update`).
void Play_Back_To_Digests(const GameSpec& g, bool update) {
  replay::DataFolder data;
  ASSERT_TRUE(data.ok) << "cannot make a working folder with the data of " VORTREL_DATA_DIR;
  const std::string recording_file = Game_Path(g, ".vrec"), digest_file = Game_Path(g, ".digests");
  ASSERT_EQ(Recording_Setup(nullptr, recording_file.c_str()), 1);

  replay::Digest_Recorder digests;
  Headless_Set_Present_Hook([](int, void* d) { static_cast<replay::Digest_Recorder*>(d)->On_Present(); },
                            &digests);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  digests.End(recording_position);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(recording_position, recording.inputs) << "the playback ended before its recording did";

  if (update && std::getenv("VORTREL_UPDATE_DIGESTS")) {
    ASSERT_TRUE(replay::Write_File(digest_file, replay::Format(digests.checkpoints)));
    std::printf("wrote %s\n", digest_file.c_str());
    return;
  }
  std::vector<replay::Checkpoint> expected;
  ASSERT_TRUE(replay::Parse(replay::Read_File(digest_file), &expected)) << "cannot read " << digest_file;
  EXPECT_EQ(replay::First_Difference(expected, digests.checkpoints), "") << g.name;
}

TEST_P(RecordedGame, PlaysBackToItsDigests) {
  Play_Back_To_Digests(GetParam(), true);
}

// Drawn at every refresh of a 144 Hz display between the game frames: the
// frames themselves, and so the digests, are the same.
TEST_P(RecordedGame, PlaysBackToItsDigestsInSmoothMotion) {
  Headless_Set_Refresh_Rate(144);
  command_line.motion = SETTINGS_MOTION_SMOOTH;
  Play_Back_To_Digests(GetParam(), false);
  command_line.motion = 0;
  // 30 ms at 144 Hz: 4.32 refreshes a game frame, each one presented.
  EXPECT_GT(Headless_Present_Count(), 4 * recording.inputs);
  EXPECT_LT(Headless_Present_Count(), 5 * recording.inputs);
}

// The tool: plays the game with the scripted player and --record, and keeps
// the recording with the digests taken while it was played. Runs only when
// VORTREL_RECORD_GAMES is set (scripts/update_digests.sh --record).
TEST_P(RecordedGame, Record) {
  if (!std::getenv("VORTREL_RECORD_GAMES")) GTEST_SKIP() << "records only when VORTREL_RECORD_GAMES is set";
  const GameSpec& g = GetParam();
  replay::DataFolder data;
  ASSERT_TRUE(data.ok);
  // Recorded in the working folder; kept only when the game went where it
  // was meant to go.
  ASSERT_EQ(Recording_Setup("game.vrec", nullptr), 1);
  const char* seed = std::getenv("VORTREL_RECORD_SEED");  // for trying other games
  recording_fixed_seed = seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : g.seed;
  static Player player;
  player.spec = &g;
  player.rng.seed(recording_fixed_seed);
  if (g.pad) Headless_Set_Joystick(1, "Recording pad");
  Headless_Set_Present_Hook(Play, &player);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  // Esc in the game ends the program without another picture.
  if (!player.ended) player.digests.End(recording.inputs);
  ASSERT_EQ(recording_mode, RECORDING_OFF) << "the recorded game did not end";
  std::printf("%s (seed %u): %d frames, level %d, lives %d, score %d\n", g.name, recording_fixed_seed,
              recording.inputs - 1, level, lives, score);
  ASSERT_EQ(player.warps_done, g.warps) << "fewer warps than planned";
  if (g.style == HUNTER && g.warps == 0) {
    ASSERT_GT(player.cleared_at, 0) << "no level clear";
  }
  if (g.style == RAMMER) {
    ASSERT_EQ(lives, -1) << "the game did not end";
    ASSERT_GE(recording.inputs, 600) << "the game ended too soon";
  }
  const std::string bytes = replay::Read_File("game.vrec");
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(replay::Write_File(Game_Path(g, ".vrec"), bytes));
  ASSERT_TRUE(replay::Write_File(Game_Path(g, ".digests"), replay::Format(player.digests.checkpoints)));
}

std::string Periods_Text(const std::map<uint32_t, int>& periods) {
  std::string text;
  for (const auto& [ms, count] : periods) text += std::to_string(ms) + " ms: " + std::to_string(count) + "; ";
  return text;
}

// A slower pace is a longer frame of the same simulation: a recorded game
// played back at 75% gives the same digests, its frames 40 ms apart on the
// clock instead of 30.
TEST(RecordedGameAtPace, SameDigestsAtTheLongerFrame) {
  const GameSpec& g = kGames[1];
  replay::DataFolder data;
  ASSERT_TRUE(data.ok);
  const std::string config = data.path + "/config";
  std::filesystem::create_directories(config + "/vortrel");
  ASSERT_TRUE(replay::Write_File(config + "/vortrel/settings", "pace = 75\n"));
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_EQ(Recording_Setup(nullptr, Game_Path(g, ".vrec").c_str()), 1);

  struct Seen {
    replay::Digest_Recorder digests;
    uint32_t last_tick = 0;
    std::map<uint32_t, int> periods;  // ms between presents in the game, and how often
  } seen;
  Headless_Set_Present_Hook(
      [](int, void* d) {
        Seen* s = static_cast<Seen*>(d);
        s->digests.On_Present();
        const uint32_t now = Headless_Peek_Ticks();
        if (recording_position > 1) ++s->periods[now - s->last_tick];
        s->last_tick = now;
      },
      &seen);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  seen.digests.End(recording_position);
  EXPECT_EQ(recording_position, recording.inputs);
  std::vector<replay::Checkpoint> expected;
  ASSERT_TRUE(replay::Parse(replay::Read_File(Game_Path(g, ".digests")), &expected));
  EXPECT_EQ(replay::First_Difference(expected, seen.digests.checkpoints), "");
  // Nearly every frame takes its 40 ms (and the few ms of the virtual clock's
  // own reads); none waits the full pace's 30.
  int frames = 0, at_40 = 0, at_30 = 0;
  for (const auto& [ms, count] : seen.periods) {
    frames += count;
    if (ms >= 40 && ms < 45) at_40 += count;
    if (ms >= 30 && ms < 40) at_30 += count;
  }
  EXPECT_GE(at_40, frames * 99 / 100) << Periods_Text(seen.periods);
  EXPECT_EQ(at_30, 0) << Periods_Text(seen.periods);
}

INSTANTIATE_TEST_SUITE_P(Games, RecordedGame, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<GameSpec>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
