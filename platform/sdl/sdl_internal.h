// What the SDL host's own files share. Only platform/sdl/*.cpp includes this.
#pragma once

#include <SDL.h>

// ---- sdl_host.cpp -----------------------------------------------------------
// Starts SDL's video subsystem once (the desktop size is asked for before the
// window exists); 0 when there is no video.
int Sdl_Start_Video();

// ---- sdl_window.cpp ---------------------------------------------------------
// Opens the window full screen over the whole display; null (and a line on
// standard error) when it cannot.
SDL_Window* Sdl_Window_Open(const char* title);
void Sdl_Window_Close();
// The picture is now mode_width x mode_height: a window (not full screen) is
// fitted to it again.
void Sdl_Window_Mode_Changed(int mode_width, int mode_height);
// Alt+Enter: full screen over the display, or a window fitted to the mode.
void Sdl_Window_Toggle_Full_Screen(int mode_width, int mode_height);
int Sdl_Window_Minimized();

// ---- sdl_renderer.cpp -------------------------------------------------------
// The renderer for the window, chosen for this kind of machine unless the
// player names one with SDL's own hints; null when none can be made.
SDL_Renderer* Sdl_Create_Renderer(SDL_Window* window);

// ---- sdl_video.cpp ----------------------------------------------------------
int Sdl_Video_Open(const char* title);
// Window events that concern the picture (exposed, resized); Alt+Enter.
void Sdl_Video_Handle_Window_Event(const SDL_WindowEvent& event);
void Sdl_Video_Toggle_Full_Screen();

// ---- sdl_input.cpp ----------------------------------------------------------
// Our scan code for an SDL scancode, 0 for keys that have none.
int Sdl_Scan_Code(SDL_Scancode scancode);
// Controller and joystick arrivals and departures.
void Sdl_Input_Handle_Device_Event(const SDL_Event& event);
