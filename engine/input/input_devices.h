// Polled keyboard, joystick and mouse, read into state records once per pass.
#pragma once

#include "platform/input.h"

extern INPUT_SYSTEM* lpdi;
extern INPUT_DEVICE* lpdikey;
extern INPUT_DEVICE* lpdimouse;
extern INPUT_DEVICE* lpdijoy;
extern INPUT_DEVICE* lpdijoy2;
extern int joystick_found;
extern DEVICE_GUID joystickGUID;
extern char joyname[80];
extern unsigned char keyboard_state[256];  // 0x80 while down
extern MOUSE_STATE mouse_state;
extern JOYSTICK_STATE joy_state;

int DInput_Init();
void DInput_Shutdown();
int DI_Init_Keyboard();
int DI_Init_Mouse();
int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y);
int DI_Enum_Joysticks(const DEVICE_INSTANCE* lpddi, void* guid_ptr);
// After the platform took the keyboard away (focus lost) the state is
// cleared and the device acquired again, so it works once focus is back.
int DI_Read_Keyboard();
int DI_Read_Mouse();
int DI_Read_Joystick();
void DI_Release_Keyboard();
void DI_Release_Mouse();
void DI_Release_Joystick();
