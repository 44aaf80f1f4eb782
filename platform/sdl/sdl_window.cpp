// The SDL host's window. Full screen covers the whole display whatever
// manages the windows: the window is created at the display's real size and
// position before full screen is asked for, so a bare X server (no window
// manager to grant the request) shows it whole too. Alt+Enter gives a
// resizable window that fits the desktop and the mode, and back. The cursor
// is hidden in full screen when the game asks; a window shows it, so the
// player can move and resize it.
#include <cstdio>

#include "platform/host.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_layout.h"

namespace {

struct Window_State {
  SDL_Window* window;
  int full_screen;
  int cursor_wanted;
};
Window_State w{nullptr, 0, 1};

SDL_Rect Display_Bounds() {
  const int display = w.window ? SDL_GetWindowDisplayIndex(w.window) : 0;
  SDL_Rect bounds{0, 0, 1024, 768};
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) bounds = SDL_Rect{0, 0, 1024, 768};
  return bounds;
}

// The mode at its largest whole factor within the desktop's free area, less
// room for a window manager's frame; a mode larger than that is shrunk.
void Fit_Window_To_Mode(int mode_width, int mode_height) {
  const int display = SDL_GetWindowDisplayIndex(w.window);
  SDL_Rect usable = Display_Bounds();
  SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
  const PICTURE_LAYOUT fit =
      Layout_Picture(usable.w - usable.w / 20, usable.h - usable.h / 20, mode_width, mode_height);
  if (fit.width <= 0 || fit.height <= 0) return;
  SDL_SetWindowSize(w.window, fit.width, fit.height);
  SDL_SetWindowPosition(w.window, usable.x + (usable.w - fit.width) / 2,
                        usable.y + (usable.h - fit.height) / 2);
}

void Apply_Cursor() {
  SDL_ShowCursor(w.cursor_wanted || !w.full_screen ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

SDL_Window* Sdl_Window_Open(const char* title) {
  const SDL_Rect bounds = Display_Bounds();
  w.window = SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE |
                                  SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) {
    std::fprintf(stderr, "Vortrel: cannot open the window: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w.window, 160, 120);
  w.full_screen = 1;
  Apply_Cursor();
  return w.window;
}

void Sdl_Window_Close() {
  if (w.window) SDL_DestroyWindow(w.window);
  w.window = nullptr;
}

void Sdl_Window_Mode_Changed(int mode_width, int mode_height) {
  if (w.window && !w.full_screen) Fit_Window_To_Mode(mode_width, mode_height);
}

void Sdl_Window_Toggle_Full_Screen(int mode_width, int mode_height) {
  if (!w.window) return;
  w.full_screen = !w.full_screen;
  if (w.full_screen) {
    // Cover the display first: without a window manager the request alone
    // changes nothing on the screen.
    const SDL_Rect bounds = Display_Bounds();
    SDL_SetWindowBordered(w.window, SDL_FALSE);
    SDL_SetWindowPosition(w.window, bounds.x, bounds.y);
    SDL_SetWindowSize(w.window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(w.window, 0);
    SDL_SetWindowBordered(w.window, SDL_TRUE);
    Fit_Window_To_Mode(mode_width, mode_height);
  }
  Apply_Cursor();
}

int Sdl_Window_Minimized() {
  return w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Host_Show_Cursor(int show) {
  w.cursor_wanted = show;
  if (w.window) Apply_Cursor();
}
