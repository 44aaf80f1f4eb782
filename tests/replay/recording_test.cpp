// The recording file: what is written reads back the same, and damaged or
// foreign files are refused with a reason, never read past their end. The
// state digest: reading it leaves rand() where it was, and a change shows in
// the group it belongs to.
#include "app/recording.h"
#include "app/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_devices.h"
#include "game/state.h"
#include "tests/support/state_digest.h"
#include "tests/replay/replay_support.h"

namespace {

RECORDING_TYP& Sample() {
  static RECORDING_TYP rec;
  rec.skill = 2;
  rec.width = 800;
  rec.height = 600;
  rec.seed = 0xDEADBEEF;
  rec.inputs = 5;
  const uint32_t words[5] = {0, REC_FIRE | REC_LEFT, REC_BOMB, REC_JOY_UP | (REC_BUTTON0 << 3), REC_ESCAPE};
  for (int i = 0; i < 5; i++) rec.input[i] = words[i];
  return rec;
}

std::vector<uint8_t> Bytes_Of(const RECORDING_TYP& rec) {
  std::vector<uint8_t> bytes(RECORDING_HEADER_BYTES + 4 * rec.inputs + RECORDING_CHECKSUM_BYTES);
  EXPECT_EQ(Recording_Serialize(&rec, bytes.data(), bytes.size()), bytes.size());
  return bytes;
}

TEST(RecordingFile, ReadsBackWhatWasWritten) {
  const RECORDING_TYP& rec = Sample();
  const std::vector<uint8_t> bytes = Bytes_Of(rec);
  static RECORDING_TYP back;
  const char* why = "unset";
  ASSERT_EQ(Recording_Parse(bytes.data(), bytes.size(), &back, &why), 1) << why;
  EXPECT_EQ(why, nullptr);
  EXPECT_EQ(back.skill, 2);
  EXPECT_EQ(back.width, 800);
  EXPECT_EQ(back.height, 600);
  EXPECT_EQ(back.seed, 0xDEADBEEFu);
  ASSERT_EQ(back.inputs, 5);
  for (int i = 0; i < 5; i++) EXPECT_EQ(back.input[i], rec.input[i]) << i;
  // Little-endian, as the header comment says.
  EXPECT_EQ(std::memcmp(bytes.data(), "VRCG\2\0\2\0\x20\x03\x58\x02\xEF\xBE\xAD\xDE\5\0\0\0", 20), 0);
  EXPECT_EQ(Recording_Serialize(&rec, nullptr, 10), 0u) << "too small a buffer";
}

// Version 1 (no checksum) is still played, word for word.
TEST(RecordingFile, VersionOneStillReads) {
  std::vector<uint8_t> bytes = Bytes_Of(Sample());
  bytes.resize(bytes.size() - RECORDING_CHECKSUM_BYTES);
  bytes[4] = 1;
  static RECORDING_TYP back;
  const char* why = nullptr;
  ASSERT_EQ(Recording_Parse(bytes.data(), bytes.size(), &back, &why), 1) << why;
  EXPECT_EQ(back.seed, 0xDEADBEEFu);
  ASSERT_EQ(back.inputs, 5);
  for (int i = 0; i < 5; i++) EXPECT_EQ(back.input[i], Sample().input[i]) << i;
}

TEST(RecordingFile, RefusesDamagedFilesWithAReason) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>* bytes);
    const char* reason;
  };
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>* b) { b->clear(); }, "not a recorded game"},
      {"header cut", [](std::vector<uint8_t>* b) { b->resize(19); }, "not a recorded game"},
      {"other magic", [](std::vector<uint8_t>* b) { (*b)[0] = 'X'; }, "not a recorded game"},
      {"version 3", [](std::vector<uint8_t>* b) { (*b)[4] = 3; }, "another version"},
      {"version 0", [](std::vector<uint8_t>* b) { (*b)[4] = 0; }, "another version"},
      {"skill 4", [](std::vector<uint8_t>* b) { (*b)[6] = 4; }, "skill"},
      {"reserved byte", [](std::vector<uint8_t>* b) { (*b)[7] = 1; }, "damaged header"},
      {"width 0", [](std::vector<uint8_t>* b) { (*b)[8] = (*b)[9] = 0; }, "display mode"},
      {"height 65535", [](std::vector<uint8_t>* b) { (*b)[10] = (*b)[11] = 0xFF; }, "display mode"},
      {"mode 1x1", [](std::vector<uint8_t>* b) { (*b)[8] = (*b)[10] = 1, (*b)[9] = (*b)[11] = 0; },
       "display mode"},
      {"mode 16384x16384", [](std::vector<uint8_t>* b) { (*b)[8] = (*b)[10] = 0, (*b)[9] = (*b)[11] = 0x40; },
       "display mode"},
      {"a flipped bit in an input", [](std::vector<uint8_t>* b) { (*b)[20 + 4 * 2] ^= 0x01; }, "checksum"},
      {"a flipped bit in the seed", [](std::vector<uint8_t>* b) { (*b)[13] ^= 0x10; }, "checksum"},
      {"version 1 with a checksum", [](std::vector<uint8_t>* b) { (*b)[4] = 1; }, "cut short"},
      {"no frames", [](std::vector<uint8_t>* b) { (*b)[16] = 0, b->resize(20); }, "number of frames"},
      {"count past the end", [](std::vector<uint8_t>* b) { (*b)[16] = 6; }, "cut short"},
      {"huge count", [](std::vector<uint8_t>* b) { (*b)[19] = 0x80; }, "number of frames"},
      {"last word cut", [](std::vector<uint8_t>* b) { b->pop_back(); }, "cut short"},
      {"bytes after the end", [](std::vector<uint8_t>* b) { b->push_back(0); }, "cut short"},
      {"unknown input bit", [](std::vector<uint8_t>* b) { (*b)[20 + 4 * 2 + 2] = 0x04; }, "damaged input"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Bytes_Of(Sample());
    c.damage(&bytes);
    // Exactly as large as the damaged file, so a read past it is the
    // sanitizer's to catch.
    std::vector<uint8_t> exact(bytes);
    static RECORDING_TYP out;
    out.inputs = -7;
    const char* why = nullptr;
    EXPECT_EQ(Recording_Parse(exact.data(), exact.size(), &out, &why), 0) << c.what;
    ASSERT_NE(why, nullptr) << c.what;
    EXPECT_NE(std::strstr(why, c.reason), nullptr) << c.what << ": " << why;
    EXPECT_EQ(out.inputs, -7) << c.what << ": a refused file changed the recording";
  }
}

TEST(RecordingFile, SetupRefusesAMissingOrDamagedFile) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Recording_Setup(nullptr, "/nonexistent/game.vrec"), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot open /nonexistent/game.vrec"), std::string::npos) << err;

  replay::DataFolder folder;  // a working folder of its own
  ASSERT_TRUE(folder.ok);
  std::vector<uint8_t> bytes = Bytes_Of(Sample());
  bytes.resize(bytes.size() - 3);
  ASSERT_TRUE(replay::Write_File("cut.vrec", std::string(bytes.begin(), bytes.end())));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Recording_Setup(nullptr, "cut.vrec"), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cut.vrec cannot be played: cut short"), std::string::npos) << err;
  EXPECT_EQ(recording_mode, RECORDING_OFF);
}

// --play reads regular files only: a FIFO with no writer and an idle pipe are
// refused at once instead of hanging the program; so is a file far larger
// than any recording.
TEST(RecordingFile, SetupNeverWaitsOnAFifoOrAPipe) {
  replay::DataFolder folder;
  ASSERT_TRUE(folder.ok);
  ASSERT_EQ(mkfifo("game.vrec", 0600), 0);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);  // nobody ever writes into it
  const std::string pipe_path = "/proc/self/fd/" + std::to_string(pipe_ends[0]);
  for (const std::string& path : {std::string("game.vrec"), pipe_path}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Recording_Setup(nullptr, path.c_str()), 0) << path;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open " + path + ": not a regular file"), std::string::npos) << err;
    EXPECT_EQ(recording_mode, RECORDING_OFF);
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  // A sparse 1 GB file: refused from its size, not read into memory.
  ASSERT_TRUE(replay::Write_File("huge.vrec", "VRCG"));
  ASSERT_EQ(truncate("huge.vrec", off_t{1} << 30), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Recording_Setup(nullptr, "huge.vrec"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("huge.vrec: too large"), std::string::npos) << err;
}

// The recording is written through the safe writer: a planted temporary
// name (a link to a file of the player's, under the old fixed name and under
// the writer's own first choice) is never followed, and a device node in
// the recording's place is refused and stays a device.
TEST(RecordingFile, WritingNeverFollowsAPlantedLinkOrReplacesADevice) {
  namespace fs = std::filesystem;
  replay::DataFolder folder;
  ASSERT_TRUE(folder.ok);
  ASSERT_TRUE(replay::Write_File("precious", "keep me"));
  fs::create_symlink("precious", "rec.vrec.tmp");
  fs::create_symlink("precious", "rec.vrec." + std::to_string(getpid()) + "-0.tmp");
  skilllevel = 1;
  width = 640;
  height = 480;
  ASSERT_EQ(Recording_Setup("rec.vrec", nullptr), 1);
  Recording_Begin_Game();
  for (int i = 0; i < 3; i++) Recording_Frame_Input();
  Recording_End_Game();
  EXPECT_EQ(replay::Read_File("precious"), "keep me");
  static RECORDING_TYP back;
  const std::string written = replay::Read_File("rec.vrec");
  const char* why = nullptr;
  ASSERT_EQ(Recording_Parse(reinterpret_cast<const uint8_t*>(written.data()), written.size(), &back, &why), 1)
      << (why ? why : "");
  EXPECT_EQ(back.inputs, 3);

  // A character device (the one /dev/full is): made here, so no real device
  // is at stake; a test host without the right to make one skips this half.
  if (mknod("full", S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node here";
  ASSERT_EQ(Recording_Setup("full", nullptr), 1);
  Recording_Begin_Game();
  Recording_Frame_Input();
  testing::internal::CaptureStderr();
  Recording_End_Game();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the recording"), std::string::npos) << err;
  struct stat st;
  ASSERT_EQ(lstat("full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced by a file";
}

// What the frame loop's reads see is what playback puts back, and a key
// pressed during playback ends it, while one held from before does not.
TEST(RecordingInput, PlaybackPutsBackWhatWasCaptured) {
  ASSERT_EQ(Recording_Setup("unused.vrec", nullptr), 1);
  Recording_Begin_Game();
  const uint32_t seen[] = {0,
                           REC_FIRE | REC_RIGHT,
                           REC_UP | REC_BOMB | REC_WARP,
                           REC_JOY_LEFT | REC_JOY_DOWN,
                           REC_BUTTON0 | (REC_BUTTON0 << 2),
                           REC_SPACE | REC_DOWN | REC_ESCAPE | REC_LEFT};
  const int keys[] = {DIK_ESCAPE, DIK_SPACE,    DIK_LEFT, DIK_RIGHT, DIK_UP,
                      DIK_DOWN,   DIK_LCONTROL, DIK_TAB,  DIK_INSERT};
  auto Show = [&](uint32_t w) {
    std::memset(keyboard_state, 0, sizeof keyboard_state);
    std::memset(&joy_state, 0, sizeof joy_state);
    for (int k = 0; k < 9; k++) keyboard_state[keys[k]] = (w >> k & 1) ? 0x80 : 0;
    joy_state.lX = (w & REC_JOY_LEFT) ? -1 : (w & REC_JOY_RIGHT) ? 1 : 0;
    joy_state.lY = (w & REC_JOY_UP) ? -1 : (w & REC_JOY_DOWN) ? 1 : 0;
    for (int b = 0; b < 4; b++) joy_state.rgbButtons[b] = (w >> (13 + b) & 1) ? 0x80 : 0;
  };
  for (uint32_t w : seen) {
    Show(w);
    EXPECT_EQ(Recording_Frame_Input(), 1);
  }
  ASSERT_EQ(recording.inputs, 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(recording.input[i], seen[i]) << i;

  recording_mode = RECORDING_PLAY;
  Recording_Begin_Game();
  std::memset(keyboard_state, 0, sizeof keyboard_state);
  keyboard_state[DIK_RETURN] = 0x80;  // held since before playback
  for (int i = 0; i < 6; i++) {
    ASSERT_EQ(Recording_Frame_Input(), 1) << i;
    unsigned char want[256];
    std::memcpy(want, keyboard_state, sizeof want);
    const JOYSTICK_STATE got = joy_state;
    Show(seen[i]);
    want[DIK_RETURN] = keyboard_state[DIK_RETURN];  // the device's, not the recording's
    EXPECT_EQ(std::memcmp(want, keyboard_state, sizeof want), 0) << i;
    EXPECT_EQ(got.lX, joy_state.lX) << i;
    EXPECT_EQ(got.lY, joy_state.lY) << i;
    EXPECT_EQ(std::memcmp(got.rgbButtons, joy_state.rgbButtons, 4), 0) << i;
    std::memset(keyboard_state, 0, sizeof keyboard_state);
    keyboard_state[DIK_RETURN] = 0x80;
  }
  EXPECT_EQ(Recording_Frame_Input(), 0) << "the recording is over";

  Recording_Begin_Game();
  EXPECT_EQ(Recording_Frame_Input(), 1);
  keyboard_state[DIK_A] = 0x80;  // a fresh press
  EXPECT_EQ(Recording_Frame_Input(), 0);
}

// The gamepad's Start leaves the game-over screen, so it is kept there; in
// play it only pauses, which a recording leaves out, so it is not kept (nor
// put back: the pad in hand still pauses a playback).
TEST(RecordingInput, StartIsKeptOnTheGameOverScreenOnly) {
  ASSERT_EQ(Recording_Setup("unused.vrec", nullptr), 1);
  Recording_Begin_Game();
  const struct {
    int lives, start;
    uint32_t word;
  } reads[] = {{0, 1, 0}, {-1, 0, 0}, {-1, 1, REC_START}, {2, 1, 0}};
  std::memset(keyboard_state, 0, sizeof keyboard_state);
  for (const auto& r : reads) {
    lives = r.lives;
    std::memset(&joy_state, 0, sizeof joy_state);
    joy_state.rgbButtons[JOYSTICK_BUTTON_START] = r.start ? 0x80 : 0;
    EXPECT_EQ(Recording_Frame_Input(), 1);
  }
  ASSERT_EQ(recording.inputs, 4);
  for (int i = 0; i < 4; i++) EXPECT_EQ(recording.input[i], reads[i].word) << i;

  recording_mode = RECORDING_PLAY;
  Recording_Begin_Game();
  const int live_start[] = {1, 1, 0, 1};  // what the pad in hand shows at each read
  const int played_start[] = {1, 0, 1, 1};
  for (int i = 0; i < 4; i++) {
    lives = reads[i].lives;
    joy_state.rgbButtons[JOYSTICK_BUTTON_START] = live_start[i] ? 0x80 : 0;
    ASSERT_EQ(Recording_Frame_Input(), 1) << i;
    EXPECT_EQ(joy_state.rgbButtons[JOYSTICK_BUTTON_START] != 0, played_start[i] != 0) << i;
  }
  recording_mode = RECORDING_OFF;
  lives = 0;
}

TEST(StateDigest, LeavesRandWhereItWas) {
  srand(1234);
  std::vector<int> plain;
  for (int i = 0; i < 50; i++) plain.push_back(rand());
  srand(1234);
  STATE_DIGEST_TYP before, again;
  for (int i = 0; i < 50; i++) {
    Digest_State(&before);
    Digest_State(&again);
    EXPECT_EQ(before.group[DIGEST_RANDOM], again.group[DIGEST_RANDOM]);
    ASSERT_EQ(rand(), plain[i]) << "after " << i << " draws";
  }
  // and the position shows: one more draw changes the random group.
  Digest_State(&before);
  rand();
  Digest_State(&again);
  EXPECT_NE(before.group[DIGEST_RANDOM], again.group[DIGEST_RANDOM]);
}

TEST(StateDigest, AChangeShowsInItsOwnGroup) {
  struct Case {
    int group;
    void (*change)();
  };
  const Case cases[] = {
      {DIGEST_ROCKS, [] { rockhp.medium[1] -= 1; }},
      {DIGEST_ROCKS, [] { smallrocks[0].xv += 0.5f; }},
      {DIGEST_SHIP, [] { corvane.curr_frame = 7; }},
      {DIGEST_SHIP, [] { playerdead = 1; }},
      {DIGEST_BULLETS, [] { bullet[3].x += 1; }},
      {DIGEST_BOMBS, [] { proxtime[2] = 4; }},
      {DIGEST_EFFECTS, [] { damage[9].state = 1; }},
      {DIGEST_EFFECTS, [] { stars[5].y = 1; }},
      {DIGEST_PROGRESS, [] { score += 10; }},
      {DIGEST_PROGRESS, [] { bombtimer = 3; }},
      {DIGEST_RANDOM, [] { rand(); }},
  };
  for (const Case& c : cases) {
    srand(5);
    Apply_Skill_Preset(1);
    numberofmediumrocks = 4;
    numberofsmallrocks = 2;
    numberofstars = MAX_STARS;
    std::memset(rockhp.medium, 0, sizeof rockhp.medium);
    for (BOB_TYP& r : smallrocks) r = BOB_TYP{};
    std::memset(bullet, 0, sizeof bullet);
    bullet[3].state = 1;
    for (BOB_TYP& b : bomb) b = BOB_TYP{};
    bomb[2].state = 1;
    proxtime[2] = 0;
    for (BOB_TYP& d : damage) d = BOB_TYP{};
    corvane.curr_frame = 0;
    playerdead = 0;
    score = 0;
    bombtimer = 0;
    STATE_DIGEST_TYP before, after;
    Digest_State(&before);
    c.change();
    Digest_State(&after);
    for (int g = 0; g < DIGEST_GROUPS; g++)
      EXPECT_EQ(before.group[g] != after.group[g], g == c.group)
          << digest_group_names[c.group] << " change, group " << digest_group_names[g];
  }
}

TEST(DigestFile, NamesTheFirstDifferingFrameAndGroups) {
  std::vector<replay::Checkpoint> expected = {{100, 0, {{1, 2, 3, 4, 5, 6, 7}}},
                                              {200, 0, {{11, 12, 13, 14, 15, 16, 17}}},
                                              {-1, 250, {{21, 22, 23, 24, 25, 26, 27}}}};
  std::vector<replay::Checkpoint> parsed;
  ASSERT_TRUE(replay::Parse(replay::Format(expected), &parsed));
  EXPECT_EQ(replay::First_Difference(expected, parsed), "");

  std::vector<replay::Checkpoint> actual = expected;
  actual[1].digest.group[DIGEST_BOMBS] = 99;
  actual[1].digest.group[DIGEST_RANDOM] = 98;
  actual[2].digest.group[DIGEST_SHIP] = 97;
  EXPECT_EQ(replay::First_Difference(expected, actual),
            "first difference at frame 200 (frame 100 still matched): bombs, random differ");

  actual = expected;
  actual[2].frames = 240;
  EXPECT_NE(replay::First_Difference(expected, actual).find("the end of the game"), std::string::npos);
  actual.pop_back();
  EXPECT_EQ(replay::First_Difference(expected, actual), "3 checkpoints expected, 2 replayed");
  EXPECT_FALSE(replay::Parse("100 12\n", &parsed));
}

}  // namespace
