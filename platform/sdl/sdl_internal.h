// What the SDL host's own files share. Only platform/sdl/*.cpp includes this.
#pragma once

#include <SDL.h>

// ---- sdl_host.cpp -----------------------------------------------------------
// Starts SDL's video subsystem once (the desktop size is asked for before the
// window exists); 0 when there is no video.
int Sdl_Start_Video();

// ---- sdl_window.cpp ---------------------------------------------------------
// Opens the window, hidden, for a picture of mode_width x mode_height; null
// (and a line on standard error) when it cannot.
SDL_Window* Sdl_Window_Open(const char* title, int mode_width, int mode_height);
// Shows it: full screen over the whole display unless the window state says
// a window. Called once its renderer is made.
void Sdl_Window_Show();
void Sdl_Window_Close();
// The picture is now mode_width x mode_height: a window (not full screen) is
// fitted to it again.
void Sdl_Window_Mode_Changed(int mode_width, int mode_height);
// The window now has width x height: a window's size the player chose, kept
// unless it is the one fitted to the mode.
void Sdl_Window_Resized(int width, int height);
// Alt+Enter: full screen over the display, or a window fitted to the mode.
void Sdl_Window_Toggle_Full_Screen();
int Sdl_Window_Minimized();
// The refresh rate in Hz of the display the window is on (the first one
// before the window opens); 0 when it reports none or video cannot start.
int Sdl_Window_Refresh_Rate();
// Nonzero for a moment after a switch between full screen and a window,
// while the focus moves the switch itself causes are under way; meanwhile
// the window takes back a keyboard nobody holds. Called at every pump: the
// first call after that moment ends it (and takes the keyboard back once
// more where nobody holds it).
int Sdl_Window_Settling();
// A word about the window (focus, shown, moved, sized) while the switch
// settles: the manager is still at work, so the settling lasts a little
// longer (within a limit).
void Sdl_Window_Event_While_Settling();
// The window manager offers the keyboard: a shown window without it takes it.
void Sdl_Window_Take_Offered_Focus();
// Nonzero while the window has the keyboard.
int Sdl_Window_Has_Focus();
// Called at every event pump: a full-screen window that no manager fits
// follows its monitor's size and place when they change, and takes back
// the keyboard when nobody holds it (looked at twice a second).
void Sdl_Window_Follow_Display();

// The display is gone for good (`why` says how): keeps what the run earned
// (Platform_On_Display_Lost), says on standard error that the display was
// lost and ends the process with status 1 at once, calling nothing more of
// SDL or the window system and running no exit handler (SDL's clean-up
// would wait on the dead connection). A second call ends it at once.
[[noreturn]] void Sdl_End_On_Display_Lost(const char* why);

// ---- sdl_x11.cpp ------------------------------------------------------------
// From now on a broken connection to the window's X server ends the program
// through Sdl_End_On_Display_Lost, and a request that names a window the
// window manager has just destroyed (its frame, say) no longer ends it.
void Sdl_X11_Catch_Display_Loss(SDL_Window* window);
// Nonzero when the window is on an X server where no window manager grants
// full screen (none runs, or it predates the request).
int Sdl_X11_Screen_Unmanaged(SDL_Window* window);
// Makes an unmapped window one that no window manager sees (override-
// redirect), or a managed one again; takes effect when it is next shown.
void Sdl_X11_Set_Unmanaged(SDL_Window* window, int unmanaged);
// Raises the shown window and gives it the keyboard.
void Sdl_X11_Take_Focus(SDL_Window* window);
// The monitor the window is on (the one holding its centre, else the
// primary) as the X server has it now; 0 when it cannot be asked.
int Sdl_X11_Monitor_Bounds(SDL_Window* window, SDL_Rect* bounds);
// Where the window is on the X server now, in root coordinates (SDL's own
// record can miss a move made by somebody else); 0 when it cannot be asked.
int Sdl_X11_Window_Bounds(SDL_Window* window, SDL_Rect* bounds);
// The size of the whole screen (all monitors) now; asking allocates nothing,
// unlike asking for the monitors. 0 when it cannot be asked.
int Sdl_X11_Root_Size(SDL_Window* window, int* width, int* height);
// Nonzero when no window holds the keyboard (it follows the pointer, or
// goes nowhere).
int Sdl_X11_Focus_Unclaimed(SDL_Window* window);
// Moves and sizes the window on the X server itself: SDL keeps a full-screen
// window where it is, and hears of the change from the server.
void Sdl_X11_Move_Resize(SDL_Window* window, const SDL_Rect& bounds);

// ---- sdl_renderer.cpp -------------------------------------------------------
// The renderer for the window, chosen for this kind of machine unless the
// player names one with SDL's own hints; on graphics hardware its presents
// wait for the display's refresh. Null with *window_surface set when the
// picture goes straight into the window's own surface (SDL_GetWindowSurface,
// 32-bit RGB) instead; null without it when nothing can draw.
SDL_Renderer* Sdl_Create_Renderer(SDL_Window* window, int* window_surface);

// ---- sdl_video.cpp ----------------------------------------------------------
int Sdl_Video_Open(const char* title);
// Window events that concern the picture (exposed, resized).
void Sdl_Video_Handle_Window_Event(const SDL_WindowEvent& event);
// Alt+Enter (and a window state asking for the other): switches, redraws.
void Sdl_Video_Toggle_Full_Screen();
// The performance counter when the last present that waited for the
// display's refresh ended, once (0 when none ended since the last call, and
// always where presents do not wait).
uint64_t Sdl_Video_Take_Synced_Present();
// Pictures handed to the host so far.
uint64_t Sdl_Video_Presents();

// ---- sdl_audio.cpp ----------------------------------------------------------
// SDL says an audio device went away: when it is ours, the sound is lost and
// sought again.
void Sdl_Audio_Device_Removed(SDL_AudioDeviceID device);
// Called at every event pump: notices a device SDL gave up on or a stream
// that stopped asking for samples, and tries the default device again every
// few seconds on a thread of its own, taking up what it found.
void Sdl_Audio_Watch();

// ---- sdl_input.cpp ----------------------------------------------------------
// Our scan code for an SDL scancode, 0 for keys that have none.
int Sdl_Scan_Code(SDL_Scancode scancode);
// A key pressed or released (no repeat) to the game: the label keys by the
// character the layout of the moment gives them, the others by place.
void Sdl_Input_Handle_Key_Event(const SDL_KeyboardEvent& key);
// Controller and joystick arrivals and departures.
void Sdl_Input_Handle_Device_Event(const SDL_Event& event);
