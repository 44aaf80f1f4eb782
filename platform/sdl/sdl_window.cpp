// The SDL host's window. Full screen covers the whole display whatever
// manages the windows: the window is created at the display's real size and
// position before full screen is asked for, and where no window manager
// grants full screen (a bare X server, or an old manager that would keep its
// title bar on the picture) the window is taken out of management while it
// is full screen. Alt+Enter gives a resizable, managed window that fits the
// desktop and the mode (or keeps the size the player gave it), and back. The
// cursor is hidden in full screen; a window shows it, so the player can move
// and resize it.
#include <cstdio>

#include "platform/host.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_layout.h"
#include "vortrel_window_icon.h"  // made at build time from the ship's model

namespace {

struct Window_State {
  SDL_Window* window;
  int full_screen;
  int mode_width, mode_height;
  int own_width, own_height;        // the player's size as a window; 0 x 0: fitted to the mode
  int fitted_width, fitted_height;  // the last size fitted to the mode
  int unmanaged;                    // full screen with no window manager's part in it
  Uint64 switched_at;               // SDL's ticks at the last switch
  Uint64 settling_until;            // the switch's own focus moves are over by then (0: none under way)
};
Window_State w{nullptr, 1, 1024, 768, 0, 0, 0, 0, 0, 0, 0};

// How long the window's focus may wander after a switch: hiding, showing
// and handing the window to or from a manager move the keyboard away and
// back. A loaded machine's manager takes its time, so every word about the
// window meanwhile gives it a while longer, up to a limit.
const Uint64 kSwitchSettleMs = 1500;
const Uint64 kSettleAfterEventMs = 700;
const Uint64 kSettleLimitMs = 5000;

// The window's display as it is now: the X server's monitor where it can be
// asked (SDL keeps the sizes it found at start), else SDL's.
SDL_Rect Display_Bounds() {
  SDL_Rect bounds{0, 0, 1024, 768};
  if (w.window && Sdl_X11_Monitor_Bounds(w.window, &bounds)) return bounds;
  const int display = w.window ? SDL_GetWindowDisplayIndex(w.window) : 0;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) bounds = SDL_Rect{0, 0, 1024, 768};
  return bounds;
}

// Where the window goes, centred on the desktop's free area: the player's
// own size, or the mode at its largest whole factor within that area less
// room for a window manager's frame (a mode larger than that is shrunk).
SDL_Rect Window_Place() {
  const int display = w.window ? SDL_GetWindowDisplayIndex(w.window) : 0;
  const SDL_Rect bounds = Display_Bounds();
  // SDL's free area lies within the display as SDL found it at start; the
  // display as it is now bounds it too.
  SDL_Rect usable = bounds;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0 ||
      !SDL_IntersectRect(&usable, &bounds, &usable))
    usable = bounds;
  const PICTURE_LAYOUT fit =
      Layout_Picture(usable.w - usable.w / 20, usable.h - usable.h / 20, w.mode_width, w.mode_height);
  w.fitted_width = fit.width > 0 ? fit.width : w.mode_width;
  w.fitted_height = fit.height > 0 ? fit.height : w.mode_height;
  const int width = w.own_width > 0 ? w.own_width : w.fitted_width;
  const int height = w.own_width > 0 ? w.own_height : w.fitted_height;
  return SDL_Rect{usable.x + (usable.w - width) / 2, usable.y + (usable.h - height) / 2, width, height};
}

void Place_Window() {
  const SDL_Rect place = Window_Place();
  SDL_SetWindowSize(w.window, place.w, place.h);
  SDL_SetWindowPosition(w.window, place.x, place.y);
}

// Full screen over the display. Where no manager grants the request, the
// window is hidden while it leaves management (a manager lets go of a
// window only when it is withdrawn) and shown again over the display.
void Cover_Display() {
  const int unmanaged = Sdl_X11_Screen_Unmanaged(w.window);
  const int shown = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN) != 0;
  if (unmanaged != w.unmanaged) {
    if (shown) SDL_HideWindow(w.window);
    Sdl_X11_Set_Unmanaged(w.window, unmanaged);
    w.unmanaged = unmanaged;
  }
  const SDL_Rect bounds = Display_Bounds();
  SDL_SetWindowBordered(w.window, SDL_FALSE);
  SDL_SetWindowPosition(w.window, bounds.x, bounds.y);
  SDL_SetWindowSize(w.window, bounds.w, bounds.h);
  SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowWindow(w.window);
  if (w.unmanaged) Sdl_X11_Take_Focus(w.window);
}

// A window the manager (if any) frames, placed for the mode.
void Leave_Full_Screen() {
  if (w.unmanaged) {
    SDL_HideWindow(w.window);
    Sdl_X11_Set_Unmanaged(w.window, 0);
    w.unmanaged = 0;
  }
  SDL_SetWindowFullscreen(w.window, 0);
  SDL_SetWindowBordered(w.window, SDL_TRUE);
  Place_Window();
  SDL_ShowWindow(w.window);
}

// The ship, for the window manager's title bar, task list and switcher.
void Set_Icon() {
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kWindowIconRgba), kWindowIconSize,
                                         kWindowIconSize, 32, kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(w.window, icon);
  SDL_FreeSurface(icon);
}

void Apply_Cursor() {
  SDL_ShowCursor(w.full_screen ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace

SDL_Window* Sdl_Window_Open(const char* title, int mode_width, int mode_height) {
  w.mode_width = mode_width;
  w.mode_height = mode_height;
  const SDL_Rect place = w.full_screen ? Display_Bounds() : Window_Place();
  // Hidden until its renderer is made (which may replace the window) and it
  // is known whether a manager will see it.
  w.window = SDL_CreateWindow(title, place.x, place.y, place.w, place.h,
                              (w.full_screen ? SDL_WINDOW_BORDERLESS : 0) | SDL_WINDOW_HIDDEN |
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    std::fprintf(stderr, "Vortrel: cannot open the window: %s\n", SDL_GetError());
    return nullptr;
  }
  w.unmanaged = 0;
  SDL_SetWindowMinimumSize(w.window, 160, 120);
  return w.window;
}

void Sdl_Window_Show() {
  if (!w.window) return;
  Set_Icon();  // on the window as its renderer left it (OpenGL's replaces the first)
  if (w.full_screen)
    Cover_Display();
  else
    SDL_ShowWindow(w.window);
  Apply_Cursor();
}

void Sdl_Window_Close() {
  if (w.window) SDL_DestroyWindow(w.window);
  w.window = nullptr;
}

void Sdl_Window_Mode_Changed(int mode_width, int mode_height) {
  w.mode_width = mode_width;
  w.mode_height = mode_height;
  if (w.window && !w.full_screen && w.own_width <= 0) Place_Window();
}

void Sdl_Window_Resized(int width, int height) {
  if (!w.window || w.full_screen || (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN)) return;
  const int fitted = width == w.fitted_width && height == w.fitted_height;
  w.own_width = fitted ? 0 : width;
  w.own_height = fitted ? 0 : height;
}

void Sdl_Window_Toggle_Full_Screen() {
  if (!w.window) return;
  // SDL minimises a full-screen window that loses the keyboard; the switch's
  // own short losses must not (a manager would keep it iconified).
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  w.switched_at = SDL_GetTicks64();
  w.settling_until = w.switched_at + kSwitchSettleMs;
  w.full_screen = !w.full_screen;
  // The display is covered first: without a manager to grant it, the
  // full-screen request alone changes nothing on the screen.
  if (w.full_screen)
    Cover_Display();
  else
    Leave_Full_Screen();
  Apply_Cursor();
}

void Sdl_Window_Follow_Display() {
  if (!w.window || !w.unmanaged || !w.full_screen) return;
  static Uint64 last_look;
  const Uint64 now = SDL_GetTicks64();
  if (now - last_look < 500) return;
  last_look = now;
  // The monitors are asked for (which allocates) only when the screen has
  // changed size or the window is no longer where it was fitted.
  static SDL_Rect fitted;
  static int screen_width, screen_height;
  SDL_Rect at{};
  int width = 0, height = 0;
  if (!Sdl_X11_Window_Bounds(w.window, &at) || !Sdl_X11_Root_Size(w.window, &width, &height)) return;
  if (width != screen_width || height != screen_height || !SDL_RectEquals(&at, &fitted)) {
    screen_width = width;
    screen_height = height;
    fitted = Display_Bounds();
    if (!SDL_RectEquals(&at, &fitted)) Sdl_X11_Move_Resize(w.window, fitted);
  }
  // A manager that let go of the window late (it unmaps and maps it again)
  // leaves the keyboard to nobody; the game would wait, paused, for it.
  if (!(SDL_GetWindowFlags(w.window) & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MINIMIZED)) &&
      Sdl_X11_Focus_Unclaimed(w.window))
    Sdl_X11_Take_Focus(w.window);
}

int Sdl_Window_Settling() {
  if (!w.settling_until) return 0;
  if (SDL_GetTicks64() < w.settling_until) {
    // Nobody holds the keyboard: the switch's window takes it.
    if (w.window && !(SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS) &&
        (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN) && Sdl_X11_Focus_Unclaimed(w.window))
      Sdl_X11_Take_Focus(w.window);
    return 1;
  }
  w.settling_until = 0;
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (w.window && !(SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS) &&
      Sdl_X11_Focus_Unclaimed(w.window))
    Sdl_X11_Take_Focus(w.window);
  return 0;
}

void Sdl_Window_Event_While_Settling() {
  if (!w.settling_until) return;
  const Uint64 later = SDL_GetTicks64() + kSettleAfterEventMs;
  if (later > w.settling_until) w.settling_until = later;
  if (w.settling_until > w.switched_at + kSettleLimitMs) w.settling_until = w.switched_at + kSettleLimitMs;
}

void Sdl_Window_Take_Offered_Focus() {
  if (w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN) &&
      !(SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS))
    SDL_SetWindowInputFocus(w.window);
}

int Sdl_Window_Has_Focus() {
  return w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

int Sdl_Window_Minimized() {
  return w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Host_Set_Window_State(int full_screen, int window_width, int window_height) {
  const int own = window_width > 0 && window_height > 0;
  w.own_width = own ? window_width : 0;
  w.own_height = own ? window_height : 0;
  if (!w.window) {
    w.full_screen = full_screen ? 1 : 0;
    return;
  }
  if ((full_screen != 0) != (w.full_screen != 0))
    Sdl_Video_Toggle_Full_Screen();
  else if (!w.full_screen)
    Place_Window();
}

void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  *full_screen = w.full_screen;
  *window_width = w.own_width;
  *window_height = w.own_height;
}

// The display the window is on; before the window opens, the first one.
int Sdl_Window_Refresh_Rate() {
  if (!Sdl_Start_Video()) return 0;
  const int index = w.window ? SDL_GetWindowDisplayIndex(w.window) : 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}
