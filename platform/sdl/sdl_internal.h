// What the SDL host's own files share. Only platform/sdl/*.cpp includes this.
#pragma once

#include <SDL.h>

// ---- sdl_host.cpp -----------------------------------------------------------
// Starts SDL's video subsystem once (the desktop size is asked for before the
// window exists); 0 when there is no video.
int Sdl_Start_Video();

// ---- sdl_video.cpp ----------------------------------------------------------
int Sdl_Video_Open(const char* title);
// Window events that concern the picture (exposed, resized); Alt+Enter.
void Sdl_Video_Handle_Window_Event(const SDL_WindowEvent& event);
void Sdl_Video_Toggle_Full_Screen();
int Sdl_Video_Window_Minimized();

// ---- sdl_input.cpp ----------------------------------------------------------
// Our scan code for an SDL scancode, 0 for keys that have none.
int Sdl_Scan_Code(SDL_Scancode scancode);
// Controller and joystick arrivals and departures.
void Sdl_Input_Handle_Device_Event(const SDL_Event& event);
