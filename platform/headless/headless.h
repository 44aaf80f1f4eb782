// The test controls of the null host (platform/headless/): what tests, the
// benchmarks and the fuzzers call, from their own thread, to script what a
// player and a window system would do (keys, pad, focus, the screen, the
// clock) and to read back what the host was given (pictures, rumble, the
// title, the mixed sound). The null host itself (headless_host.cpp) only
// keeps the picture, runs the virtual clock and delivers what is scripted.
#pragma once

#include <cstdint>

#include "platform/display.h"

// Back to the state of a fresh process: desktop 1024 x 768, clock at 0,
// focus, no joystick, no keys, no hook, nothing presented, audio available.
// Called by every fixture's set-up.
void Headless_Reset();
// The screen's size; the desktop mode follows from it as on a real screen
// (Display_Desktop_Mode_For_Screen).
void Headless_Set_Desktop(int width, int height);
// The desktop mode itself, the screen's rule skipped, until the next reset
// or Headless_Set_Desktop: for platform tests that want a mode smaller than
// any screen gives.
void Headless_Set_Desktop_Mode(int width, int height);

// The virtual clock: every Host_Ticks read advances it by 1 ms, a vertical
// blank by 16 ms, a sleep by its length.
void Headless_Set_Ticks(uint32_t ticks);
uint32_t Headless_Peek_Ticks();  // without advancing
uint64_t Headless_Slept_Ms();    // total of all sleeps since the reset
// The display's refresh rate that Host_Display_Mode reports (0 after a reset:
// none). With a rate, a vertical blank advances the clock to the next refresh
// boundary of that rate (boundary k at k * 1000 / hz ms, rounded up) in
// place of 16 ms.
void Headless_Set_Refresh_Rate(int hz);

// Input. Keys change at once (Platform_On_Key, as a pump would deliver them);
// focus, minimising and closing behave like the window system's events and
// are delivered at the next pump, in order (up to 64 pending).
void Headless_Key(int scan_code, int down);
void Headless_Release_All_Keys();  // every scan code up
void Headless_Set_Focus(int focused);
void Headless_Set_Minimized(int minimized);
void Headless_Request_Close();  // the player's close button
// Plugs a pad in as joystick 0 (present nonzero) under `name`, or pulls it
// out; its state stays as set.
void Headless_Set_Joystick(int present, const char* name);
// The pad's stick (-32768..32767) and face buttons A, B, X, Y (null: none down).
void Headless_Set_Joystick_State(int32_t x, int32_t y, const uint8_t buttons[4]);
void Headless_Set_Start_Button(int down);  // the gamepad's Start
// The gamepad's Back, shoulders and d-pad bits (HOST_DPAD_* of platform/host.h;
// the d-pad is also to be given as x, y), and how its face buttons are
// labelled (HOST_PAD_*, by position after a reset).
void Headless_Set_Pad_Buttons(int back, int left_shoulder, int right_shoulder, int dpad);
void Headless_Set_Pad_Family(int family);

// The window state as Host_Get_Window_State reports it (full screen, 0 x 0
// until set): stands in for the player's Alt+Enter and resizing.
void Headless_Set_Window_State(int full_screen, int window_width, int window_height);

// Rumble requests made since the reset, oldest first (the last 64 kept).
struct HEADLESS_RUMBLE {
  int index, strength;
  uint32_t duration_ms;
};
int Headless_Rumble_Count();             // all requests, also those no longer kept
HEADLESS_RUMBLE Headless_Rumble(int i);  // i-th of the kept ones, 0 = oldest kept

// Called by the null host at every frame shown, with the number of them so
// far (1 for the first): every picture handed over, and every wait for the
// display's refresh (where a still screen, which hands nothing over, looks
// for input); tests script input from it. Null removes the hook.
typedef void (*HEADLESS_PRESENT_HOOK)(int present_count, void* context);
void Headless_Set_Present_Hook(HEADLESS_PRESENT_HOOK hook, void* context);
// Called by the null host at every event pump (before the pending events are
// delivered), with the number of pumps so far. Null removes the hook.
typedef void (*HEADLESS_PUMP_HOOK)(int pump_count, void* context);
void Headless_Set_Pump_Hook(HEADLESS_PUMP_HOOK hook, void* context);

// The last picture handed over (what the screen shows; all null and 0 before
// the first), its palette, the number of frames shown (pictures and refresh
// waits, as for the hook) and of pictures handed over.
struct HEADLESS_FRAME {
  const uint8_t* pixels;
  int width, height, pitch;
  const PALETTE_ENTRY* palette;  // 256 entries
};
HEADLESS_FRAME Headless_Last_Frame();
int Headless_Present_Count();
int Headless_Picture_Count();
const char* Headless_Window_Title();  // null until a window was opened

// Audio: 1 makes Host_Audio_Start succeed (the default), 0 makes it report
// no device. Headless_Pull_Audio runs the mixer (under the audio guard, as a
// device's thread would) for `frames` stereo frames at HEADLESS_AUDIO_RATE.
enum { HEADLESS_AUDIO_RATE = 44100 };
void Headless_Set_Audio_Available(int available);
void Headless_Pull_Audio(int16_t* out, int frames);
// Audio available again; called by Headless_Reset.
void Headless_Audio_Reset();
