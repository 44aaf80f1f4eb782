// What the null host keeps (headless_host.cpp) and the test controls set or
// read (headless_controls.cpp). Only platform/headless/*.cpp includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host.h"

enum HEADLESS_EVENT_KIND { HEADLESS_EVENT_FOCUS, HEADLESS_EVENT_MINIMIZED, HEADLESS_EVENT_CLOSE };
struct HEADLESS_EVENT {
  HEADLESS_EVENT_KIND kind;
  int value;
};

// Left as a fresh process has it, the record is a null host: a 1024 x 768
// screen, a clock at 0, no events, no pad, audio that starts.
struct HEADLESS_HOST {
  int desktop_width = 1024, desktop_height = 768;
  int desktop_mode_width, desktop_mode_height;  // 0: the screen's rule decides
  uint32_t ticks;
  uint64_t slept_ms;
  HEADLESS_EVENT events[64];  // delivered at the next pump
  int event_count;
  int focused = 1, minimized;  // as last delivered to the platform
  int joystick_present;
  HOST_JOYSTICK_STATE joystick;  // its name included
  HEADLESS_RUMBLE rumbles[64];
  int rumble_count;
  HEADLESS_PRESENT_HOOK present_hook;
  void* present_context;
  HEADLESS_PUMP_HOOK pump_hook;
  void* pump_context;
  int pump_count;
  int present_count;           // frames shown: pictures, and refreshes of a still screen
  int picture_count;           // handed over
  int pictures_at_last_wait;   // picture_count at the last refresh waited for
  std::vector<uint8_t> frame;  // grows to the largest picture, then stays
  int frame_width, frame_height;
  PALETTE_ENTRY frame_palette[256];
  int full_screen = 1, window_width, window_height;
  int window_open;
  char title[128];
  int audio_available = 1;
  int refresh_rate;  // Hz that Host_Display_Mode reports; 0: the display reports none
};
extern HEADLESS_HOST headless_host;
