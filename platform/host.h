// The host: the few functions that make the platform real. platform/sdl/
// puts them on a window, a screen, an audio device, a keyboard and a gamepad;
// platform/headless/ keeps them in memory for tests. Only platform/ calls
// these; the engine and the game never see them.
#pragma once

#include <cstdint>

struct PALETTE_ENTRY;

// ---- Window and picture -------------------------------------------------
// Called once by Win_Create_Window: opens the window (full screen on the
// desktop, titled `title`). Nonzero on success.
int Host_Open_Window(const char* title);
// The desktop size that the platform offers as a display mode (the SDL and
// test hosts: Display_Desktop_Mode_For_Screen of the screen). 0 when there is
// no screen to ask, and then 1024 x 768 stands in; else 1.
int Host_Desktop_Size(int* width, int* height);
// Called when a display mode is set: pictures presented from now on are
// width x height.
void Host_Set_Mode(int width, int height);
// Shows an 8-bit picture through the palette (256 entries). Called after a
// flip, after an unlock, fill or text on the visible surface, and after any
// change of the visible palette, whenever that leaves a picture other than
// the one this host was last given; never while the picture stays as it is.
// A host redraws its last picture on exposure by itself.
void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette);
void Host_Show_Cursor(int show);
// Full screen on the desktop (nonzero), or a window of window_width x
// window_height (0 x 0: fitted to the display mode). Called before the window
// opens, it sets how the window opens.
void Host_Set_Window_State(int full_screen, int window_width, int window_height);
// The window as it is now: full screen or not, and its size as a window
// (kept while in full screen; 0 x 0 while it is fitted to the mode).
void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height);

// ---- Events ---------------------------------------------------------------
// Delivers pending host events through the Platform_On_* calls below.
void Host_Pump_Events();

// Defined by platform/, called by the host from Host_Pump_Events.
void Platform_On_Key(int scan_code, int down);  // scan codes of platform/input.h
void Platform_On_Focus(int focused);            // keyboard taken away while 0
void Platform_On_Minimized(int minimized);
void Platform_On_Close();  // the player closed the window
// The host no longer holds the picture it was last given (its window's
// pixels were made anew at another size): the visible surface is presented
// again, now or at the end of the drawing under way.
void Platform_On_Picture_Lost();
// The display is going or gone (the window system's server ended, the web
// page is being left): runs the game's keeping function (Win_At_Display_Lost).
// A desktop host then ends the process itself, calling nothing more on the
// display; a page may come back and play on.
void Platform_On_Display_Lost();

// ---- Time -----------------------------------------------------------------
uint32_t Host_Ticks();  // milliseconds, rising, wrapping
// Gives the processor away until Host_Ticks() reads `tick` (taken as up to
// 2^31 ms ahead; one reached or passed only yields a moment). Every wait of
// the game comes here, so a host that must hand control back to an event
// loop of its own can do it in this call. A host may wake early (its timer
// is coarser, an event came); the caller then sleeps again until the tick.
void Host_Sleep_Until_Tick(uint32_t tick);
// Until the next display refresh. On a still screen (no picture presented
// since the last wait) a host may sleep longer, until an event comes (at
// most a tenth of a second): the loop's pass after it sees the input.
void Host_Wait_Vertical_Blank();

// ---- Joystick -------------------------------------------------------------
// How a pad's face buttons are labelled, so prompts can name them.
enum { HOST_PAD_BY_POSITION = 0, HOST_PAD_LETTERS = 1, HOST_PAD_SHAPES = 2 };
enum { HOST_DPAD_UP = 1, HOST_DPAD_DOWN = 2, HOST_DPAD_LEFT = 4, HOST_DPAD_RIGHT = 8 };
struct HOST_JOYSTICK_STATE {
  int32_t x, y;          // -32768..32767, centre 0
  uint8_t buttons[4];    // nonzero while down: A, B, X, Y (bottom, right, left, top)
  uint8_t start;         // the Start (menu) button of a gamepad; 0 on other joysticks
  uint8_t back;          // the Back (select, view) button of a gamepad; 0 on others
  uint8_t shoulders[2];  // left, right shoulder button of a gamepad; 0 on others
  uint8_t dpad;          // HOST_DPAD_* bits of the d-pad (or hat) pushed
  uint8_t family;        // HOST_PAD_*: what the face buttons say on them
};
// Joysticks the host can read now (0 when none is plugged in).
int Host_Joystick_Count();
// Product name of joystick `index` (0 is the first reported).
void Host_Joystick_Name(int index, char* name, int capacity);
// Nonzero when the joystick is still there.
int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state);
// Shakes joystick `index` at `strength` (0..65535, both motors) for
// `duration_ms`, replacing any rumble still running; strength 0 stops it.
// Joysticks that cannot rumble, and absent ones, ignore it.
void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms);

// ---- Audio ----------------------------------------------------------------
// Starts the output; from then on the host calls Sound_Mix (platform/sound.h)
// for every block it needs, with Host_Audio_Lock held. Returns the output
// rate, or 0 when there is no audio device.
int Host_Audio_Start();
// Guards the mixer's state against the host's audio thread.
void Host_Audio_Lock();
void Host_Audio_Unlock();
