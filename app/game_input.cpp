// What the game reads in flight, made from what the devices showed: each
// gamepad action's buttons in the place of its default button, and fire held
// for the player while it is toggled on. Done after each of the frame loop's
// reads and before the recording keeps what the game sees, so a recorded
// game plays back the same whatever these settings.
#include <cstring>

#include "app/options.h"
#include "engine/input/input_devices.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/overlay.h"

namespace {

enum { NOTICE_MS = 1500 };

int fire_was_down;  // fire as pressed at the last read, before the toggle
int fire_held;      // fire toggled on

void Map_Pad_Buttons() {
  uint8_t pressed[8];
  std::memcpy(pressed, joy_state.rgbButtons, sizeof pressed);
  for (int a = 0; a < SETTINGS_PAD_ACTIONS; ++a) {
    const uint8_t* buttons = settings_now.pad[a];
    if (!buttons[0]) continue;  // its default button, as itself
    int down = 0;
    for (int b = 0; b < SETTINGS_PAD_BUTTONS && buttons[b]; ++b) down |= pressed[buttons[b] - 1] != 0;
    joy_state.rgbButtons[settings_pad_defaults[a] - 1] = down ? 0x80 : 0;
  }
}

void Toggle_Fire() {
  // The game over: nothing to fire at, and A leaves the screen.
  if (lives == -1) {
    fire_held = 0;
    return;
  }
  const int down = keyboard_state[DIK_LCONTROL] || joy_state.rgbButtons[0];
  if (down && !fire_was_down) {
    fire_held = !fire_held;
    Overlay_Show_Notice(fire_held ? "Firing (press fire again to stop)" : "Fire stopped", NOTICE_MS);
  }
  fire_was_down = down;
  keyboard_state[DIK_LCONTROL] = fire_held ? 0x80 : 0;
  joy_state.rgbButtons[0] = 0;
}

}  // namespace

void Game_Input_Begin() {
  fire_held = 0;
  fire_was_down = 1;  // a key or button held as the game starts (A starts it) toggles nothing
}

void Game_Input_Assists() {
  Map_Pad_Buttons();
  if (settings_now.fire_toggle) Toggle_Fire();
}
