// The null host: the picture is kept in memory, the clock is virtual, no
// input arrives but what the test controls script, and audio is mixed only
// when pulled, like a null video driver. What it keeps is the record of
// headless_internal.h, which the test controls (headless_controls.cpp) set;
// left alone, nothing happens.
// Screenshots go where the SDL host puts them (platform/linux/pictures.cpp).
#include <cstring>
#include <mutex>

#include "platform/headless/headless_internal.h"
#include "platform/host.h"

HEADLESS_HOST headless_host;

namespace {

HEADLESS_HOST& h = headless_host;
std::mutex audio_mutex;  // no audio thread here, but the mixer's callers lock as under SDL

// A picture handed over, or a refresh waited for (where the still screens
// look for input): the test sees a frame shown and may script input.
void Shown_To_Test() {
  ++h.present_count;
  if (h.present_hook) h.present_hook(h.present_count, h.present_context);
}

}  // namespace

int Host_Open_Window(const char* title) {
  std::strncpy(h.title, title, sizeof h.title - 1);
  h.title[sizeof h.title - 1] = 0;
  h.window_open = 1;
  return 1;
}

int Host_Display_Mode(int* width, int* height, int* refresh_hz) {
  if (refresh_hz) *refresh_hz = h.refresh_rate;
  if (h.desktop_mode_width > 0) {
    *width = h.desktop_mode_width;
    *height = h.desktop_mode_height;
    return 1;
  }
  Display_Desktop_Mode_For_Screen(h.desktop_width, h.desktop_height, width, height);
  return 1;
}

// Nothing to do: every present carries the picture's size.
void Host_Set_Mode(int width, int height) {}

void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  const size_t bytes = static_cast<size_t>(width) * height;
  if (h.frame.size() < bytes) h.frame.resize(bytes);
  for (int y = 0; y < height; ++y)
    std::memcpy(h.frame.data() + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y) * pitch,
                width);
  h.frame_width = width;
  h.frame_height = height;
  std::memcpy(h.frame_palette, palette, sizeof h.frame_palette);
  ++h.picture_count;
  Shown_To_Test();
}

void Host_Set_Window_State(int full_screen, int window_width, int window_height) {
  h.full_screen = full_screen ? 1 : 0;
  h.window_width = window_width;
  h.window_height = window_height;
}

void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  *full_screen = h.full_screen;
  *window_width = h.window_width;
  *window_height = h.window_height;
}

void Host_Pump_Events() {
  ++h.pump_count;
  if (h.pump_hook) h.pump_hook(h.pump_count, h.pump_context);
  // Take the batch first: a sink may call back into the platform, which pumps.
  HEADLESS_EVENT batch[sizeof h.events / sizeof h.events[0]];
  const int count = h.event_count;
  std::memcpy(batch, h.events, sizeof(HEADLESS_EVENT) * count);
  h.event_count = 0;
  for (int i = 0; i < count; ++i) {
    switch (batch[i].kind) {
      case HEADLESS_EVENT_FOCUS:
        h.focused = batch[i].value;
        Platform_On_Focus(batch[i].value);
        break;
      case HEADLESS_EVENT_MINIMIZED:
        h.minimized = batch[i].value;
        Platform_On_Minimized(batch[i].value);
        break;
      case HEADLESS_EVENT_CLOSE:
        Platform_On_Close();
        break;
    }
  }
}

uint32_t Host_Ticks() {
  return h.ticks++;
}

void Host_Sleep_Until_Tick(uint32_t tick) {
  const int32_t ahead = static_cast<int32_t>(tick - h.ticks);
  if (ahead <= 0) return;
  h.ticks += static_cast<uint32_t>(ahead);
  h.slept_ms += static_cast<uint32_t>(ahead);
}

// With a refresh rate set: on to the next refresh boundary of that rate
// (boundary k at k * 1000 / rate ms, rounded up to the tick); without one,
// 16 ms.
void Host_Wait_Vertical_Blank() {
  if (h.refresh_rate <= 0) {
    h.ticks += 16;
  } else {
    const uint64_t rate = static_cast<uint64_t>(h.refresh_rate);
    const uint64_t next = static_cast<uint64_t>(h.ticks) * rate / 1000 + 1;
    h.ticks = static_cast<uint32_t>((next * 1000 + rate - 1) / rate);
  }
  // A refresh with no new picture (a still screen) is a frame shown too; one
  // with a picture was counted as it was handed over.
  if (h.picture_count == h.pictures_at_last_wait) Shown_To_Test();
  h.pictures_at_last_wait = h.picture_count;
}

int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state) {
  if (index != 0 || !h.joystick_present) return 0;
  *state = h.joystick;
  return 1;
}

void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms) {
  h.rumbles[h.rumble_count % 64] = HEADLESS_RUMBLE{index, strength, duration_ms};
  ++h.rumble_count;
}

int Host_Audio_Start() {
  return h.audio_available ? HEADLESS_AUDIO_RATE : 0;
}

void Host_Audio_Lock(int lock) {
  if (lock)
    audio_mutex.lock();
  else
    audio_mutex.unlock();
}
