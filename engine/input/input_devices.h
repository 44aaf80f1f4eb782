// Polled keyboard, joystick and mouse, read into state records once per pass.
#pragma once

#include "platform/input.h"

extern INPUT_SYSTEM* lpdi;                 // the input system; null before DInput_Init
extern INPUT_DEVICE* lpdikey;              // the keyboard, or null
extern INPUT_DEVICE* lpdimouse;            // the mouse, or null (the game opens none)
extern INPUT_DEVICE* lpdijoy;              // the joystick as first made; released once lpdijoy2 is taken
extern INPUT_DEVICE* lpdijoy2;             // the joystick that is polled and read
extern int joystick_found;                 // 1 once DI_Init_Joystick succeeded
extern DEVICE_GUID joystickGUID;           // the first attached joystick; all zero when none
extern char joyname[80];                   // its product name, cut to 79 characters
extern unsigned char keyboard_state[256];  // 0x80 while down
extern MOUSE_STATE mouse_state;            // the last mouse read
extern JOYSTICK_STATE joy_state;           // the last joystick read: lX, lY in the range set, rgbButtons
extern int joylabels;                      // JOYSTICK_LABELS_* of the joystick at its last read

// Called once by start-up (after the window): makes the input system. 1; 0
// when refused.
int DInput_Init();
// Releases the input system (not the devices); lpdi keeps its old value.
void DInput_Shutdown();
// Makes the keyboard, foreground and non-exclusive, and acquires it. 1; 0 at
// the first refused step (lpdikey may then be set but not acquired).
// Called by Game_Init once, after DInput_Init.
int DI_Init_Keyboard();
// Makes the mouse, background and non-exclusive, and acquires it. 1; 0 at the
// first refused step. The game does not use it.
int DI_Init_Mouse();
// Opens the first attached joystick (its name into joyname), with its X and Y
// axes reported in min_x..max_x and min_y..max_y (start-up asks -1..1). 1 and
// joystick_found set; 0 when none is attached or a step is refused.
// Called by Game_Init once, and by the shell's gamepad reading (app/player_keys)
// when a pad is plugged in later.
int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y);
// The enumeration callback of DI_Init_Joystick: stores the device's GUID into
// *guid_ptr and its name into joyname. Always DIENUM_STOP (the first one wins).
int DI_Enum_Joysticks(const DEVICE_INSTANCE* lpddi, void* guid_ptr);
// Reads the 256 key bytes into keyboard_state (0x80 while down). 1 when read;
// 0 with every key cleared when there is no keyboard or it cannot be read.
// After the platform took the keyboard away (focus lost) the state is
// cleared and the device acquired again, so it works once focus is back.
// Called once per pass by the frame loop (its input read), the title loop, the
// about screen and the pause.
int DI_Read_Keyboard();
// Reads mouse_state. 1; 0 when unread (cleared when there is no mouse).
int DI_Read_Mouse();
// Polls and reads joy_state. 1; 0 without a joystick (joy_state untouched)
// or when the read is refused, as by an unplugged stick (joy_state cleared:
// centred, no button down).
// Called after DI_Read_Keyboard by the frame loop and the pause while a joystick
// is open, and by the shell's gamepad reading.
int DI_Read_Joystick();
// Shakes the joystick at `strength` (0..65535) for `ms` milliseconds; 0
// without a joystick, else 1. Not after DI_Release_Joystick.
// Called by the shell's rumble (app/player_keys) when the ship takes damage.
int DI_Rumble_Joystick(int strength, int ms);
// Unacquire and release each device, when it was made; the pointers keep
// their old values. WinMain releases the joystick at the end.
void DI_Release_Keyboard();
void DI_Release_Mouse();     // as DI_Release_Keyboard, for the mouse
void DI_Release_Joystick();  // as DI_Release_Keyboard, for the joystick
