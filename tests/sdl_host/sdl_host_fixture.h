// The SDL host as the game starts it, on SDL's dummy drivers: the window
// through Win_Create_Window, then the input system; and events pushed onto
// SDL's queue the way a real keyboard or window manager would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "platform/window.h"
#include "tests/support/game_window.h"

namespace sdl_host_test {

// No screen or sound card here: SDL's dummy drivers, unless the run chose
// others (ctest sets these too; a test may pick the disk audio driver).
inline void Use_Dummy_Drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Every message the window procedure saw, then the game's own procedure.
inline std::vector<unsigned>& Seen() {
  static std::vector<unsigned> seen;
  return seen;
}

inline long Recording_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  Seen().push_back(message);
  return WindowProc(window, message, wparam, lparam);
}

inline int Seen_Count(unsigned message) {
  int n = 0;
  for (unsigned m : Seen()) n += m == message;
  return n;
}

// The game's start-up order: class, window, input system.
inline void Open_Window() {
  Use_Dummy_Drivers();
  ASSERT_NO_FATAL_FAILURE(test_support::Open_Game_Window(Recording_Window_Proc, 640, 480,
                                                         CS_DBLCLKS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW))
      << SDL_GetError();
  ASSERT_EQ(DInput_Init(), 1);
}

// The host's SDL window (SDL2 cannot list windows; ids start at 1).
inline SDL_Window* Sdl_Window() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

inline void Push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

inline void Push_Key(SDL_Scancode scancode, int down, Uint16 mod = KMOD_NONE, int repeat = 0) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.timestamp = SDL_GetTicks();
  event.key.windowID = SDL_GetWindowID(Sdl_Window());
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = static_cast<Uint8>(repeat);
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = mod;
  Push(event);
}

inline void Push_Window_Event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = SDL_GetWindowID(Sdl_Window());
  event.window.event = static_cast<Uint8>(id);
  Push(event);
}

// Keys the last read saw held.
inline int Keys_Down() {
  int down = 0;
  for (unsigned char key : keyboard_state) down += key != 0;
  return down;
}

}  // namespace sdl_host_test
