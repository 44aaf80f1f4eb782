// The settings file: what is written reads back the same, a wrong line costs
// only its own setting, and neither a strange file nor a failed write loses
// anything.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/user_folders.h"
#include "tests/shell/shell_support.h"

namespace {

using shell::File_Exists;
using shell::Read_File;
using shell::WorkDir;
using shell::Write_File;

bool Same(const SETTINGS_TYP& a, const SETTINGS_TYP& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every key that differs from its default counts as changed.
int Save_All(const std::string& path, const SETTINGS_TYP& settings) {
  const SETTINGS_TYP defaults = Settings_Defaults();
  return Settings_Save(path.c_str(), &defaults, &settings);
}

std::set<std::string> Names_In(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

SETTINGS_TYP Parse(const std::string& text, int* problems = nullptr, std::string* problem = nullptr) {
  SETTINGS_TYP s;
  char why[96];
  const int n = Settings_Parse(text.data(), text.size(), &s, why, sizeof why);
  if (problems) *problems = n;
  if (problem) *problem = why;
  return s;
}

TEST(Settings, DefaultsAreHowTheGameAlwaysStarted) {
  const SETTINGS_TYP d = Settings_Defaults();
  EXPECT_EQ(d.mode_width, 0);  // the desktop's mode
  EXPECT_EQ(d.mode_height, 0);
  EXPECT_EQ(d.full_screen, 1);
  EXPECT_EQ(d.window_width, 0);
  EXPECT_EQ(d.volume, 10);
  EXPECT_EQ(d.mute, 0);
  EXPECT_EQ(d.rumble, 1);
  EXPECT_EQ(d.radar_safe, 0);
  int problems = -1;
  EXPECT_TRUE(Same(Parse("", &problems), d));
  EXPECT_EQ(problems, 0);
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
  const SETTINGS_TYP cases[] = {
      Settings_Defaults(),
      {800, 600, 0, 1000, 750, 3, 1, 0, 0, {}, 1, SETTINGS_PACE_75, {}, SETTINGS_MOTION_SMOOTH},
      {1600, 1200, 1, 0, 0, 0, 0, 1, 0, {}, 0, SETTINGS_PACE_50, {{SETTINGS_PAD_RB, SETTINGS_PAD_A}},
       SETTINGS_MOTION_ORIGINAL},
      {640, 480, 0, 640, 480, 10, 1, 1, 0, {}, 1, SETTINGS_PACE_FULL, {{}, {}, {SETTINGS_PAD_Y}, {SETTINGS_PAD_X}},
       SETTINGS_MOTION_AUTO},
      {0, 0, 1, 0, 0, 10, 0, 1, 1, {}, 0, SETTINGS_PACE_FULL, {}, SETTINGS_MOTION_SMOOTH},
  };
  for (const SETTINGS_TYP& c : cases) {
    char text[2048];
    const size_t length = Settings_Format(&c, text, sizeof text);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof text);
    int problems = -1;
    const SETTINGS_TYP back = Parse(std::string(text, length), &problems);
    EXPECT_EQ(problems, 0) << text;
    EXPECT_TRUE(Same(back, c)) << text;
    EXPECT_NE(std::string(text).find("# "), std::string::npos) << "the file explains itself";
  }
}

// Each wrong line leaves its own setting at the default and the others as read.
TEST(Settings, AWrongLineCostsOnlyItsOwnSetting) {
  const std::string good =
      "mode = 800x600\ndisplay = window\nwindow = 900x700\nvolume = 4\nmute = on\nrumble = off\nradar = "
      "safe\n";
  const SETTINGS_TYP all = Parse(good);
  ASSERT_EQ(all.mode_width, 800);
  ASSERT_EQ(all.volume, 4);
  struct Case {
    const char* wrong;
    const char* key;
  };
  const Case cases[] = {
      {"mode = 800x", "mode"},
      {"mode = x600", "mode"},
      {"mode = 99999999x600", "mode"},
      {"mode = -800x600", "mode"},
      {"display = maybe", "display"},
      {"window = 0x0", "window"},
      {"window = big", "window"},
      {"volume = 11", "volume"},
      {"volume = -1", "volume"},
      {"volume = 5 5", "volume"},
      {"volume =", "volume"},
      {"mute = yes", "mute"},
      {"rumble = 1", "rumble"},
      {"rumble", "rumble"},
      {"radar = on", "radar"},
      {"radar = Safe", "radar"},
      {"colour = blue", ""},
      {"\xff\xfe\x01garbage", ""},
      {"= on", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrong);
    // The wrong line replaces the good one of its key.
    std::string text;
    size_t p = 0;
    while (p < good.size()) {
      const size_t end = good.find('\n', p);
      const std::string line = good.substr(p, end - p);
      if (*c.key && line.rfind(c.key, 0) == 0)
        text += std::string(c.wrong) + "\n";
      else
        text += line + "\n";
      p = end + 1;
    }
    if (!*c.key) text += std::string(c.wrong) + "\n";
    int problems = 0;
    std::string problem;
    const SETTINGS_TYP s = Parse(text, &problems, &problem);
    EXPECT_EQ(problems, 1);
    EXPECT_NE(problem.find("line"), std::string::npos) << problem;
    for (char ch : problem) EXPECT_TRUE(ch >= 32 && ch <= 126) << "the message prints cleanly";
    SETTINGS_TYP expected = all;
    const SETTINGS_TYP d = Settings_Defaults();
    const std::string key = c.key;
    if (key == "mode") expected.mode_width = d.mode_width, expected.mode_height = d.mode_height;
    if (key == "display") expected.full_screen = d.full_screen;
    if (key == "window") expected.window_width = d.window_width, expected.window_height = d.window_height;
    if (key == "volume") expected.volume = d.volume;
    if (key == "mute") expected.mute = d.mute;
    if (key == "rumble") expected.rumble = d.rumble;
    if (key == "radar") expected.radar_safe = d.radar_safe;
    EXPECT_TRUE(Same(s, expected));
  }
}

// Key lists: several names per action, either case, blanks around commas;
// written back the same. A list with a name that is no key, no name, an empty
// item or more than four keys keeps that action's default (one problem).
TEST(Settings, ActionKeysAreListsOfNames) {
  int problems = -1;
  const SETTINGS_TYP s =
      Parse("fire = LeftCtrl, Z\nwarp = w ,Delete\npause = P\nturn_left=Keypad4\n", &problems);
  EXPECT_EQ(problems, 0);
  const uint8_t fire[SETTINGS_ACTION_KEYS] = {DIK_LCONTROL, DIK_Z};
  const uint8_t warp[SETTINGS_ACTION_KEYS] = {DIK_W, DIK_DELETE};
  const uint8_t left[SETTINGS_ACTION_KEYS] = {DIK_NUMPAD4};
  EXPECT_EQ(std::memcmp(s.keys[4], fire, sizeof fire), 0);
  EXPECT_EQ(std::memcmp(s.keys[6], warp, sizeof warp), 0);
  EXPECT_EQ(std::memcmp(s.keys[0], left, sizeof left), 0);
  EXPECT_EQ(s.keys[8][0], 0) << "the default alone is no list";
  char text[2048];
  const size_t length = Settings_Format(&s, text, sizeof text);
  const std::string written(text, length);
  EXPECT_NE(written.find("\nfire = LeftCtrl, Z\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nwarp = W, Delete\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\nbomb = Tab\n"), std::string::npos) << written;
  EXPECT_TRUE(Same(Parse(written, &problems), s));
  EXPECT_EQ(problems, 0);

  for (const char* wrong : {"fire = LeftCtrl, Zed", "fire =", "fire = Z,", "fire = ,Z",
                            "fire = A, B, C, D, E", "fire = Left Ctrl"}) {
    SCOPED_TRACE(wrong);
    std::string problem;
    const SETTINGS_TYP t = Parse(std::string(wrong) + "\nwarp = W\n", &problems, &problem);
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(t.keys[4][0], 0) << "fire keeps Left Ctrl";
    EXPECT_EQ(t.keys[6][0], DIK_W) << "the other lines still count";
  }
}

// A key name the game does not know: one line on stderr naming the line, and
// that action keeps its default key.
TEST(Settings, AnUnknownKeyNameKeepsTheDefaultWithOneLine) {
  WorkDir dir;
  const std::string path = dir.path + "/settings";
  Write_File(path, "fire = LeftCtrl, Zed\nwarp = W\n");
  SETTINGS_TYP s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings_Load(path.c_str(), &s), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("fire = LeftCtrl, Zed"), std::string::npos) << err;
  EXPECT_EQ(s.keys[4][0], 0);
  EXPECT_EQ(s.keys[6][0], DIK_W);
}

// The file names every action with its keys, the defaults too.
TEST(Settings, DefaultFileNamesEveryActionsKey) {
  const SETTINGS_TYP d = Settings_Defaults();
  char text[2048];
  const std::string written(text, Settings_Format(&d, text, sizeof text));
  for (const char* line : {"\nturn_left = Left\n", "\nturn_right = Right\n", "\nthrust = Up\n",
                           "\nreverse = Down\n", "\nfire = LeftCtrl\n", "\nbomb = Tab\n", "\nwarp = Insert\n",
                           "\nnext_ship = Space\n", "\npause = P\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
}

// The assists and the gamepad's buttons: pace by its percent, fire_toggle on
// or off, button lists by the names on the pad (either case); a wrong value
// keeps that setting's default and costs one problem.
TEST(Settings, AssistsAndPadButtonsAreRead) {
  int problems = -1;
  const SETTINGS_TYP s =
      Parse("fire_toggle = on\npace = 75\npad_fire = a, RB\npad_warp = LB\npad_next_ship = Y\n", &problems);
  EXPECT_EQ(problems, 0);
  EXPECT_EQ(s.fire_toggle, 1);
  EXPECT_EQ(s.pace, SETTINGS_PACE_75);
  const uint8_t fire[SETTINGS_PAD_BUTTONS] = {SETTINGS_PAD_A, SETTINGS_PAD_RB};
  EXPECT_EQ(std::memcmp(s.pad[0], fire, sizeof fire), 0);
  EXPECT_EQ(s.pad[2][0], SETTINGS_PAD_LB);
  EXPECT_EQ(s.pad[3][0], 0) << "the default alone is no list";
  EXPECT_EQ(Parse("pace = 50\n").pace, SETTINGS_PACE_50);
  EXPECT_EQ(Parse("pace = 100\n").pace, SETTINGS_PACE_FULL);
  char text[4096];
  const std::string written(text, Settings_Format(&s, text, sizeof text));
  for (const char* line : {"\nfire_toggle = on\n", "\npace = 75\n", "\npad_fire = A, RB\n",
                           "\npad_bomb = B\n", "\npad_warp = LB\n", "\npad_next_ship = Y\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << written;
  for (const char* wrong : {"pace = 60", "pace = 75%", "fire_toggle = yes", "pad_fire = Z", "pad_fire = A, ",
                            "pad_fire = A, B, X, Y, LB", "pad_bomb = Left Bumper"}) {
    SCOPED_TRACE(wrong);
    const SETTINGS_TYP t = Parse(std::string(wrong) + "\npad_warp = RB\n", &problems);
    EXPECT_EQ(problems, 1);
    EXPECT_EQ(t.pace, SETTINGS_PACE_FULL);
    EXPECT_EQ(t.fire_toggle, 0);
    EXPECT_EQ(t.pad[0][0], 0);
    EXPECT_EQ(t.pad[1][0], 0);
    EXPECT_EQ(t.pad[2][0], SETTINGS_PAD_RB) << "the other lines still count";
  }
  // The longest file the game can write fits the writer's buffer.
  SETTINGS_TYP longest = s;
  longest.mode_width = longest.mode_height = longest.window_width = longest.window_height = 16384;
  std::memset(longest.keys, DIK_MULTIPLY, sizeof longest.keys);
  std::memset(longest.pad, SETTINGS_PAD_START, sizeof longest.pad);
  EXPECT_LT(Settings_Format(&longest, text, sizeof text), sizeof text - 1);
}

// A key or button bound to two actions that can happen at once is named in
// one line, and both bindings are kept. next_ship only meets pause (it acts
// while the ship is lost, the others while it flies). The keys the game keeps
// for itself (Esc, M, the volume keys, F11, F12, Pause) meet every action.
TEST(Settings, BindingsThatMeetAreNamedAndKept) {
  struct Case {
    const char* text;
    const char* conflict;  // "" for none
  } cases[] = {
      {"", ""},
      {"fire = Z\nbomb = Z, Tab\n", "Z is bound to both fire and bomb"},
      {"warp = Space\n", ""},
      {"pause = Space\n", "Space is bound to both next_ship and pause"},
      {"thrust = LeftCtrl\n", "LeftCtrl is bound to both thrust and fire"},
      {"pad_fire = Y\n", ""},
      {"pad_bomb = A\n", "A is bound to both pad_fire and pad_bomb"},
      {"pad_warp = Start\n", "Start is bound to both pad_warp and pause"},
      // The keys the game keeps for itself do their own work as well.
      {"bomb = Escape\n", "Esc is bound to both bomb and quit"},
      {"fire = M\n", "M is bound to both fire and mute"},
      {"thrust = Minus\n", "Minus is bound to both thrust and volume down"},
      {"reverse = KeypadPlus\n", "KeypadPlus is bound to both reverse and volume up"},
      {"warp = F12\n", "F12 is bound to both warp and screenshot"},
      {"turn_left = F11\n", "F11 is bound to both turn_left and full screen"},
      {"fire = Pause\n", "Pause is bound to both fire and pause"},
      {"pause = Pause, F\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SETTINGS_TYP s = Parse(c.text);
    char problem[160] = "unset";
    const int conflicts = Settings_Conflicts(&s, problem, sizeof problem);
    EXPECT_EQ(conflicts > 0, c.conflict[0] != 0);
    EXPECT_EQ(std::string(problem).find(c.conflict), 0u) << problem;
  }
  WorkDir dir;
  const std::string path = dir.path + "/settings";
  Write_File(path, "fire = Z\nbomb = Z\n");
  SETTINGS_TYP s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings_Load(path.c_str(), &s), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("Z is bound to both fire and bomb; both are kept"), std::string::npos) << err;
  EXPECT_EQ(s.keys[4][0], DIK_Z);
  EXPECT_EQ(s.keys[5][0], DIK_Z);
}

// Several faults: still one line for the lines not understood and one for
// the keys bound twice, each naming the first and counting the others; a
// settings file that is not a file is said to be so.
TEST(Settings, EachKindOfFaultIsOneLineThatCountsTheOthers) {
  WorkDir dir;
  const std::string path = dir.path + "/settings";
  struct Case {
    const char* text;  // null: a FIFO in the settings' place
    const char* said;
  };
  const Case cases[] = {
      {"fire_toggle = yes\npace = 60\nfoo = bar\nwarp = W\n",
       "line 1 not understood: fire_toggle = yes (and 2 more lines not understood); those settings keep"},
      {"pace = 60\nfoo = bar\n", "line 1 not understood: pace = 60 (and 1 more line not understood);"},
      {"fire = Z\nbomb = Z\npad_fire = RB\npad_bomb = RB\n",
       "Z is bound to both fire and bomb; both are kept, so it does both (and 1 more key or button bound "
       "twice)\n"},
      {nullptr, "is not a regular file; using the defaults\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "FIFO");
    std::filesystem::remove(path);
    if (c.text)
      Write_File(path, c.text);
    else
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    SETTINGS_TYP s;
    testing::internal::CaptureStderr();
    Settings_Load(path.c_str(), &s);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

TEST(Settings, CommentsBlanksAndWindowsLineEndsAreFine) {
  int problems = -1;
  const SETTINGS_TYP s =
      Parse("# mine\r\n\r\n   volume=2   # quiet\r\n\tmute = on\r\nmode = desktop", &problems);
  EXPECT_EQ(problems, 0);
  EXPECT_EQ(s.volume, 2);
  EXPECT_EQ(s.mute, 1);
  EXPECT_EQ(s.mode_width, 0);
}

// The reader never looks past the length it is given, whatever the bytes.
TEST(Settings, ParsingStopsAtTheGivenLength) {
  const std::string text = "volume = 3\nvolume = 7";
  SETTINGS_TYP s;
  EXPECT_EQ(Settings_Parse(text.data(), 11, &s, nullptr, 0), 0);
  EXPECT_EQ(s.volume, 3);
  // Cut before the 7: "volume = " with no value is a wrong line, the 7 unseen.
  EXPECT_EQ(Settings_Parse(text.data(), text.size() - 1, &s, nullptr, 0), 1);
  EXPECT_EQ(s.volume, 3);
}

TEST(Settings, FileFollowsXdgConfigHomeElseHome) {
  char path[4096];
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  ASSERT_EQ(User_Settings_File(path, sizeof path), 0);
  EXPECT_STREQ(path, "/somewhere/config/vortrel/settings");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  setenv("HOME", "/home/player", 1);
  ASSERT_EQ(User_Settings_File(path, sizeof path), 0);
  EXPECT_STREQ(path, "/home/player/.config/vortrel/settings");
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(User_Settings_File(path, sizeof path), 0);
  EXPECT_STREQ(path, "/home/player/.config/vortrel/settings");
  // No HOME: the account's home folder, so the settings are still kept.
  unsetenv("HOME");
  ASSERT_EQ(User_Settings_File(path, sizeof path), 0);
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(std::string(path), std::string(account->pw_dir) + "/.config/vortrel/settings");
  EXPECT_NE(User_Settings_File(path, 8), 0) << "too small a buffer";
}

// The path helpers the game's files go through: folders made for a file (not
// the file), a folder told from a file, a path made absolute once.
TEST(Settings, PathHelpersOfThePlatform) {
  WorkDir dir;
  EXPECT_EQ(File_Make_Folders_For("made/for/settings"), FILE_OK);
  EXPECT_TRUE(File_Is_Folder("made/for"));
  EXPECT_FALSE(File_Exists("made/for/settings"));
  EXPECT_EQ(File_Make_Folders_For("bare"), FILE_OK);
  EXPECT_FALSE(File_Exists("bare"));
  Write_File("a_file", "x");
  EXPECT_NE(File_Make_Folders_For("a_file/inside/settings"), FILE_OK);
  EXPECT_FALSE(File_Is_Folder("a_file"));
  EXPECT_FALSE(File_Is_Folder("not_there"));
  std::filesystem::create_directory_symlink("made", "to_made");
  EXPECT_TRUE(File_Is_Folder("to_made"));

  char out[4096];
  ASSERT_EQ(File_Absolute_Path("game.rec", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), std::filesystem::current_path().string() + "/game.rec");
  ASSERT_EQ(File_Absolute_Path("/else/where.rec", out, sizeof out), 0);
  EXPECT_STREQ(out, "/else/where.rec");
  EXPECT_NE(File_Absolute_Path("game.rec", out, 4), 0) << "too small a buffer";
}

TEST(Settings, FileRoundTripMakesTheFolders) {
  WorkDir dir;
  const std::string path = dir.path + "/a/b/vortrel/settings";
  const SETTINGS_TYP mine = {1024, 768, 0, 0, 0, 6, 0, 0, 0, {}, 0, SETTINGS_PACE_FULL, {}, SETTINGS_MOTION_ORIGINAL};
  ASSERT_EQ(Save_All(path, mine), 1);
  SETTINGS_TYP back;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings_Load(path.c_str(), &back), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Same(back, mine));
}

// Missing: the defaults, silently (the first run). Anything else odd: the
// defaults for what is wrong and one line on stderr; nothing blocks.
TEST(Settings, StrangeFilesGiveTheDefaultsWithOneLine) {
  WorkDir dir;
  SETTINGS_TYP s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings_Load((dir.path + "/none").c_str(), &s), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Same(s, Settings_Defaults()));

  const std::string fifo = dir.path + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.path + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string huge = dir.path + "/huge";
  Write_File(huge, std::string(100000, '#'));
  const std::string partly = dir.path + "/partly";
  Write_File(partly, "volume = 3\nvolume = loud\nmute = on\nmode = 1x\n");
  for (const std::string& path : {fifo, folder, huge, partly}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Settings_Load(path.c_str(), &s), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    if (path == partly) {
      EXPECT_EQ(s.volume, 3);  // the first line stands; the wrong one changes nothing
      EXPECT_EQ(s.mute, 1);
      EXPECT_EQ(s.mode_width, 0);
    } else {
      EXPECT_TRUE(Same(s, Settings_Defaults()));
    }
  }
}

// A write that fails (the disk full, here a file-size limit) leaves the old
// file whole and no temporary file behind.
TEST(Settings, AFailedWriteLosesNothing) {
  WorkDir dir;
  const std::string path = dir.path + "/settings";
  const SETTINGS_TYP old_settings = {800, 600, 1, 0, 0, 7, 0, 1, 0, {}, 0, SETTINGS_PACE_FULL, {}, SETTINGS_MOTION_AUTO};
  ASSERT_EQ(Save_All(path, old_settings), 1);
  const std::string before = Read_File(path);

  signal(SIGXFSZ, SIG_IGN);
  rlimit limit = {300, 300};  // room for the message on stderr, not for the file
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const SETTINGS_TYP next = {640, 480, 0, 0, 0, 1, 1, 0, 1, {}, 0, SETTINGS_PACE_FULL, {}, SETTINGS_MOTION_AUTO};
  testing::internal::CaptureStderr();
  EXPECT_EQ(Save_All(path, next), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;

  EXPECT_EQ(Read_File(path), before);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "the temporary file was removed";

  // Unwritable places: a folder in the way of the file, a file in the way of the folder.
  ASSERT_EQ(mkdir((dir.path + "/taken").c_str(), 0700), 0);
  Write_File(dir.path + "/taken/x", "keep");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Save_All(dir.path + "/taken", next), 0);
  EXPECT_EQ(Save_All(path + "/inside/settings", next), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Read_File(dir.path + "/taken/x"), "keep");
  EXPECT_EQ(Read_File(path), before);
}

// Two games at once: one turns the volume round after round, the other
// switches mute. Each save writes only its own change over what the other
// stored, so both last choices stand.
TEST(Settings, TwoGamesAtOnceKeepEachOthersChanges) {
  WorkDir dir;
  const std::string path = dir.path + "/vortrel/settings";
  SETTINGS_TYP start = Settings_Defaults();
  start.mode_width = 800;
  start.mode_height = 600;
  ASSERT_EQ(Save_All(path, start), 1);
  enum { ROUNDS = 100 };
  pid_t children[2];
  for (int k = 0; k < 2; k++) {
    children[k] = fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      SETTINGS_TYP before;
      Settings_Load(path.c_str(), &before);
      int failures = 0;
      for (int round = 1; round <= ROUNDS; round++) {
        SETTINGS_TYP after = before;
        if (k == 0) after.volume = round % 10;
        if (k == 1) after.mute = round % 2;
        failures += Settings_Save(path.c_str(), &before, &after) != 1;
        before = after;
      }
      _exit(failures ? 1 : 0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  SETTINGS_TYP last;
  EXPECT_EQ(Settings_Load(path.c_str(), &last), 1);
  EXPECT_EQ(last.volume, ROUNDS % 10);
  EXPECT_EQ(last.mute, ROUNDS % 2);
  EXPECT_EQ(last.mode_width, 800) << "a key neither changed stays";
  EXPECT_EQ(Names_In(dir.path + "/vortrel"), (std::set<std::string>{"settings"}));
}

// A stored file the game cannot read whole (too large, lines it does not
// understand) is set aside at the first change, never written over; a
// read-only one stays as it is (even for root); a linked one is followed
// and the link stays.
TEST(Settings, ThePlayersFileIsNeverLost) {
  WorkDir dir;
  SETTINGS_TYP before = Settings_Defaults(), after = before;
  after.volume = 4;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case set_aside[] = {
      {"too large", "volume = 8\n" + std::string(20000, '#')},
      {"a line not understood", "volume = 8\nloudness = 11\n"},
  };
  for (const Case& c : set_aside) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.path + "/" + std::to_string(&c - set_aside);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    Write_File(folder + "/settings", c.bytes);
    testing::internal::CaptureStderr();
    ASSERT_EQ(Settings_Save((folder + "/settings").c_str(), &before, &after), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    std::string aside;
    for (const std::string& name : Names_In(folder))
      if (name != "settings") aside = name;
    ASSERT_TRUE(std::regex_match(aside, std::regex(R"(settings\.\d{8}-\d{6})"))) << aside;
    EXPECT_EQ(Read_File(folder + "/" + aside), c.bytes);
    EXPECT_NE(err.find("kept as " + folder + "/" + aside), std::string::npos) << err;
    SETTINGS_TYP now;
    EXPECT_EQ(Settings_Load((folder + "/settings").c_str(), &now), 1);
    EXPECT_EQ(now.volume, 4);
  }

  const std::string read_only = dir.path + "/read-only";
  Write_File(read_only, "volume = 8\n");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  SETTINGS_TYP loaded;
  testing::internal::CaptureStderr();
  Settings_Load(read_only.c_str(), &loaded);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("read-only"), std::string::npos) << "said at start";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Settings_Save(read_only.c_str(), &before, &after), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Read_File(read_only), "volume = 8\n");
  struct stat st;
  ASSERT_EQ(stat(read_only.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);

  // A folder the file cannot be made in: said at start. As root the check
  // runs as user nobody, whom the folder's mode stops.
  const std::string locked = dir.path + "/locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  if (getuid() == 0) {
    ASSERT_EQ(chown(dir.path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    testing::internal::CaptureStderr();
    SETTINGS_TYP none;
    Settings_Load((locked + "/vortrel/settings").c_str(), &none);
    Settings_Load("/dev/null/no-settings/vortrel/settings", &none);  // no settings place: silent
    const std::string said = testing::internal::GetCapturedStderr();
    _exit(said == "vortrel: settings " + locked +
                      "/vortrel/settings cannot be made (Permission denied); changes in this run will not be "
                      "kept\n"
              ? 0
              : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  ASSERT_EQ(mkdir((dir.path + "/dotfiles").c_str(), 0700), 0);
  Write_File(dir.path + "/dotfiles/settings", "mute = on\n");
  ASSERT_EQ(chmod((dir.path + "/dotfiles/settings").c_str(), 0640), 0);
  std::filesystem::create_symlink("dotfiles/settings", dir.path + "/linked");
  ASSERT_EQ(Settings_Save((dir.path + "/linked").c_str(), &before, &after), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path + "/linked"));
  SETTINGS_TYP through;
  EXPECT_EQ(Settings_Load((dir.path + "/dotfiles/settings").c_str(), &through), 1);
  EXPECT_EQ(through.volume, 4);
  EXPECT_EQ(through.mute, 1) << "the key not changed stays";
  ASSERT_EQ(stat((dir.path + "/dotfiles/settings").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
