// Keys through the SDL host: SDL key events reach the game's keyboard state
// under our scan codes, auto-repeat is no press, and Alt+Enter belongs to
// the host (full screen or a window), not to the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_devices.h"
#include "tests/sdl_host/sdl_host_fixture.h"

namespace {

using sdl_host_test::Keys_Down;
using sdl_host_test::Open_Window;
using sdl_host_test::Push_Key;
using sdl_host_test::Sdl_Window;

struct KeyCase {
  const char* name;
  SDL_Scancode sdl;
  int code;
};

// Every key the game reads, then a sample of the rest of the table.
const KeyCase kKeys[] = {
    {"escape", SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {"tab", SDL_SCANCODE_TAB, DIK_TAB},
    {"left_ctrl", SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {"space", SDL_SCANCODE_SPACE, DIK_SPACE},
    {"f1", SDL_SCANCODE_F1, DIK_F1},
    {"f2", SDL_SCANCODE_F2, DIK_F2},
    {"f3", SDL_SCANCODE_F3, DIK_F3},
    {"f4", SDL_SCANCODE_F4, DIK_F4},
    {"f5", SDL_SCANCODE_F5, DIK_F5},
    {"f6", SDL_SCANCODE_F6, DIK_F6},
    {"f7", SDL_SCANCODE_F7, DIK_F7},
    {"f8", SDL_SCANCODE_F8, DIK_F8},
    {"f9", SDL_SCANCODE_F9, DIK_F9},
    {"f10", SDL_SCANCODE_F10, DIK_F10},
    {"up", SDL_SCANCODE_UP, DIK_UP},
    {"down", SDL_SCANCODE_DOWN, DIK_DOWN},
    {"left", SDL_SCANCODE_LEFT, DIK_LEFT},
    {"right", SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {"insert", SDL_SCANCODE_INSERT, DIK_INSERT},
    {"a", SDL_SCANCODE_A, DIK_A},
    {"m", SDL_SCANCODE_M, DIK_M},
    {"z", SDL_SCANCODE_Z, DIK_Z},
    {"1", SDL_SCANCODE_1, DIK_1},
    {"0", SDL_SCANCODE_0, DIK_0},
    {"enter", SDL_SCANCODE_RETURN, DIK_RETURN},
    {"keypad_enter", SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {"right_ctrl", SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {"left_shift", SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {"delete", SDL_SCANCODE_DELETE, DIK_DELETE},
    {"f12", SDL_SCANCODE_F12, DIK_F12},
    {"iso_hash", SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
};

void Open_Keyboard() {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  ASSERT_EQ(DI_Init_Keyboard(), 1);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  ASSERT_EQ(Keys_Down(), 0);
}

TEST(SdlKeyboardTest, EachKeyReadsUnderItsScanCode) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  for (const KeyCase& k : kKeys) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(Push_Key(k.sdl, 1));
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(keyboard_state[k.code], 0x80);
    EXPECT_EQ(Keys_Down(), 1);
    ASSERT_NO_FATAL_FAILURE(Push_Key(k.sdl, 0));
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(Keys_Down(), 0);
  }
}

// Thrust, turn and fire at once, let go one by one.
TEST(SdlKeyboardTest, KeysHeldTogetherAreReleasedOneByOne) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_UP, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LEFT, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LCTRL, 1, KMOD_LCTRL));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_UP], 0x80);
  EXPECT_EQ(keyboard_state[DIK_LEFT], 0x80);
  EXPECT_EQ(keyboard_state[DIK_LCONTROL], 0x80);
  EXPECT_EQ(Keys_Down(), 3);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LEFT, 0, KMOD_LCTRL));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_LEFT], 0);
  EXPECT_EQ(Keys_Down(), 2);
}

// A tap shorter than a frame still reads as a press once.
TEST(SdlKeyboardTest, TapBetweenTwoReadsIsSeenOnce) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_SPACE, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_SPACE, 0));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_SPACE], 0x80);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_SPACE], 0);
}

// Auto-repeat is no new press: a repeat arriving after the release (events
// queued in that order) leaves the key up, and a repeat alone presses nothing.
TEST(SdlKeyboardTest, RepeatsAreIgnored) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F2, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  ASSERT_EQ(keyboard_state[DIK_F2], 0x80);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F2, 0));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F2, 1, KMOD_NONE, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_F2], 0);

  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_SPACE, 1, KMOD_NONE, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(Keys_Down(), 0);
}

// Alt+Enter (either Enter) and F11 switch between full screen and a window
// and are never the game's keys; Enter without Alt is.
TEST(SdlKeyboardTest, AltEnterAndF11ToggleFullScreenAndAreNotPassedOn) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  SDL_Window* window = Sdl_Window();
  ASSERT_NE(window, nullptr);
  const Uint32 full = SDL_WINDOW_FULLSCREEN_DESKTOP;
  ASSERT_EQ(SDL_GetWindowFlags(window) & full, full);

  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LALT, 1, KMOD_LALT));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 1, KMOD_LALT));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_RETURN], 0);
  EXPECT_EQ(keyboard_state[DIK_LMENU], 0x80);  // Alt itself is an ordinary key
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, 0u);

  // Held Alt+Enter repeats: no further toggles, still no Enter.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 1, KMOD_LALT, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 1, KMOD_LALT, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_RETURN], 0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, 0u);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 0, KMOD_LALT));

  // Right Alt with the keypad's Enter goes back to full screen.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LALT, 0));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_KP_ENTER, 1, KMOD_RALT));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_NUMPADENTER], 0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, full);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_KP_ENTER, 0, KMOD_RALT));

  // Enter with Ctrl or Shift held is the game's.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 1, KMOD_LCTRL | KMOD_SHIFT));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_RETURN], 0x80);
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, full);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 0, KMOD_LCTRL | KMOD_SHIFT));

  // F11 switches too, alone, and is never the game's F11; a held one repeats
  // no switch.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 1, KMOD_NONE, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_F11], 0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, 0u);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 0));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_F11], 0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, full);
}

}  // namespace
