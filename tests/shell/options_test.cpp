// The options through the whole program: each command-line option does what
// it says and beats the settings file, which beats the defaults; --mode
// refuses a mode that is not offered; the settings the player changes are
// kept for the next run (those of the command line are not); the volume,
// mute and screenshot keys work and say so on screen.
#include "app/options.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/recording.h"
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/sound.h"
#include "tests/shell/shell_support.h"
#include "tests/support/state_digest.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The title picture on screen; at a slower pace a line over its bottom.
bool On_Title() {
  if (!(title.attr & BITMAP_ATTR_LOADED)) return false;
  BITMAP_IMAGE_TYP upper = title;
  upper.height = 440;
  return Frame_Shows(upper, true);
}

// How many pixels of the title's bottom band differ from the title picture.
int Title_Band_Changes() {
  const HEADLESS_FRAME frame = Headless_Last_Frame();
  int changed = 0;
  for (int y = 440; y < title.height; ++y)
    for (int x = 0; x < title.width; ++x)
      changed += frame.pixels[(title.y + y) * frame.pitch + title.x + x] != title.buffer[y * title.width + x];
  return changed;
}

// What one run of the program saw.
struct Seen {
  int width = 0, height = 0;  // of the first title picture
  int full_screen = -1, window_width = -1, window_height = -1;
  int master_level = -1;
  std::string notice;  // the message on screen after the run's keys
};

// Runs the program in a child process (the window is made once per process)
// with the given arguments. From the first title picture on it calls
// `each_pass` (when given) at every keyboard read and does `keys`
// (a scancode at each keyboard read, 0 for a read without one; each key is
// released at the next read),
// waits `settle` passes and presses Esc. `check` judges what was seen; the
// child's verdict is the result.
bool Run_Program(const std::vector<std::string>& args, const std::vector<int>& keys,
                 const std::function<bool(const Seen&)>& check, int settle = 60,
                 const std::function<void(int pass)>& each_pass = nullptr) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::vector<std::string> kept = args;
  kept.insert(kept.begin(), "vortrel");
  std::vector<char*> argv;
  for (std::string& a : kept) argv.push_back(&a[0]);
  if (Parse_Command_Line(static_cast<int>(argv.size()), argv.data(), &command_line, stdout, stderr) != -1 ||
      Options_Check(stderr) != -1 || !Recording_Setup(command_line.record_file, command_line.play_file))
    _exit(3);
  Headless_Reset();
  Seen seen;
  int pass = 0, last_key = 0;
  // Driven at the keyboard reads (each pumps events once), so that a key is
  // down for exactly one read whatever else presents in between.
  struct Driver {
    std::function<void()> step;
    static void Pump(int, void* self) { static_cast<Driver*>(self)->step(); }
  } driver;
  driver.step = [&]() {
    if (seen.width == 0) {
      if (!On_Title()) return;
      const HEADLESS_FRAME frame = Headless_Last_Frame();
      seen.width = frame.width;
      seen.height = frame.height;
      Win_Get_Window_State(&seen.full_screen, &seen.window_width, &seen.window_height);
    }
    if (last_key) Headless_Key(last_key, 0);
    last_key = 0;
    const int index = pass++;
    if (each_pass) each_pass(index);
    const int count = static_cast<int>(keys.size());
    if (index < count) {
      if ((last_key = keys[index])) Headless_Key(last_key, 1);
    } else if (index == count + 1) {
      seen.notice = Overlay_Notice_Text();
    } else if (index >= count + settle) {
      seen.master_level = Sound_Master_Level();
      Headless_Key(DIK_ESCAPE, 1);
    }
    if (pass > 5000) Headless_Request_Close();
  };
  Headless_Set_Pump_Hook(&Driver::Pump, &driver);
  WinMain(nullptr, nullptr, nullptr, 0);
  const bool ok = check(seen);
  if (!ok)
    std::fprintf(stderr, "seen: %dx%d full %d window %dx%d level %d notice '%s'\n", seen.width, seen.height,
                 seen.full_screen, seen.window_width, seen.window_height, seen.master_level,
                 seen.notice.c_str());
  std::fflush(nullptr);
  _exit(ok ? 0 : 1);
}

struct Options : ::testing::Test {
  void SetUp() override {
    SKIP_WITHOUT_DATA();
    dir.Link_Data();
    settings = dir.path + "/config/vortrel/settings";
  }
  void Write_Settings(const std::string& text) {
    fs::create_directories(dir.path + "/config/vortrel");
    Write_File(settings, text);
  }
  WorkDir dir;
  std::string settings;
};

TEST_F(Options, NoOptionsAndNoFileStartAsAlways) {
  EXPECT_TRUE(Run_Program({}, {}, [](const Seen& s) {
    return s.width == 1024 && s.height == 768 && s.full_screen == 1 && s.master_level == SOUND_MASTER_LEVELS;
  }));
  EXPECT_FALSE(File_Exists(settings)) << "nothing changed, nothing written";
}

// Command line beats the settings file beats the defaults, option by option.
TEST_F(Options, CommandLineBeatsTheFileBeatsTheDefaults) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> args;
    int width, height, full_screen;
  };
  const Case cases[] = {
      {"file mode", "mode = 640x480\n", {}, 640, 480, 1},
      {"--mode over the file", "mode = 640x480\n", {"--mode", "800x600"}, 800, 600, 1},
      {"--mode alone", "", {"--mode=1280x1024"}, 1280, 1024, 1},
      {"a mode not offered in the file", "mode = 1000x700\n", {}, 1024, 768, 1},
      {"file window", "display = window\nwindow = 900x600\n", {}, 1024, 768, 0},
      {"--fullscreen over the file", "display = window\n", {"--fullscreen"}, 1024, 768, 1},
      {"--window", "", {"--window"}, 1024, 768, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write_Settings(c.file);
    const bool window_size = std::string(c.file).find("900x600") != std::string::npos;
    EXPECT_TRUE(Run_Program(c.args, {}, [&](const Seen& s) {
      return s.width == c.width && s.height == c.height && s.full_screen == c.full_screen &&
             (!window_size || (s.window_width == 900 && s.window_height == 600));
    }));
  }
}

TEST_F(Options, FileVolumeAndMuteReachTheMixer) {
  Write_Settings("volume = 4\n");
  EXPECT_TRUE(Run_Program({}, {}, [](const Seen& s) { return s.master_level == 4; }));
  Write_Settings("volume = 4\nmute = on\n");
  EXPECT_TRUE(Run_Program({}, {}, [](const Seen& s) { return s.master_level == 0; }));
}

// --mode takes only the modes the game offers (the desktop's among them);
// anything else is refused before the program starts, with the usage.
TEST_F(Options, ModeNotOfferedIsRefusedWithTheUsage) {
  Headless_Reset();
  Headless_Set_Desktop(1366, 768);
  struct Case {
    int width, height, status;
  };
  const Case cases[] = {{640, 480, -1},  {800, 600, -1}, {1024, 768, -1}, {1280, 1024, -1}, {1600, 1200, -1},
                        {1366, 768, -1}, {1000, 700, 2}, {640, 481, 2},   {1920, 1080, 2},  {320, 240, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    command_line = COMMAND_LINE_TYP{};
    command_line.mode_width = c.width;
    command_line.mode_height = c.height;
    FILE* err = std::tmpfile();
    EXPECT_EQ(Options_Check(err), c.status);
    std::rewind(err);
    char text[4096] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, err);
    std::fclose(err);
    if (c.status == 2) {
      EXPECT_NE(std::string(text, n).find("not offered"), std::string::npos) << text;
      EXPECT_NE(std::string(text, n).find("Usage: vortrel"), std::string::npos) << text;
    } else {
      EXPECT_EQ(n, 0u) << text;
    }
  }
}

TEST_F(Options, DataFolderIsWhereStartUpReadsEverything) {
  // The working folder has no data at all: every file comes from --data.
  WorkDir empty;
  EXPECT_TRUE(Run_Program({"--data", VORTREL_DATA_DIR}, {DIK_F1, 0, 0, DIK_SPACE}, [](const Seen& s) {
    return s.width == 1024;  // the title was shown, the about screen opened and closed
  }));
  command_line = COMMAND_LINE_TYP{};
  command_line.data_dir = "/no/such/folder";
  FILE* err = std::tmpfile();
  EXPECT_EQ(Options_Check(err), 2);
  std::rewind(err);
  char text[512] = {};
  std::fread(text, 1, sizeof text - 1, err);
  std::fclose(err);
  EXPECT_NE(std::string(text).find("/no/such/folder: no such folder"), std::string::npos) << text;
}

TEST_F(Options, ScoresFileIsReadAndWrittenInsteadOfHscoresDat) {
  fs::create_directories(dir.path + "/elsewhere");
  const std::string scores = dir.path + "/elsewhere/best";
  Write_File(scores, "77\r\n5\r\n0\r\n-2\r\n");
  EXPECT_TRUE(Run_Program({"--scores", scores}, {},
                          [](const Seen&) { return highscore[0] == 77 && highscore[3] == -2; }));
  EXPECT_EQ(Read_File(scores), "77\r\n5\r\n0\r\n-2\r\n");
  EXPECT_FALSE(File_Exists(dir.path + "/hscores.dat"));
}

// What the player changes is written (once it settles) and is there at the
// next start; what the command line asked for is this run's only.
TEST_F(Options, ChangedSettingsAreKeptForTheNextRun) {
  EXPECT_TRUE(Run_Program({"--window"}, {DIK_F6, 0, DIK_MINUS, 0, DIK_MINUS, 0, DIK_M}, [](const Seen& s) {
    return s.full_screen == 0 && s.master_level == 0 && s.notice.find("Sound off") != std::string::npos;
  }));
  const std::string text = Read_File(settings);
  EXPECT_NE(text.find("mode = 640x480\n"), std::string::npos) << text;
  EXPECT_NE(text.find("volume = 8\n"), std::string::npos) << text;
  EXPECT_NE(text.find("mute = on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("display = fullscreen\n"), std::string::npos) << "--window is not kept\n" << text;

  EXPECT_TRUE(Run_Program({}, {DIK_EQUALS}, [](const Seen& s) {
    // Unmuted by the volume key, one step up from the kept 8.
    return s.width == 640 && s.height == 480 && s.full_screen == 1 && s.master_level == 9 &&
           s.notice.find("Volume  9") != std::string::npos;
  }));
  const std::string next = Read_File(settings);
  EXPECT_NE(next.find("volume = 9\n"), std::string::npos) << next;
  EXPECT_NE(next.find("mute = off\n"), std::string::npos) << next;
  EXPECT_NE(next.find("mode = 640x480\n"), std::string::npos) << next;
}

// The keys the settings name for an action do it in a game, and its default
// key no longer does: Z fires and W warps; Left Ctrl and Insert do nothing.
TEST_F(Options, ActionsFollowTheKeysTheSettingsName) {
  Write_Settings("fire = Z\nwarp = W\n");
  enum { GAME_AT = 40, DEFAULT_AT = 60, BOUND_AT = 70 };
  for (const int fire : {1, 0}) {
    SCOPED_TRACE(fire ? "fire" : "warp");
    std::vector<int> keys(BOUND_AT + 1, 0);
    keys[0] = DIK_F2;
    keys[DEFAULT_AT] = fire ? DIK_LCONTROL : DIK_INSERT;
    keys[BOUND_AT] = fire ? DIK_Z : DIK_W;
    int before = -1, after_default = -1, after_bound = -1;
    EXPECT_TRUE(Run_Program(
        {}, keys,
        [&](const Seen&) {
          std::fprintf(stderr, "before %d, after the default key %d, after the bound key %d\n", before,
                       after_default, after_bound);
          return before == 0 && after_default == 0 && after_bound == 1;
        },
        10,
        [&](int pass) {
          const int shown = fire ? numberofbullets : warp.state;
          if (pass == GAME_AT) before = shown;
          if (pass == DEFAULT_AT + 2) after_default = shown;
          if (pass == BOUND_AT + 2) after_bound = shown;
        }));
  }
}

// The volume's message shows at the top of the picture, drawn only into
// what is presented, and goes away by itself.
TEST_F(Options, VolumeMessageShowsBrieflyOverThePicture) {
  EXPECT_TRUE(Run_Program(
      {}, {DIK_MINUS}, [](const Seen& s) { return s.notice.find("Volume  9 [#########-]") == 0; }, 200));
  EXPECT_TRUE(Run_Program(
      {}, {DIK_MINUS},
      [](const Seen&) {
        return std::string(Overlay_Notice_Text()).empty();  // 200 passes of 16 ms later: gone
      },
      200));
}

// A gamepad plugged in after start-up is taken up (the title screen looks for
// one about every second), as one that was there from the start.
TEST_F(Options, GamepadPluggedInLaterIsTakenUp) {
  static bool read_ok;
  EXPECT_TRUE(Run_Program(
      {}, {}, [](const Seen&) { return read_ok; }, 200,
      [](int pass) {
        if (pass == 10) {
          if (joystick != 0) _exit(4);  // none at start-up
          Headless_Set_Joystick(1, "late pad");
        }
        if (pass == 150) {
          const uint8_t a[4] = {1, 0, 0, 0};
          Headless_Set_Joystick_State(0, -30000, a);
          read_ok = joystick == 1 && DI_Read_Joystick() == 1 && joy_state.lY == -1 &&
                    joy_state.rgbButtons[0] == 0x80;
        }
      }));
}

// F12: a PNG of the picture on screen, at the mode's size, in the pictures
// folder, named by date and time, and a message that says so.
TEST_F(Options, ScreenshotIsAPngOfTheScreen) {
  fs::create_directories(dir.path + "/pictures");
  setenv("XDG_PICTURES_DIR", (dir.path + "/pictures").c_str(), 1);
  EXPECT_TRUE(Run_Program(
      {"--mode", "800x600"}, {DIK_F12, 0, DIK_F12},
      [](const Seen& s) { return s.notice.rfind("Screenshot vortrel-", 0) == 0; }, 2));
  std::vector<std::string> shots;
  for (const auto& entry : fs::directory_iterator(dir.path + "/pictures"))
    shots.push_back(entry.path().string());
  ASSERT_EQ(shots.size(), 2u) << "two presses, two files (the second gets its own name)";
  for (const std::string& shot : shots) {
    SCOPED_TRACE(shot);
    EXPECT_NE(fs::path(shot).filename().string().rfind("vortrel-20", 0), std::string::npos);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // The title picture's middle, through the artwork's palette.
    BITMAP_IMAGE_TYP picture = {};
    ASSERT_TRUE(Load_Data_Image("title.bmp", &picture, 0, 0));
    PALETTE_ENTRY palette[256];
    BITMAP_FILE_TAG file = {};
    ASSERT_TRUE(Load_Bitmap_File(&file, (std::string(VORTREL_DATA_DIR) + "/corvane.bmp").c_str()));
    std::memcpy(palette, file.palette, sizeof palette);
    Unload_Bitmap_File(&file);
    const int left = 400 - picture.width / 2, top = 300 - picture.height / 2;
    int compared = 0, same = 0;
    for (int y = 0; y < picture.height; y += 7)
      for (int x = 0; x < picture.width; x += 7) {
        const unsigned char index = picture.buffer[y * picture.width + x];
        if (!index) continue;
        const png_byte* p = &pixels[3 * ((top + y) * 800 + left + x)];
        ++compared;
        same +=
            p[0] == palette[index].peRed && p[1] == palette[index].peGreen && p[2] == palette[index].peBlue;
      }
    Destroy_Bitmap(&picture);
    EXPECT_GT(compared, 100);
    EXPECT_EQ(same, compared);
  }
}

// Fire toggled: one press of Left Ctrl fires until the next press. The
// recording keeps fire as the game read it (held between the presses), so
// the game plays back the same with the assist off.
TEST_F(Options, ToggledFireIsRecordedAsTheGameReadIt) {
  Write_Settings("fire_toggle = on\n");
  const std::string file = dir.path + "/toggled.vrec", digest = dir.path + "/digest";
  enum { FIRST_PRESS = 40, SECOND_PRESS = 240, END = 300 };
  std::vector<int> keys(END, 0);
  keys[0] = DIK_F2;
  keys[FIRST_PRESS] = keys[SECOND_PRESS] = DIK_LCONTROL;
  static int shots, shots_after_stop;
  static std::string firing, stopped;
  EXPECT_TRUE(Run_Program(
      {"--record", file}, keys,
      [&](const Seen&) {
        // The longest run of input words with fire held.
        int run = 0, longest = 0, held = 0;
        for (int i = 0; i < recording.inputs; ++i) {
          const bool fire = recording.input[i] & REC_FIRE;
          run = fire ? run + 1 : 0;
          held += fire;
          if (run > longest) longest = run;
        }
        std::fprintf(stderr, "shots %d (%d after the stop), fire held %d reads, longest %d; '%s' '%s'\n",
                     shots, shots_after_stop, held, longest, firing.c_str(), stopped.c_str());
        STATE_DIGEST_TYP end;
        Digest_State(&end);
        FILE* out = std::fopen(digest.c_str(), "wb");
        const bool written = out && std::fwrite(&end, sizeof end, 1, out) == 1;
        if (out) std::fclose(out);
        return written && shots >= 10 && shots_after_stop == 0 && longest >= 100 && longest == held &&
               firing.rfind("Firing", 0) == 0 && stopped.rfind("Fire stopped", 0) == 0;
      },
      10,
      [](int pass) {
        static int timer_before;
        if (pass > FIRST_PRESS && bullettimer > timer_before)
          ++(pass > SECOND_PRESS + 4 ? shots_after_stop : shots);
        timer_before = bullettimer;
        if (pass == FIRST_PRESS + 3) firing = Overlay_Notice_Text();
        if (pass == SECOND_PRESS + 3) stopped = Overlay_Notice_Text();
      }));
  // Played back with the assist off: the same game, to the same end.
  Write_Settings("");
  EXPECT_TRUE(Run_Program({"--play", file}, {}, [&](const Seen&) {
    STATE_DIGEST_TYP recorded{}, end;
    FILE* in = std::fopen(digest.c_str(), "rb");
    const bool read = in && std::fread(&recorded, sizeof recorded, 1, in) == 1;
    if (in) std::fclose(in);
    Digest_State(&end);
    return read && std::memcmp(&recorded, &end, sizeof end) == 0;
  }));
}

// The gamepad's buttons as the settings bind them: RB fires and LB warps; A
// and X, their defaults, no longer do.
TEST_F(Options, GamepadButtonsFollowTheSettings) {
  Write_Settings("pad_fire = RB\npad_warp = LB, Back\n");
  enum { GAME_AT = 90, DEFAULT_AT = 120, BOUND_AT = 140, HOLD = 4 };
  for (const int fire : {1, 0}) {
    SCOPED_TRACE(fire ? "fire" : "warp");
    std::vector<int> keys(BOUND_AT + 20, 0);
    keys[80] = DIK_F2;  // once the pad plugged in at the start is taken up
    static int before, after_default, after_bound, is_fire;
    is_fire = fire;
    before = after_default = after_bound = -1;
    EXPECT_TRUE(Run_Program(
        {}, keys,
        [&](const Seen&) {
          std::fprintf(stderr, "before %d, after the default button %d, after the bound one %d\n", before,
                       after_default, after_bound);
          return before == 0 && after_default == 0 && after_bound == 1;
        },
        10,
        [](int pass) {
          if (pass == 0) Headless_Set_Joystick(1, "remapped pad");
          const uint8_t none[4] = {0, 0, 0, 0};
          const uint8_t a[4] = {1, 0, 0, 0}, x[4] = {0, 0, 1, 0};
          const bool default_down = pass >= DEFAULT_AT && pass < DEFAULT_AT + HOLD;
          const bool bound_down = pass >= BOUND_AT && pass < BOUND_AT + HOLD;
          Headless_Set_Joystick_State(0, 0, default_down ? (is_fire ? a : x) : none);
          Headless_Set_Pad_Buttons(0, bound_down && !is_fire, bound_down && is_fire, 0);
          const int shown = is_fire ? numberofbullets : warp.state;
          if (pass == GAME_AT) before = shown;
          if (pass == DEFAULT_AT + HOLD + 2) after_default = shown;
          if (pass == BOUND_AT + HOLD + 2) after_bound = shown;
        }));
  }
}

// At a slower pace the best scores are those of its own file (hscores-75.dat
// beside hscores.dat, best-75 for --scores best): a best made there leaves
// the full pace's file byte for byte.
TEST_F(Options, BestScoresOfASlowerPaceAreKeptApart) {
  Write_Settings("pace = 75\n");
  const std::string full = "10\r\n20\r\n30\r\n40\r\n";
  Write_File(dir.path + "/hscores.dat", full);
  Write_File(dir.path + "/hscores-75.dat", "5\r\n6\r\n7\r\n8\r\n");
  const auto new_best = [](int pass) {
    if (pass == 30) score = 5000;  // as if played: the best is counted as a game ends
  };
  std::vector<int> keys(40, 0);
  keys[0] = DIK_F2;
  EXPECT_TRUE(Run_Program(
      {}, keys,
      [](const Seen&) { return highscore[0] == 5000 && highscore[1] == 6 && Game_Frame_Ms() == 40; }, 10,
      new_best));
  EXPECT_EQ(Read_File(dir.path + "/hscores-75.dat"), "5000\r\n6\r\n7\r\n8\r\n");
  EXPECT_EQ(Read_File(dir.path + "/hscores.dat"), full);

  fs::create_directories(dir.path + "/kept.d");
  const std::string best = dir.path + "/kept.d/best";
  EXPECT_TRUE(Run_Program(
      {"--scores", best}, keys, [](const Seen&) { return highscore[0] == 5000; }, 10, new_best));
  EXPECT_EQ(Read_File(best + "-75"), "5000\r\n0\r\n0\r\n0\r\n");
  EXPECT_FALSE(File_Exists(best));
  EXPECT_EQ(Read_File(dir.path + "/hscores.dat"), full);
}

// The about screen names the bindings in force over the picture's own caps:
// a bound action's cap and a bound gamepad slot change, the others are the
// picture's pixels; with the default bindings the whole picture is as drawn.
TEST_F(Options, AboutScreenShowsTheBindingsInForce) {
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "bound" : "defaults");
    Write_Settings(bound ? "fire = Z\npad_warp = LB\nfire_toggle = on\n" : "");
    static bool with_bindings;
    static int changed[5];  // whole picture, fire cap, thrust cap, pad warp slot, pad fire slot
    with_bindings = bound;
    std::vector<int> keys(20, 0);
    keys[2] = DIK_F1;
    EXPECT_TRUE(Run_Program(
        {}, keys,
        [](const Seen&) {
          std::fprintf(stderr, "changed: all %d, fire %d, thrust %d, pad warp %d, pad fire %d\n", changed[0],
                       changed[1], changed[2], changed[3], changed[4]);
          if (!with_bindings) return changed[0] == 0;
          return changed[1] > 100 && changed[2] == 0 && changed[3] > 100 && changed[4] == 0;
        },
        10,
        [](int pass) {
          if (pass != 15) return;
          BITMAP_IMAGE_TYP about = {};
          const HEADLESS_FRAME frame = Headless_Last_Frame();
          if (!Load_Data_Image("about.bmp", &about, (frame.width - 640) / 2, (frame.height - 480) / 2))
            return;
          const auto count = [&](int x, int y, int w, int h) {
            int n = 0;
            for (int row = y; row < y + h; ++row)
              for (int column = x; column < x + w; ++column)
                n += frame.pixels[(about.y + row) * frame.pitch + about.x + column] !=
                     about.buffer[row * about.width + column];
            return n;
          };
          changed[0] = count(0, 0, 640, 480);
          changed[1] = count(40, 188, 112, 21);
          changed[2] = count(40, 136, 112, 21);
          changed[3] = count(380, 156, 114, 19);
          changed[4] = count(380, 133, 114, 19);
          Destroy_Bitmap(&about);
          Headless_Key(DIK_SPACE, 1);
        }));
  }
}

// The name of a slower pace's scores file: the suffix before the extension of
// the file's own name, never of a folder's.
TEST(PacedScoresFile, SuffixBeforeTheExtension) {
  const struct {
    const char* given;  // --scores, null for none
    int pace;
    const char* file;
    int frame_ms;
  } cases[] = {
      {nullptr, SETTINGS_PACE_FULL, "hscores.dat", 30},    {nullptr, SETTINGS_PACE_75, "hscores-75.dat", 40},
      {nullptr, SETTINGS_PACE_50, "hscores-50.dat", 60},   {"best.dat", SETTINGS_PACE_75, "best-75.dat", 40},
      {"/a.b/best", SETTINGS_PACE_50, "/a.b/best-50", 60}, {"/a/.best", SETTINGS_PACE_75, "/a/.best-75", 40},
      {"/a/best", SETTINGS_PACE_FULL, "/a/best", 30},
  };
  for (const auto& c : cases) {
    command_line.scores_file = c.given;
    settings_now.pace = c.pace;
    EXPECT_STREQ(Scores_File(), c.file);
    EXPECT_EQ(Game_Frame_Ms(), c.frame_ms);
  }
}

// The title says which best scores are in force at a slower pace, and is the
// picture itself at the full pace.
TEST_F(Options, TitleNamesTheTableOfASlowerPace) {
  for (const bool slower : {false, true}) {
    SCOPED_TRACE(slower ? "50" : "100");
    Write_Settings(slower ? "pace = 50\n" : "pace = 100\n");
    static int changes;
    static bool slow;
    slow = slower;
    EXPECT_TRUE(Run_Program(
        {}, {},
        [](const Seen&) {
          std::fprintf(stderr, "%d pixels of the bottom band changed\n", changes);
          return slow ? changes > 1000 : changes == 0;
        },
        10,
        [](int pass) {
          if (pass == 3) changes = Title_Band_Changes();
        }));
  }
}

}  // namespace
}  // namespace shell
