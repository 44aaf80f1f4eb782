// Keys through the SDL host: SDL key events reach the game's keyboard state
// under our scan codes, auto-repeat is no press, and Alt+Enter belongs to
// the host (full screen or a window), not to the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/input_devices.h"
#include "tests/sdl_host/sdl_host_fixture.h"

namespace {

using sdl_host_test::Keys_Down;
using sdl_host_test::Open_Window;
using sdl_host_test::Push;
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

// A key of another layout: SDL's key code as that layout gives it, and the
// text SDL queues behind the press (none when `text` is null).
void Push_Layout_Key(SDL_Scancode scancode, SDL_Keycode sym, const char* text, int down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(Sdl_Window());
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  ASSERT_NO_FATAL_FAILURE(Push(event));
  if (!down || !text) return;
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  typed.text.windowID = event.key.windowID;
  std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
  ASSERT_NO_FATAL_FAILURE(Push(typed));
}

// The volume, mute and pause keys go by what the layout prints on them: by
// SDL's key code, else by the text the press typed (SDL keeps digits as the
// French number row's key codes and gives the unshifted key code for
// Shift+0); a key at such a key's US place that prints something else does
// nothing, and the keypad stays by place.
TEST(SdlKeyboardTest, LabelKeysActByTheLayoutsCharacter) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  const struct {
    const char* name;
    SDL_Scancode sdl;
    SDL_Keycode sym;
    const char* text;
    int code;  // 0: no key at all
  } cases[] = {
      {"fr M at the US ; place", SDL_SCANCODE_SEMICOLON, SDLK_m, "m", DIK_M},
      {"fr , at the US M place", SDL_SCANCODE_M, SDLK_COMMA, ",", 0},
      {"fr - on the 6 key", SDL_SCANCODE_6, SDLK_6, "-", DIK_MINUS},
      {"de - at the US / place", SDL_SCANCODE_SLASH, SDLK_MINUS, "-", DIK_MINUS},
      {"de = as Shift+0", SDL_SCANCODE_0, SDLK_0, "=", DIK_EQUALS},
      {"de + at the US ] place", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, "+", DIK_EQUALS},
      {"de sharp s at the US - place", SDL_SCANCODE_MINUS, 0xDF, "\xc3\x9f", 0},
      {"us P, no text", SDL_SCANCODE_P, SDLK_p, nullptr, DIK_P},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-", DIK_SUBTRACT},
      {"a digit stays a digit", SDL_SCANCODE_6, SDLK_6, "6", DIK_6},
      {"an arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr, DIK_LEFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Push_Layout_Key(c.sdl, c.sym, c.text, 1));
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(Keys_Down(), c.code ? 1 : 0);
    if (c.code) {
      EXPECT_EQ(keyboard_state[c.code], 0x80);
    }
    // Let go with Shift already up (the key code is the plain one again).
    ASSERT_NO_FATAL_FAILURE(Push_Layout_Key(c.sdl, c.sym, nullptr, 0));
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(Keys_Down(), 0);
  }
}

// The text of one key is never another's: an arrow pressed just before a
// typed '-' stays the arrow, and the '-' key is still read as itself.
TEST(SdlKeyboardTest, TextBelongsOnlyToThePressRightBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_NO_FATAL_FAILURE(Push_Layout_Key(SDL_SCANCODE_UP, SDLK_UP, nullptr, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Layout_Key(SDL_SCANCODE_6, SDLK_6, "-", 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_UP], 0x80);
  EXPECT_EQ(keyboard_state[DIK_MINUS], 0x80);
  EXPECT_EQ(Keys_Down(), 2);
}

}  // namespace
