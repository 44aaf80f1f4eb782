// The window system as the game sees it: one window class, one window, a
// message queue, screen metrics, the millisecond tick, a sleep, and text on
// device contexts. Written for this program; the effects are what the game's
// entry, title loop, frame loop and fatal-error path rely on.
#pragma once

#include <cstdint>

struct WINDOW;  // opaque; the program makes exactly one
typedef WINDOW* HWND_T;
typedef void* HINSTANCE_T;

typedef long (*WINDOW_PROC)(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);

// Messages the game handles or sees.
enum {
  WM_CREATE = 1,
  WM_DESTROY = 2,
  WM_PAINT = 15,
  WM_CLOSE = 16,
  WM_QUIT = 18,
};

// Class styles and window styles (accepted, not interpreted).
enum {
  CS_VREDRAW = 0x0001,
  CS_HREDRAW = 0x0002,
  CS_DBLCLKS = 0x0008,
  CS_OWNDC = 0x0020,
};
enum : uint32_t {
  WS_POPUP = 0x80000000u,
  WS_VISIBLE = 0x10000000u,
};

enum { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };
enum { PM_NOREMOVE = 0, PM_REMOVE = 1 };
enum { IDI_APPLICATION = 32512, IDC_ARROW = 32512, BLACK_BRUSH = 4 };

struct WINDOW_CLASS {
  unsigned style;
  WINDOW_PROC proc;
  int class_extra, window_extra;
  HINSTANCE_T instance;
  int icon, cursor, background;  // stock ids; the host draws its own
  const char* menu_name;
  const char* class_name;
};

struct MSG {
  HWND_T window;
  unsigned message;
  uintptr_t wparam;
  intptr_t lparam;
};

struct PAINT_RECORD {
  int erase;
};

// Called once by WinMain. Nonzero on success; one class may be registered.
int Win_Register_Class(const WINDOW_CLASS* window_class);
// Called once by WinMain after registering. Opens the host's window (full
// screen on the desktop unless the window state says a window), sends WM_CREATE to the class's procedure and
// returns the window, or null when the class is unknown or the host fails.
HWND_T Win_Create_Window(uint32_t ex_style, const char* class_name, const char* title, uint32_t style, int x,
                         int y, int width, int height, HWND_T parent, void* menu, HINSTANCE_T instance,
                         void* param);
// The display counter of the mouse pointer: down one for show 0, up one
// otherwise; returns the new count. The pointer itself follows the window
// state (hidden over a full-screen picture, shown on a window). Called once
// by the game's start-up to hide it.
int Win_Show_Cursor(int show);
// SM_CXSCREEN / SM_CYSCREEN: the current display mode's size (the desktop's
// until a mode is set).
int Win_Get_System_Metrics(int index);

// Pumps the host's events, then takes the oldest message off the queue into
// *msg. Nonzero when one was taken. A closed window arrives as WM_DESTROY for
// the window procedure; PostQuitMessage then queues WM_QUIT.
int Win_Peek_Message(MSG* msg, HWND_T window, unsigned filter_min, unsigned filter_max, unsigned remove);
// Called by the game's loops for every message taken: there are no
// character messages, so it does nothing (0).
int Win_Translate_Message(const MSG* msg);
// Calls the window procedure of msg->window; WM_QUIT is not dispatched.
long Win_Dispatch_Message(const MSG* msg);
// Called by the game's window procedure for the messages it leaves: WM_CLOSE
// closes the window (WM_DESTROY follows), WM_PAINT counts as painted.
long Win_Def_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);
// Queues WM_QUIT with the exit code.
void Win_Post_Quit_Message(int exit_code);
// Called by the game's window procedure on WM_PAINT: the repaint request is
// taken (null for another window or a null record); nothing is drawn, the
// host redraws the picture itself. End_Paint is nonzero for that window.
void* Win_Begin_Paint(HWND_T window, PAINT_RECORD* paint);
int Win_End_Paint(HWND_T window, const PAINT_RECORD* paint);

// Full screen (nonzero) or a window of window_width x window_height (0 x 0:
// the display mode's size); before the window opens, how it opens. Called by
// the game's settings at start-up.
void Win_Set_Window_State(int full_screen, int window_width, int window_height);
// The window as it is now, in the same terms (the player may have switched
// with Alt+Enter or resized the window). Called by the game's settings to
// notice a change to save.
void Win_Get_Window_State(int* full_screen, int* window_width, int* window_height);

// Nonzero when the window lost its focus or was minimised since the last
// call, or is so now; each call starts the record afresh. The game pauses
// itself on it.
int Win_Was_Away();

// The function that keeps what the run has earned (best scores, settings)
// when the display goes away: a desktop host calls it, says so on standard
// error and exits with a nonzero status without returning to the game; the
// web host calls it as its page is left (the page may come back and play
// on). Null (the default) keeps nothing.
void Win_At_Display_Lost(void (*keep)());

// Milliseconds, rising, wrapping at 2^32.
uint32_t Win_Get_Tick_Count();
// Blocks for whole seconds (the host's sleep; the headless host only counts).
void Win_Sleep_Seconds(unsigned seconds);
// Blocks through the host until the tick count reads `tick` (up to 2^31 ms
// ahead; one reached or passed gives the processor away for a moment only).
// It can return up to a millisecond early on a host whose sleep is that
// coarse, never late by more than the machine's own delay in waking. The
// headless host advances its clock to `tick` and returns at once.
void Win_Sleep_Until_Tick(uint32_t tick);

// ---- Text on device contexts -------------------------------------------
// A device context draws on an 8-bit surface with the stand-in's own bitmap
// font (8 x 16 cells, ASCII 32..126). Colours are 0x00BBGGRR and are drawn
// as the nearest entry of the palette shown on screen.
struct DEVICE_CONTEXT;
typedef DEVICE_CONTEXT* HDC_T;

enum { TRANSPARENT = 1, OPAQUE = 2 };

// GetDC of no window: the whole screen (the visible surface when the display
// is running, else a screen-sized surface of the host's own). Never null.
HDC_T Gdi_Get_Screen_DC();
// Presents the screen if this context drew on it, then frees the context.
int Gdi_Release_Screen_DC(HDC_T dc);
// The context's text and background colours (0x00BBGGRR) and background
// mode (TRANSPARENT or OPAQUE) for the next Gdi_Text_Out; each returns the
// one before (0xFFFFFFFF, or 0 for the mode, when refused). Called by the
// engine's text drawing, the mode change's messages and the overlay.
uint32_t Gdi_Set_Text_Color(HDC_T dc, uint32_t color);
uint32_t Gdi_Set_Bk_Color(HDC_T dc, uint32_t color);
int Gdi_Set_Bk_Mode(HDC_T dc, int mode);
// Draws `length` characters with the top-left corner at (x, y), clipped to
// the surface, one line, no wrapping. Nonzero on success.
int Gdi_Text_Out(HDC_T dc, int x, int y, const char* text, int length);

// Width and height of one glyph cell of the stand-in's font.
enum { FONT_CELL_WIDTH = 8, FONT_CELL_HEIGHT = 16 };
// The 16 rows of the glyph for character c (bit 7 = leftmost pixel); blank
// for characters outside 32..126.
const uint8_t* Font_Glyph(unsigned char c);
