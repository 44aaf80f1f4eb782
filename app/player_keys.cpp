// The keys every screen obeys besides its own (volume, mute, screenshot),
// a gamepad plugged in after start-up, the gamepad as the menus read it
// (what went down, what is held, what its buttons are called), and the
// gamepad's rumble.
#include <cstdio>
#include <cstring>

#include "app/options.h"
#include "app/settings.h"
#include "engine/display/frame_clock.h"
#include "engine/input/input_devices.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/screenshot.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

enum { NOTICE_MS = 1500, PAD_LOOK_PASSES = 60 };

enum { KEY_DOWN, KEY_UP, KEY_MUTE, KEY_SHOT, KEY_COUNT };
// Each action and the keys that do it.
const int kKeys[KEY_COUNT][2] = {
    {DIK_MINUS, DIK_SUBTRACT},
    {DIK_EQUALS, DIK_ADD},
    {DIK_M, DIK_M},
    {DIK_F12, DIK_F12},
};
int was_down[KEY_COUNT];
int passes;
unsigned char keys_before[256];  // the keyboard at the last call, for "a key went down"

int pad_down[PAD_INPUTS], pad_pressed[PAD_INPUTS];
uint32_t pad_down_since[PAD_INPUTS];
int pad_looked;  // a button held as the program starts acts only once let go

// The menus' inputs in the joystick state as last read.
void Look_At_Pad() {
  static const int kButtons[PAD_UP] = {0,
                                       1,
                                       2,
                                       3,
                                       JOYSTICK_BUTTON_START,
                                       JOYSTICK_BUTTON_BACK,
                                       JOYSTICK_BUTTON_LEFT_SHOULDER,
                                       JOYSTICK_BUTTON_RIGHT_SHOULDER};
  int now[PAD_INPUTS] = {};
  if (joystick == 1) {
    for (int i = 0; i < PAD_UP; ++i) now[i] = joy_state.rgbButtons[kButtons[i]] != 0;
    now[PAD_UP] = joy_state.lY < 0;  // the stick or the d-pad
    now[PAD_DOWN] = joy_state.lY > 0;
  }
  const uint32_t tick = Get_Clock();
  for (int i = 0; i < PAD_INPUTS; ++i) {
    pad_pressed[i] = now[i] && !pad_down[i] && pad_looked;
    if (pad_pressed[i]) {
      pad_down_since[i] = tick;
      pad_in_use = 1;
    }
    pad_down[i] = now[i];
  }
  pad_looked = 1;
}

// A key that went down since the last call hands the menus back to the keyboard.
void Look_At_Keys() {
  for (int code = 0; code < 256; ++code) {
    if (keyboard_state[code] && !keys_before[code]) pad_in_use = 0;
    keys_before[code] = keyboard_state[code];
  }
}

// Nonzero when the action's key went down since the last pass.
int Pressed(int action) {
  const int down = keyboard_state[kKeys[action][0]] || keyboard_state[kKeys[action][1]];
  const int pressed = down && !was_down[action];
  was_down[action] = down;
  return pressed;
}

void Apply_Volume() {
  Sound_Set_Master_Level(settings_now.mute ? 0 : settings_now.volume);
  char text[64];
  if (settings_now.mute) {
    std::snprintf(text, sizeof text, "Sound off (M turns it on)");
  } else {
    char bar[SOUND_MASTER_LEVELS + 1];
    for (int i = 0; i < SOUND_MASTER_LEVELS; ++i) bar[i] = i < settings_now.volume ? '#' : '-';
    bar[SOUND_MASTER_LEVELS] = 0;
    std::snprintf(text, sizeof text, "Volume %2d [%s]", settings_now.volume, bar);
  }
  Overlay_Show_Notice(text, NOTICE_MS);
}

void Take_Screenshot() {
  char path[4096];
  char text[OVERLAY_LINE_CHARS + 1];
  if (Screenshot_Save(path, sizeof path) == 0) {
    const char* name = std::strrchr(path, '/');
    std::snprintf(text, sizeof text, "Screenshot %.60s", name ? name + 1 : path);
    std::printf("vortrel: screenshot saved to %s\n", path);
    std::fflush(stdout);
  } else {
    std::snprintf(text, sizeof text, "Screenshot failed");
    std::fprintf(stderr, "vortrel: the screenshot could not be written to the pictures folder\n");
  }
  Overlay_Show_Notice(text, NOTICE_MS * 2);
}

int Count_Joystick(const DEVICE_INSTANCE*, void* count) {
  ++*static_cast<int*>(count);
  return DIENUM_STOP;
}

// A gamepad that arrives when the game has none: the first look that finds
// one opens it, as start-up would have.
void Look_For_Joystick() {
  if (joystick == 1 || !lpdi || ++passes < PAD_LOOK_PASSES) return;
  passes = 0;
  int count = 0;
  Input_Enum_Devices(lpdi, DIDEVTYPE_JOYSTICK, Count_Joystick, &count, DIEDFL_ATTACHEDONLY);
  if (count > 0) joystick = DI_Init_Joystick(-1, 1, -1, 1) ? 1 : 0;
}

// The game reads each action at its default key: the keys the settings name
// for it are shown there (recordings keep what the game read, so they play
// back the same whatever the keys).
static_assert(static_cast<int>(SETTINGS_ACTION_KEYS) == static_cast<int>(INPUT_BINDING_KEYS),
              "an action's keys are one binding");
void Apply_Key_Bindings() {
  for (int a = 0; a < SETTINGS_ACTIONS; ++a)
    Input_Bind_Key(settings_action_keys[a], settings_now.keys[a][0] ? settings_now.keys[a] : nullptr);
}

}  // namespace

int pad_in_use;

void Pad_Read() {
  if (joystick == 1) DI_Read_Joystick();
}

int Pad_Down(int input) {
  return input >= 0 && input < PAD_INPUTS && pad_down[input];
}

int Pad_Pressed(int input) {
  return input >= 0 && input < PAD_INPUTS && pad_pressed[input];
}

int Pad_Any_Pressed() {
  for (int i = 0; i < PAD_INPUTS; ++i)
    if (pad_pressed[i]) return 1;
  return 0;
}

uint32_t Pad_Held_Ms(int input) {
  return Pad_Down(input) ? Get_Clock() - pad_down_since[input] : 0;
}

const char* Pad_Name(int input) {
  // A, B, X, Y, Start, Back, both shoulders.
  static const char* const kNames[3][7] = {
      {"Bottom", "Right", "Left", "Top", "Start", "Back", "Shoulders"},
      {"A", "B", "X", "Y", "Start", "Back", "LB RB"},
      {"Cross", "Circle", "Square", "Triangle", "Options", "Share", "L1 R1"},
  };
  const int family = joylabels == JOYSTICK_LABELS_LETTERS ? 1 : joylabels == JOYSTICK_LABELS_SHAPES ? 2 : 0;
  return input >= 0 && input < 7 ? kNames[family][input] : "";
}

void Player_Keys() {
  Apply_Key_Bindings();
  // Evaluated apart, so each key's last state is kept.
  const int down = Pressed(KEY_DOWN), up = Pressed(KEY_UP), mute = Pressed(KEY_MUTE),
            shot = Pressed(KEY_SHOT);
  if (down || up) {
    settings_now.volume += up - down;
    if (settings_now.volume < 0) settings_now.volume = 0;
    if (settings_now.volume > SOUND_MASTER_LEVELS) settings_now.volume = SOUND_MASTER_LEVELS;
    settings_now.mute = 0;  // a volume key is heard
    Apply_Volume();
  } else if (mute) {
    settings_now.mute = !settings_now.mute;
    Apply_Volume();
  }
  if (shot) Take_Screenshot();
  Look_At_Keys();
  Look_At_Pad();
  // Only a game pauses when the player was away (it asks before this call).
  Win_Was_Away();
  Look_For_Joystick();
  Options_Save_Changes();
}

void Rumble_For_Damage(int dmg) {
  if (!settings_now.rumble || joystick != 1 || dmg <= 0) return;
  // A hit that takes a quarter of the reserve, or loses the ship, is the hardest.
  double share = MAX_ENERGY > 0 ? 4.0 * dmg / MAX_ENERGY : 1.0;
  if (energy < 0 || share > 1.0) share = 1.0;
  const int strength = static_cast<int>(16000 + share * (65535 - 16000));
  const int ms = static_cast<int>(120 + share * 380);
  DI_Rumble_Joystick(strength, ms);
}

const char* Action_Keys_Text(int action) {
  if (action < 0 || action >= SETTINGS_ACTIONS || !settings_now.keys[action][0]) return nullptr;
  static char text[SETTINGS_ACTION_KEYS * 20];
  text[0] = 0;
  for (int k = 0; k < SETTINGS_ACTION_KEYS && settings_now.keys[action][k]; ++k) {
    const char* name = Input_Key_Name(settings_now.keys[action][k]);
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s", k ? ", " : "",
                  name ? name : "?");
  }
  return text;
}

const char* Pad_Action_Text(int pad_action) {
  if (pad_action < 0 || pad_action >= SETTINGS_PAD_ACTIONS || !settings_now.pad[pad_action][0])
    return nullptr;
  static char text[SETTINGS_PAD_BUTTONS * 8];
  text[0] = 0;
  for (int b = 0; b < SETTINGS_PAD_BUTTONS && settings_now.pad[pad_action][b]; ++b)
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s%s", b ? ", " : "",
                  Settings_Pad_Button_Name(settings_now.pad[pad_action][b]));
  return text;
}

int Fire_Toggled() {
  return settings_now.fire_toggle;
}
