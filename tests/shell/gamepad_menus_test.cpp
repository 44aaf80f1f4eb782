// The menus on a gamepad, through the whole program under the headless host:
// the title's highlight (drawn over the picture as it is shown, never into
// it; shown by the pad, hidden by a key), Back short and held on the title
// and in the pause, the controls screen closed by any button, the names of
// the pad's buttons by its family, and the game-over screen's way out.
#include <cstring>
#include <functional>
#include <string>

#include "app/options.h"
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

// Each scripted change of the pad stays for a few title passes (16 ms each
// on the host's clock): presents are no measure, the overlay adds its own.
constexpr uint32_t kStepMs = 100;

// The pad as the host reports it: stick, face buttons, Start, Back, shoulders.
struct PadState {
  int32_t y = 0;
  uint8_t face[4] = {0, 0, 0, 0};  // A, B, X, Y
  int start = 0, back = 0, left_shoulder = 0, right_shoulder = 0;
};
void Set_Pad(const PadState& p) {
  Headless_Set_Joystick_State(0, p.y, p.face);
  Headless_Set_Start_Button(p.start);
  Headless_Set_Pad_Buttons(p.back, p.left_shoulder, p.right_shoulder,
                           p.y < 0   ? HOST_DPAD_UP
                           : p.y > 0 ? HOST_DPAD_DOWN
                                     : 0);
}

struct Frame {
  int x, y, w, h;
};
Frame Shown_Frame() {
  Frame f;
  Overlay_Frame(&f.x, &f.y, &f.w, &f.h);
  return f;
}

// The program with a pad attached.
class PadMenus : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    if (IsSkipped()) return;
    Headless_Set_Joystick(1, "pad");
  }

  // The title shown and read a few times: the pad's state at the first read
  // counts as held from before, so a press must come after it.
  bool Title_Settled() {
    titles_seen = On_Title() ? titles_seen + 1 : 0;
    return titles_seen > 3;
  }
  int titles_seen = 0;
};

// Pixels of the shown picture that differ from the title: on the frame
// (3 pixels wide just inside r), and elsewhere (but for the hint's rows at
// the picture's foot).
void Count_Changes(const Frame& r, int* elsewhere, int* on_frame) {
  *elsewhere = *on_frame = 0;
  const HEADLESS_FRAME frame = Headless_Last_Frame();
  for (int y = 0; y < title.height; ++y)
    for (int x = 0; x < title.width; ++x) {
      const int sx = title.x + x, sy = title.y + y;
      if (frame.pixels[sy * frame.pitch + sx] == title.buffer[y * title.width + x]) continue;
      const bool in_rect = sx >= r.x && sx < r.x + r.w && sy >= r.y && sy < r.y + r.h;
      const bool in_middle = sx >= r.x + 3 && sx < r.x + r.w - 3 && sy >= r.y + 3 && sy < r.y + r.h - 3;
      if (in_rect && !in_middle)
        ++*on_frame;
      else if (y < 441 || y >= 441 + FONT_CELL_HEIGHT)
        ++*elsewhere;
    }
}

TEST_F(PadMenus, HighlightShowsWithThePadOverThePictureAndGoesWithAKey) {
  Headless_Set_Pad_Family(HOST_PAD_SHAPES);
  int phase = 0;
  uint32_t wait_until = 0;
  Frame first{}, second{}, after_key{}, after_a{};
  int outside = -1, inside = -1, title_whole_after_key = 0;
  std::string hint;
  PadState pad;
  Run([&](int) {
    if (Headless_Peek_Ticks() < wait_until) return;
    switch (phase) {
      case 0:  // the title, untouched: no highlight
        if (!Title_Settled()) return;
        EXPECT_EQ(Shown_Frame().w, 0);
        pad.y = 32767;  // d-pad down: only shows the highlight
        break;
      case 1:
        pad.y = 0;
        break;
      case 2:
        first = Shown_Frame();
        hint = Overlay_Hint_Text();
        Count_Changes(first, &outside, &inside);
        pad.y = 32767;
        break;
      case 3:
        pad.y = 0;
        break;
      case 4:
        second = Shown_Frame();
        Headless_Key(DIK_LSHIFT, 1);  // a key the title does nothing with
        break;
      case 5:
        Headless_Key(DIK_LSHIFT, 0);
        after_key = Shown_Frame();
        title_whole_after_key = On_Title();
        pad.face[0] = 1;  // A, while hidden: shows the highlight again, starts nothing
        break;
      case 6:
        pad.face[0] = 0;
        break;
      case 7:
        after_a = Shown_Frame();
        EXPECT_EQ(level, 0) << "no game yet";
        pad.start = 1;  // Start plays the highlighted skill
        break;
      case 8:
        pad.start = 0;
        if (level == 0) return;
        Headless_Request_Close();
        break;
      default:
        return;
    }
    Set_Pad(pad);
    ++phase;
    wait_until = Headless_Peek_Ticks() + kStepMs;
  });
  EXPECT_EQ(phase, 9);
  EXPECT_EQ(first.x, title.x + 34);
  EXPECT_EQ(first.y, title.y + 185);
  EXPECT_EQ(first.w, 322);
  EXPECT_EQ(first.h, 45);
  EXPECT_EQ(second.y, first.y + 46) << "down moves it one skill";
  EXPECT_EQ(outside, 0) << "the title is shown unchanged around and inside the highlight";
  // The frame's 322 x 45 - 316 x 39 pixels, but for the few where the title
  // already has the frame's colour.
  EXPECT_GT(inside, 2000);
  EXPECT_LE(inside, 322 * 45 - 316 * 39);
  EXPECT_EQ(hint, "Cross or Options: play  Circle: controls  L1 R1: mode  hold Share: quit");
  EXPECT_EQ(after_key.w, 0) << "a key hides it";
  EXPECT_TRUE(title_whole_after_key) << "and the title shows whole: nothing was drawn into it";
  EXPECT_EQ(after_a.y, second.y) << "the first press after a key only shows it";
  EXPECT_EQ(skilllevel, 1);
}

TEST_F(PadMenus, BackShortOrBOpensTheControlsAnyButtonClosesThemBackHeldQuits) {
  BITMAP_IMAGE_TYP about = {};
  ASSERT_TRUE(Load_Data_Image("about.bmp", &about, 0, 0));
  about.x = 512 - about.width / 2;
  about.y = 384 - about.height / 2;
  int phase = 0, openings = 0, mode_at_start = 0;
  uint32_t wait_until = 0;
  bool was_about = false;
  uint32_t back_down_at = 0;
  PadState pad;
  Run([&](int) {
    const bool on_about = Frame_Shows(about, false);
    if (on_about && !was_about) ++openings;
    was_about = on_about;
    if (Headless_Peek_Ticks() < wait_until) return;
    switch (phase) {
      case 0:
        if (!Title_Settled()) return;
        mode_at_start = width;
        pad.back = 1;  // a short press: the controls when let go
        break;
      case 1:
        pad.back = 0;
        break;
      case 2:
        if (!on_about) return;
        pad.left_shoulder = 1;  // any button closes them, and does nothing more
        break;
      case 3:
        pad.left_shoulder = 0;
        break;
      case 4:
        if (Shown_Frame().w == 0) return;  // the title, with the highlight over it
        pad.face[1] = 1;                   // B opens them too
        break;
      case 5:
        pad.face[1] = 0;
        break;
      case 6:
        if (!on_about) return;
        pad.face[3] = 1;
        break;
      case 7:
        pad.face[3] = 0;
        break;
      case 8:
        if (Shown_Frame().w == 0) return;
        pad.back = 1;  // held: quits
        back_down_at = Headless_Peek_Ticks();
        break;
      default:
        return;
    }
    Set_Pad(pad);
    ++phase;
    wait_until = Headless_Peek_Ticks() + kStepMs;
  });
  Destroy_Bitmap(&about);
  EXPECT_EQ(phase, 9);
  EXPECT_EQ(openings, 2);
  EXPECT_EQ(width, mode_at_start) << "the shoulder that closed the controls did not step the mode";
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(level, 0) << "no game was played";
  EXPECT_GE(ended_at - back_down_at, 1000u) << "Back quits once held a second";
  EXPECT_LT(ended_at - back_down_at, 1200u);
  // It ended as Esc does: a run that made no best leaves the scores file alone.
  EXPECT_FALSE(File_Exists(dir.path + "/hscores.dat"));
}

// The shoulders step through the five display modes, one per press, and stop
// at either end.
TEST_F(PadMenus, ShouldersStepThroughTheDisplayModes) {
  const int expected[] = {1280, 1600, 1600, 1280, 1024, 800, 640, 640};
  const bool right[] = {true, true, true, false, false, false, false, false};
  int phase = 0;
  uint32_t wait_until = 0;
  std::vector<int> widths;
  PadState pad;
  Run([&](int) {
    if (Headless_Peek_Ticks() < wait_until) return;
    if (phase == 0 && !Title_Settled()) return;
    const int step = phase / 2;
    if (phase % 2 == 1) {
      pad.left_shoulder = pad.right_shoulder = 0;
    } else {
      if (step > 0) widths.push_back(width);
      if (step == 8) {
        Headless_Request_Close();
        ++phase;
        return;
      }
      (right[step] ? pad.right_shoulder : pad.left_shoulder) = 1;
    }
    Set_Pad(pad);
    ++phase;
    wait_until = Headless_Peek_Ticks() + kStepMs;
  });
  EXPECT_EQ(widths, std::vector<int>(expected, expected + 8));
}

// In the pause, Back held a second quits the game as Esc does; Back held
// since before the pause, or a short press, does not. `step` runs at every
// event pump once the game (F2) has begun, numbered from 1.
TEST_F(PadMenus, PauseQuitsOnBackHeldThere) {
  int pumps = 0, paused_with_old_back = 0, paused_after_short_back = 0, banner_lines = 0;
  uint32_t back_down_at = 0;
  PadState pad;
  script.on_present = [&](int) {
    if (level == 0 && On_Title()) Headless_Key(DIK_F2, 1);
  };
  script.Install();
  struct Pumps {
    std::function<void()> step;
    static void Hook(int, void* self) { static_cast<Pumps*>(self)->step(); }
  } hook;
  hook.step = [&] {
    if (level == 0) return;
    Headless_Key(DIK_F2, 0);
    const int n = ++pumps;
    if (n > 20000) {
      runaway = true;
      Headless_Request_Close();
    }
    if (n == 10) pad.back = 1;  // held from the game
    if (n == 12) pad.start = 1;
    if (n == 14) pad.start = 0;
    if (n == 400) {
      paused_with_old_back = Overlay_Banner_Lines() > 0 && !quit;
      banner_lines = Overlay_Banner_Lines();
      pad.back = 0;
    }
    if (n == 410) pad.back = 1;  // a short press
    if (n == 414) pad.back = 0;
    if (n == 500) {
      paused_after_short_back = Overlay_Banner_Lines() > 0 && !quit;
      pad.back = 1;
      back_down_at = Headless_Peek_Ticks();
    }
    Set_Pad(pad);
  };
  Headless_Set_Pump_Hook(&Pumps::Hook, &hook);
  result = WinMain(nullptr, nullptr, nullptr, 0);
  ended_at = Headless_Peek_Ticks();
  Headless_Set_Pump_Hook(nullptr, nullptr);
  EXPECT_FALSE(runaway);
  EXPECT_TRUE(paused_with_old_back) << "Back held since before the pause does not quit";
  EXPECT_EQ(banner_lines, 5);
  EXPECT_TRUE(paused_after_short_back) << "a short Back does not quit";
  EXPECT_EQ(quit, 1);
  EXPECT_GE(ended_at - back_down_at, 1000u);
  EXPECT_LT(ended_at - back_down_at, 1300u);
}

// A program on the headless host with the pad opened, for the records and
// names alone (no title loop).
class PadRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    Headless_Set_Joystick(1, "pad");
    ASSERT_NO_FATAL_FAILURE(Open_Program_Window());
    ASSERT_EQ(DInput_Init(), 1);
    ASSERT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 1);
    joystick = 1;
  }
};

TEST_F(PadRecord, ButtonsAreNamedByThePadsFamily) {
  const struct {
    int family;
    const char *a, *b, *y, *start, *back, *shoulders;
  } cases[] = {{HOST_PAD_BY_POSITION, "Bottom", "Right", "Top", "Start", "Back", "Shoulders"},
               {HOST_PAD_LETTERS, "A", "B", "Y", "Start", "Back", "LB RB"},
               {HOST_PAD_SHAPES, "Cross", "Circle", "Triangle", "Options", "Share", "L1 R1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    Headless_Set_Pad_Family(c.family);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_STREQ(Pad_Name(PAD_A), c.a);
    EXPECT_STREQ(Pad_Name(PAD_B), c.b);
    EXPECT_STREQ(Pad_Name(PAD_Y), c.y);
    EXPECT_STREQ(Pad_Name(PAD_START), c.start);
    EXPECT_STREQ(Pad_Name(PAD_BACK), c.back);
    EXPECT_STREQ(Pad_Name(PAD_LEFT_SHOULDER), c.shoulders);
  }
}

// The game-over screen's way out, frame by frame: Space and Y as ever; A and
// Start only once seen up on the screen (A is also fire, often held as the
// last ship goes); nothing of it while the ship is lost with ships to spare.
TEST_F(PadRecord, GameOverLeavesOnAOrStartPressedOnIt) {
  struct Read {
    int lives, a, y, start, space, left;
  };
  const struct {
    const char* what;
    std::vector<Read> reads;
  } cases[] = {
      {"A held from the game",
       {{-1, 1, 0, 0, 0, 0}, {-1, 1, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0, 1}}},
      {"Start held from the game", {{-1, 0, 0, 1, 0, 0}, {-1, 0, 0, 0, 0, 0}, {-1, 0, 0, 1, 0, 1}}},
      {"A pressed on the screen", {{-1, 0, 0, 0, 0, 0}, {-1, 1, 0, 0, 0, 1}}},
      {"Y at once", {{-1, 1, 1, 0, 0, 1}}},
      {"Space at once", {{-1, 0, 0, 0, 1, 1}}},
      {"a ship to spare", {{0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0}}},
      // Armed on one game-over screen, the next one starts afresh.
      {"a new game", {{-1, 0, 0, 0, 0, 0}, {-1, 0, 1, 0, 0, 1}, {-1, 1, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game_Over_Begin();
    int frame = 0;
    for (const Read& r : c.reads) {
      lives = r.lives;
      std::memset(&joy_state, 0, sizeof joy_state);
      joy_state.rgbButtons[0] = r.a ? 0x80 : 0;
      joy_state.rgbButtons[3] = r.y ? 0x80 : 0;
      joy_state.rgbButtons[JOYSTICK_BUTTON_START] = r.start ? 0x80 : 0;
      keyboard_state[DIK_SPACE] = r.space ? 0x80 : 0;
      EXPECT_EQ(Game_Over_Left(), r.left) << "read " << frame;
      ++frame;
    }
  }
  keyboard_state[DIK_SPACE] = 0;
}

}  // namespace
}  // namespace shell
