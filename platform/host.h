// The host: the few functions that make the platform real, and the calls it
// makes back. platform/sdl/ puts them on a window, a screen, an audio device,
// a keyboard and a gamepad; platform/web/ on a page; platform/win32/ on the
// Windows API; platform/headless/ is the null host of the tests (memory, a
// virtual clock, no input). Only platform/ calls these and defines the
// Platform_On_* calls; the engine and the game never see them.
#pragma once

#include <cstddef>
#include <cstdint>

struct PALETTE_ENTRY;

// ---- Window and picture -------------------------------------------------
// Called once, by Win_Create_Window when the game makes its window: opens it
// as Host_Set_Window_State last said (full screen on the desktop unless it
// said a window), titled `title`. Nonzero on success; 0 and the game cannot
// start.
int Host_Open_Window(const char* title);
// Called by the display and window services whenever they need the
// display's mode (the modes offered, a display released, the screen metrics
// before a mode is set, the refresh rate as a game starts, to choose its
// motion), before the window opens too. Puts into width x height the size that the desktop offers
// as a display mode (the SDL, Windows and null hosts:
// Display_Desktop_Mode_For_Screen of the screen), and into refresh_hz, unless
// it is null, the refresh rate in Hz of the display the window is on (the
// desktop's before the window opens), 0 when the display reports none.
// Returns 0 when there is no screen to ask for its size, and then 1024 x 768
// stands in; else 1.
int Host_Display_Mode(int* width, int* height, int* refresh_hz);
// Called by Display_Set_Mode and Display_Release (never while a game runs):
// pictures presented from now on are width x height; a window fitted to the
// mode is fitted again.
void Host_Set_Mode(int width, int height);
// Shows an 8-bit picture through the palette (256 entries). Called after a
// flip, after an unlock, fill or text on the visible surface, and after any
// change of the visible palette, whenever that leaves a picture other than
// the one this host was last given; never while the picture stays as it is.
// A host redraws its last picture on exposure by itself.
void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette);
// Called by Win_Set_Window_State: once by the settings at start-up, before
// the window opens (it then sets how the window opens); the game never calls
// it again (the player switches in the host). Full screen on the desktop
// (nonzero), or a window of window_width x window_height (0 x 0: fitted to
// the display mode). The mouse pointer follows: hidden over a full-screen
// picture, shown on a window so that the player can move and size it (the
// web page hides it over its picture in both).
void Host_Set_Window_State(int full_screen, int window_width, int window_height);
// Called by Win_Get_Window_State whenever the game looks whether its
// settings changed (to save them): the window as it is now, the player's own
// Alt+Enter and resizing included: full screen or not, and its size as a
// window (kept while in full screen; 0 x 0 while it is fitted to the mode).
void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height);

// ---- Events ---------------------------------------------------------------
// Called at every pump of the platform (Platform_Pump_Events: every message
// peek, every flip that waits while minimised): delivers the events that
// arrived since the last pump through the Platform_On_* calls below, in
// order, and takes what the host itself handles (Alt+Enter, resizing, a
// device that came or went).
void Host_Pump_Events();

// Defined by platform/window.cpp, called by the host on the game's thread,
// never from a thread of its own: the first four as Host_Pump_Events
// delivers events (a window system may also report during another host call
// of the window, and the null host's controls send keys at once).
// A key of platform/input.h's scan codes went down (nonzero) or up.
void Platform_On_Key(int scan_code, int down);
// The window gained (1) or lost (0) the keyboard; while 0, foreground
// devices are taken away and every held key is let go.
void Platform_On_Focus(int focused);
// The window was minimised (1; the page hidden) or restored (0): a flip
// waits, pumping, while it is minimised.
void Platform_On_Minimized(int minimized);
// The player closed the window: WM_DESTROY to the game's window procedure.
void Platform_On_Close();
// The host no longer holds the picture it was last given (its window's
// pixels were made anew at another size): the visible surface is presented
// again, now or at the end of the drawing under way.
void Platform_On_Picture_Lost();
// Called whenever the host finds the display going or gone (the window
// system's connection broke in any call to it, the web page is being left
// while the game waits): runs the game's keeping function (Win_At_Display_Lost).
// A desktop host then ends the process itself, calling nothing more on the
// display; a page may come back and play on.
void Platform_On_Display_Lost();

// ---- Time -----------------------------------------------------------------
// Called by Win_Get_Tick_Count (the game's frame clock and timers) and by the
// overlay's notices, any number of times a frame: milliseconds, rising,
// wrapping at 2^32.
uint32_t Host_Ticks();
// Gives the processor away until Host_Ticks() reads `tick` (taken as up to
// 2^31 ms ahead; one reached or passed only yields a moment). Every wait of
// the game comes here, so a host that must hand control back to an event
// loop of its own can do it in this call. A host may wake early (its timer
// is coarser, an event came); the caller then sleeps again until the tick.
void Host_Sleep_Until_Tick(uint32_t tick);
// Called by the display's vertical-blank wait (the smooth frame loop at
// every refresh, the still screens at every pass): until the next display
// refresh. On a still screen (no picture presented since the last wait) a
// host may sleep longer, until an event comes (at most a tenth of a second):
// the loop's pass after it sees the input.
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
  char name[80];         // the product's name, terminated ("" when it has none)
};
// Called by the input service: for every index from 0 up when the game lists
// its joysticks (at start-up, then every few passes while it has none), when
// it opens one, and at every read of an open one (each frame). Nonzero with
// the pad's state and name when joystick `index` (0 is the first) is there
// now; 0 when it is absent or was unplugged. A host that finds pads by
// looking may look for one here (never slowly: at most once a second).
int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state);
// Called by the input service when the game shakes its pad (the ship is hit):
// shakes joystick `index` at `strength` (0..65535, both motors) for
// `duration_ms`, replacing any rumble still running; strength 0 stops it.
// Joysticks that cannot rumble, and absent ones, ignore it.
void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms);

// ---- Audio ----------------------------------------------------------------
// Called by Sound_Create when the game opens its sound device (once, at
// start-up): starts the output; from then on the host calls Sound_Mix
// (platform/sound.h) for every block it needs, with the guard below held.
// Returns the output rate, or 0 when there is no audio device (the game is
// then silent).
int Host_Audio_Start();
// Called by platform/sound.cpp around every change and read of the mixer's
// state (nonzero takes the guard, 0 gives it back; never nested), and by
// the host itself around Sound_Mix: keeps the game's thread and the host's
// audio thread off the mixer's state at the same time. A host whose mixer
// runs only while the game waits (the web page) needs no guard.
void Host_Audio_Lock(int lock);

// ---- Screenshots ----------------------------------------------------------
// Called by Screenshot_Save (F12) with the picture on screen as `rgb`:
// width x height red, green, blue triples, rows packed from the top. Puts it
// where the player's pictures go under `name` (vortrel-<date>-<time>.png,
// -2, -3... added by the caller): a PNG file in the pictures folder of the
// desktop (never over anything of that name), a download offered by the
// browser. Puts what to tell the player into `where` (the file's path, or
// the download's name). HOST_PICTURE_SAVED when it is there,
// HOST_PICTURE_NAME_TAKEN when something has that name already (the caller
// tries the next), HOST_PICTURE_NOT_SAVED when it cannot be saved.
enum { HOST_PICTURE_NOT_SAVED = 0, HOST_PICTURE_SAVED = 1, HOST_PICTURE_NAME_TAKEN = -1 };
int Host_Save_Picture(const char* name, const uint8_t* rgb, int width, int height, char* where,
                      size_t capacity);
