// The pause: the frame loop's first step. While paused the game's state is
// left alone (no movement, timers, recharge, effects or random numbers); the
// screen keeps the last frame with the banner over it, a still screen: each
// pass waits for the display's refresh, where the host sleeps until input
// comes (or a tenth of a second passes) while nothing new is shown, and reads
// only the keys (and gamepad buttons) that resume, quit or are every screen's.
#include <cstdio>

#include "app/shell.h"
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "game/frame_steps.h"
#include "game/state.h"
#include "platform/overlay.h"
#include "platform/window.h"

namespace {

constexpr int kPauseAction = 8;  // the last of the settings' actions

// P, Pause or the gamepad's Start, each acting when it goes down.
int key_was_down = 1;  // so a key held when the first game starts does not pause it

int Pause_Key_Pressed() {
  const int down = keyboard_state[DIK_P] || keyboard_state[DIK_PAUSE] ||
                   (joystick == 1 && joy_state.rgbButtons[JOYSTICK_BUTTON_START]);
  const int pressed = down && !key_was_down;
  key_was_down = down;
  return pressed;
}

// Back held this long quits, as Esc does; a short press does nothing.
constexpr uint32_t kQuitHoldMs = 1000;

// Returns 1 when the game is to end (Esc, Back held, or the window closed).
int Paused() {
  // The keys the settings bind to pause take P's place: P itself no longer pauses then.
  const char* pause_keys = Action_Keys_Text(kPauseAction);
  char resume[OVERLAY_LINE_CHARS + 1];
  char leave[OVERLAY_LINE_CHARS + 1] = "Esc: quit the game";
  std::snprintf(resume, sizeof resume, "%s, Pause or %s: play on", pause_keys ? pause_keys : "P",
                joystick == 1 ? Pad_Name(PAD_START) : "Start");
  if (joystick == 1)  // the pad's own names for its buttons
    std::snprintf(leave, sizeof leave, "Esc, or %s held: quit the game", Pad_Name(PAD_BACK));
  const char* const banner[] = {"PAUSED", "", resume, leave, "- = volume   M mute   F12 screenshot"};
  // The engine's loop stops; it starts again on the way out if it was playing.
  if (thrustsoundplaying) Stop_Sound(rev_id);
  Overlay_Set_Banner(banner, sizeof banner / sizeof banner[0]);
  int end_game = 0;
  int back_pressed = 0;  // Back went down while paused (held from the game, it does not count)
  MSG msg;
  for (;;) {
    DD_Wait_For_Vsync();
    if (Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        end_game = 1;
        break;
      }
      Win_Translate_Message(&msg);
      Win_Dispatch_Message(&msg);
    }
    DI_Read_Keyboard();
    if (joystick == 1) DI_Read_Joystick();
    Player_Keys();
    if (Pad_Pressed(PAD_BACK)) back_pressed = 1;
    if (keyboard_state[DIK_ESCAPE] || (back_pressed && Pad_Held_Ms(PAD_BACK) >= kQuitHoldMs)) {
      end_game = 1;
      break;
    }
    if (Pause_Key_Pressed()) break;
    Overlay_Refresh();  // a notice that ran out goes
  }
  Overlay_Set_Banner(nullptr, 0);
  if (!end_game && thrustsoundplaying) Play_Sound(rev_id, DSBPLAY_LOOPING, 0, 0, 0);
  return end_game;
}

}  // namespace

int Pause_Frame_Step() {
  const int away = Win_Was_Away();
  const int asked = Pause_Key_Pressed();
  Player_Keys();
  // The game-over screen runs on by itself; it does not pause.
  if (lives == -1 || !(asked || away)) return 0;
  return Paused();
}
