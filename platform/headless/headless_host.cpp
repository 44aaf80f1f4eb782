// The headless host: the picture is kept in memory, input comes from the
// test, the clock is virtual. Audio lives in headless_audio.cpp.
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/host.h"

namespace {

enum EVENT_KIND { EVENT_FOCUS, EVENT_MINIMIZED, EVENT_CLOSE };
struct Event {
  EVENT_KIND kind;
  int value;
};

struct Headless {
  int desktop_width = 1024, desktop_height = 768;
  int desktop_mode_width, desktop_mode_height;  // 0: the screen's rule decides
  uint32_t ticks;
  uint64_t slept_ms;
  Event events[64];
  int event_count;
  int focused = 1, minimized;  // as last delivered to the platform
  int joystick_present;
  char joystick_name[80];
  HOST_JOYSTICK_STATE joystick;
  HEADLESS_RUMBLE rumbles[64];
  int rumble_count;
  HEADLESS_PRESENT_HOOK present_hook;
  void* present_context;
  HEADLESS_PUMP_HOOK pump_hook;
  void* pump_context;
  int pump_count;
  int present_count;           // asked for, the unchanged ones included
  int picture_count;           // handed over
  std::vector<uint8_t> frame;  // grows to the largest picture, then stays
  int frame_width, frame_height;
  PALETTE_ENTRY frame_palette[256];
  int cursor_visible = 1;
  int full_screen = 1, window_width, window_height;
  int window_open;
  char title[128];
};
Headless h;

// A picture handed over, or a refresh waited for (where the still screens
// look for input): the test sees a frame shown and may script input.
void Shown_To_Test() {
  ++h.present_count;
  if (h.present_hook) h.present_hook(h.present_count, h.present_context);
}

void Queue(EVENT_KIND kind, int value) {
  if (h.event_count < static_cast<int>(sizeof h.events / sizeof h.events[0]))
    h.events[h.event_count++] = Event{kind, value};
}

}  // namespace

// ---- host.h -----------------------------------------------------------------
int Host_Open_Window(const char* title) {
  std::strncpy(h.title, title, sizeof h.title - 1);
  h.title[sizeof h.title - 1] = 0;
  h.window_open = 1;
  return 1;
}

int Host_Desktop_Size(int* width, int* height) {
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

void Host_Show_Cursor(int show) {
  h.cursor_visible = show ? 1 : 0;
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
  Event batch[sizeof h.events / sizeof h.events[0]];
  const int count = h.event_count;
  std::memcpy(batch, h.events, sizeof(Event) * count);
  h.event_count = 0;
  for (int i = 0; i < count; ++i) {
    switch (batch[i].kind) {
      case EVENT_FOCUS:
        h.focused = batch[i].value;
        Platform_On_Focus(batch[i].value);
        break;
      case EVENT_MINIMIZED:
        h.minimized = batch[i].value;
        Platform_On_Minimized(batch[i].value);
        break;
      case EVENT_CLOSE:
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

void Host_Wait_Vertical_Blank() {
  h.ticks += 16;
  Shown_To_Test();
}

int Host_Joystick_Count() {
  return h.joystick_present ? 1 : 0;
}

void Host_Joystick_Name(int index, char* name, int capacity) {
  if (!name || capacity <= 0) return;
  const char* source = (index == 0 && h.joystick_present) ? h.joystick_name : "";
  std::strncpy(name, source, capacity - 1);
  name[capacity - 1] = 0;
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

// ---- headless.h ---------------------------------------------------------------
void Headless_Reset() {
  Headless_Release_All_Keys();
  if (!h.focused) Platform_On_Focus(1);
  if (h.minimized) Platform_On_Minimized(0);
  h.focused = 1;
  h.minimized = 0;
  h.event_count = 0;
  h.desktop_width = 1024;
  h.desktop_height = 768;
  h.desktop_mode_width = h.desktop_mode_height = 0;
  h.ticks = 0;
  h.slept_ms = 0;
  h.joystick_present = 0;
  h.joystick_name[0] = 0;
  h.joystick = HOST_JOYSTICK_STATE{};
  h.rumble_count = 0;
  h.present_hook = nullptr;
  h.present_context = nullptr;
  h.pump_hook = nullptr;
  h.pump_context = nullptr;
  h.pump_count = 0;
  h.present_count = 0;
  h.picture_count = 0;
  h.frame_width = h.frame_height = 0;
  h.cursor_visible = 1;
  h.full_screen = 1;
  h.window_width = h.window_height = 0;
  h.window_open = 0;
  h.title[0] = 0;
  Headless_Audio_Reset();
}

void Headless_Set_Desktop(int width, int height) {
  h.desktop_width = width;
  h.desktop_height = height;
  h.desktop_mode_width = h.desktop_mode_height = 0;
}

void Headless_Set_Desktop_Mode(int width, int height) {
  h.desktop_mode_width = width;
  h.desktop_mode_height = height;
}

void Headless_Set_Ticks(uint32_t ticks) {
  h.ticks = ticks;
}
uint32_t Headless_Peek_Ticks() {
  return h.ticks;
}
uint64_t Headless_Slept_Ms() {
  return h.slept_ms;
}

void Headless_Key(int scan_code, int down) {
  Platform_On_Key(scan_code, down);
}

void Headless_Release_All_Keys() {
  for (int code = 0; code < 256; ++code) Platform_On_Key(code, 0);
}

void Headless_Set_Focus(int focused) {
  Queue(EVENT_FOCUS, focused ? 1 : 0);
}
void Headless_Set_Minimized(int minimized) {
  Queue(EVENT_MINIMIZED, minimized ? 1 : 0);
}
void Headless_Request_Close() {
  Queue(EVENT_CLOSE, 0);
}

void Headless_Set_Joystick(int present, const char* name) {
  h.joystick_present = present ? 1 : 0;
  std::strncpy(h.joystick_name, name ? name : "", sizeof h.joystick_name - 1);
  h.joystick_name[sizeof h.joystick_name - 1] = 0;
}

void Headless_Set_Joystick_State(int32_t x, int32_t y, const uint8_t buttons[4]) {
  h.joystick.x = x;
  h.joystick.y = y;
  for (int i = 0; i < 4; ++i) h.joystick.buttons[i] = buttons ? buttons[i] : 0;
}

void Headless_Set_Start_Button(int down) {
  h.joystick.start = down ? 1 : 0;
}

void Headless_Set_Pad_Buttons(int back, int left_shoulder, int right_shoulder, int dpad) {
  h.joystick.back = back ? 1 : 0;
  h.joystick.shoulders[0] = left_shoulder ? 1 : 0;
  h.joystick.shoulders[1] = right_shoulder ? 1 : 0;
  h.joystick.dpad = static_cast<uint8_t>(dpad);
}

void Headless_Set_Pad_Family(int family) {
  h.joystick.family = static_cast<uint8_t>(family);
}

void Headless_Set_Present_Hook(HEADLESS_PRESENT_HOOK hook, void* context) {
  h.present_hook = hook;
  h.present_context = context;
}

void Headless_Set_Pump_Hook(HEADLESS_PUMP_HOOK hook, void* context) {
  h.pump_hook = hook;
  h.pump_context = context;
}

HEADLESS_FRAME Headless_Last_Frame() {
  HEADLESS_FRAME frame{};
  if (h.picture_count == 0) return frame;
  frame.pixels = h.frame.data();
  frame.width = h.frame_width;
  frame.height = h.frame_height;
  frame.pitch = h.frame_width;
  frame.palette = h.frame_palette;
  return frame;
}

int Headless_Present_Count() {
  return h.present_count;
}
int Headless_Picture_Count() {
  return h.picture_count;
}
int Headless_Cursor_Visible() {
  return h.cursor_visible;
}
const char* Headless_Window_Title() {
  return h.window_open ? h.title : nullptr;
}

int Headless_Rumble_Count() {
  return h.rumble_count;
}

HEADLESS_RUMBLE Headless_Rumble(int i) {
  const int kept = h.rumble_count < 64 ? h.rumble_count : 64;
  if (i < 0 || i >= kept) return HEADLESS_RUMBLE{};
  return h.rumbles[(h.rumble_count - kept + i) % 64];
}

void Headless_Set_Window_State(int full_screen, int window_width, int window_height) {
  Host_Set_Window_State(full_screen, window_width, window_height);
}
