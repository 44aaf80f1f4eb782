// The SDL host: SDL's start, the event pump that feeds the platform, the
// tick, sleeping and the wait for the display's refresh. The picture is in
// sdl_window.cpp and sdl_video.cpp, keys and gamepads in sdl_input.cpp, sound in sdl_audio.cpp.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/sdl/sdl_internal.h"

namespace {

int video_started;
int video_tried;  // once: a failed start is not tried again
// The vertical-blank wait: the display's refresh period (60 Hz when unknown)
// and the moment refreshes are counted from.
double refresh_period = 1.0 / 60.0;
uint64_t refresh_origin;

// The tick: milliseconds on SDL's performance counter since the first
// reading, so the host knows the very moment each tick begins and a sleep
// can end on it.
struct Tick_Clock {
  uint64_t origin, frequency;
};
Tick_Clock Tick_Clock_Started() {
  static const Tick_Clock clock{SDL_GetPerformanceCounter(), SDL_GetPerformanceFrequency()};
  return clock;
}
// The counter now, read after the origin (the first reading sets it).
uint64_t Counter_Now() {
  Tick_Clock_Started();
  return SDL_GetPerformanceCounter();
}
uint64_t Ticks_Since_Origin(uint64_t counter) {
  const Tick_Clock c = Tick_Clock_Started();
  const uint64_t elapsed = counter - c.origin;
  return elapsed / c.frequency * 1000 + elapsed % c.frequency * 1000 / c.frequency;
}
// The counter's value where tick `ticks` (counted from the origin) begins.
uint64_t Counter_At_Tick(uint64_t ticks) {
  const Tick_Clock c = Tick_Clock_Started();
  return c.origin + ticks / 1000 * c.frequency + (ticks % 1000 * c.frequency + 999) / 1000;
}

}  // namespace

int Sdl_Start_Video() {
  if (video_tried) return video_started;
  video_tried = 1;
  // Sharp pixels, and in full screen leaving the window minimises it, so the
  // desktop shows while the player is elsewhere (the game pauses).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  // The gamepad is a background device, as the game opens it: it keeps
  // reading while the window (after Alt+Enter) is not in front.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Vortrel: no video: %s\n", SDL_GetError());
    return 0;
  }
  // When no window system answers, SDL falls back to a driver without a
  // screen and the game would run unseen: only one named by the player
  // (SDL_VIDEODRIVER, as the tests do) is taken.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr, "Vortrel: no display to show the game on (DISPLAY or WAYLAND_DISPLAY)\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0)
    std::fprintf(stderr, "Vortrel: no joysticks: %s\n", SDL_GetError());
  std::atexit(SDL_Quit);  // the game ends through exit(); give the screen back then
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refresh_period = 1.0 / mode.refresh_rate;
  refresh_origin = SDL_GetPerformanceCounter();
  video_started = 1;
  return 1;
}

void Sdl_End_On_Display_Lost(const char* why) {
  static int ending;
  if (ending) _exit(1);  // keeping came back here
  ending = 1;
  Platform_On_Display_Lost();
  std::fprintf(stderr,
               "Vortrel: the display was lost (%s); the best scores and settings are kept, the game ends\n",
               why);
  std::fflush(stderr);
  _exit(1);
}

int Host_Open_Window(const char* title) {
  if (!Sdl_Start_Video()) return 0;
  return Sdl_Video_Open(title);
}

// The real desktop reduced to a mode that keeps the field larger than the
// screen and pixels sharp on large monitors, and holds every picture whole on
// small and portrait ones (platform/display.h); the refresh rate of the
// display the window is on (before the window opens, the first one).
int Host_Display_Mode(int* width, int* height, int* refresh_hz) {
  if (refresh_hz) *refresh_hz = Sdl_Window_Refresh_Rate();
  SDL_DisplayMode mode;
  if (Sdl_Start_Video() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    Display_Desktop_Mode_For_Screen(mode.w, mode.h, width, height);
    return 1;
  }
  *width = 1024;
  *height = 768;
  return 0;
}

namespace {
// A focus loss heard while the switch settles, not yet passed on: it counts
// only if the window is still without the keyboard when the switch is over.
int focus_loss_held;
}  // namespace

void Host_Pump_Events() {
  Sdl_Audio_Watch();
  if (!video_started) return;
  Sdl_Window_Follow_Display();
  const int settling = Sdl_Window_Settling();
  if (!settling && focus_loss_held) {
    focus_loss_held = 0;
    if (!Sdl_Window_Has_Focus()) Platform_On_Focus(0);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:  // the window's close button, or a signal to end
        Platform_On_Close();
        break;
      case SDL_WINDOWEVENT:
        if (settling) Sdl_Window_Event_While_Settling();
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus_loss_held = 0;
            Platform_On_Focus(1);
            break;
          case SDL_WINDOWEVENT_TAKE_FOCUS:
            // The manager offers the keyboard (and some, jwm for one, wait
            // for the window to take it: after a switch it would go to nobody).
            Sdl_Window_Take_Offered_Focus();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // The game pauses when the player goes elsewhere, not when its
            // own switch moves the keyboard for a moment.
            if (settling)
              focus_loss_held = 1;
            else
              Platform_On_Focus(0);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            Platform_On_Minimized(1);
            break;
          case SDL_WINDOWEVENT_CLOSE:  // also when SDL is told not to quit on it
            Platform_On_Close();
            break;
          default:
            break;
        }
        // Some window managers restore without saying so: any sign of life
        // on a window that is no longer minimised ends the pause.
        if (event.window.event != SDL_WINDOWEVENT_MINIMIZED && !Sdl_Window_Minimized())
          Platform_On_Minimized(0);
        Sdl_Video_Handle_Window_Event(event.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_KeyboardEvent& key = event.key;
        // Alt+Enter, or F11 (which some window managers leave alone where
        // they take Alt+Enter), switches between full screen and a window.
        const SDL_Scancode scancode = key.keysym.scancode;
        const int alt_enter = (key.keysym.mod & KMOD_ALT) &&
                              (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);
        if (key.type == SDL_KEYDOWN && (alt_enter || scancode == SDL_SCANCODE_F11)) {
          if (!key.repeat) Sdl_Video_Toggle_Full_Screen();
          break;  // the toggle is the host's, not a key of the game
        }
        if (!key.repeat) Sdl_Input_Handle_Key_Event(key);
        break;
      }
      case SDL_AUDIODEVICEREMOVED:
        if (!event.adevice.iscapture) Sdl_Audio_Device_Removed(event.adevice.which);
        break;
      default:
        Sdl_Input_Handle_Device_Event(event);
        break;
    }
  }
}

uint32_t Host_Ticks() {
  return static_cast<uint32_t>(Ticks_Since_Origin(Counter_Now()));
}

// A sleep in nanoseconds to the moment the tick begins (it wakes late by
// tens of microseconds, never early), so a frame's wait watches the tick for
// next to nothing.
void Host_Sleep_Until_Tick(uint32_t tick) {
  const uint64_t now = Counter_Now();
  const uint64_t ticks = Ticks_Since_Origin(now);
  const int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(ticks));
  if (ahead <= 0) {
    SDL_Delay(0);
    return;
  }
  const uint64_t target = Counter_At_Tick(ticks + static_cast<uint64_t>(ahead));
  const double seconds =
      static_cast<double>(target - now) / static_cast<double>(Tick_Clock_Started().frequency);
  std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9)));
  while (SDL_GetPerformanceCounter() < target) {
  }
}

// A still screen (nothing shown since the last wait) sleeps until an event
// comes, for at most this long: its passes look for input and for a notice
// that ran out, and nothing else changes it.
constexpr Uint32 kStillWaitMs = 100;

namespace {

uint64_t presents_at_last_wait;

// Sleeps until an event is queued or kStillWaitMs pass; the event stays
// queued for the pump. Not with a joystick open, where SDL would poll for
// events every millisecond instead of sleeping.
int Wait_For_Event_While_Still() {
  const uint64_t presents = Sdl_Video_Presents();
  const int still = presents == presents_at_last_wait;
  presents_at_last_wait = presents;
  if (!still || SDL_NumJoysticks() > 0) return 0;
  const Uint64 until = SDL_GetTicks64() + kStillWaitMs;
  // Peeked at, never taken: the event stays for the pump.
  for (Uint64 now = SDL_GetTicks64(); now < until; now = SDL_GetTicks64()) {
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(until - now))) break;
  }
  return 1;
}

}  // namespace

// Sleeps to the next refresh boundary (counted from the last present that
// waited for one, where presents wait); the counter is watched only for what
// the sleep left (it never ends early, and wakes late by tens of microseconds).
void Host_Wait_Vertical_Blank() {
  if (!video_started) {
    SDL_Delay(16);
    return;
  }
  if (Wait_For_Event_While_Still()) return;
  const double frequency = static_cast<double>(Tick_Clock_Started().frequency);
  // A present that waited for the display's refresh sets the phase of the
  // refreshes; one that ended just now was this wait already.
  if (const uint64_t synced = Sdl_Video_Take_Synced_Present()) {
    refresh_origin = synced;
    if (static_cast<double>(SDL_GetPerformanceCounter() - synced) < frequency / 1000) return;
  }
  auto seconds = [frequency] { return (SDL_GetPerformanceCounter() - refresh_origin) / frequency; };
  const double now = seconds();
  const double next = (static_cast<uint64_t>(now / refresh_period) + 1) * refresh_period;
  // Still screens wait here at every refresh: a microsecond sleep rather
  // than SDL_Delay's whole milliseconds leaves next to nothing to spin on.
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>((next - now) * 1e6)));
  while (seconds() < next) {
  }
}
