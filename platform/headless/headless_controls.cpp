// The test controls of the null host: they script what a player and a
// window system would do (keys, pad, focus, the screen's size, the clock)
// and read back what the host was given (pictures, rumble, the title).
#include <cstring>

#include "platform/headless/headless_internal.h"
#include "platform/sound.h"

namespace {

// One shared record holds all the scripted input and the recorded output, so a control takes
// effect by changing a field here, with no copy to keep in step.
HEADLESS_HOST& h = headless_host;

// Events only wait here, in the order they were queued. When the array is full the new event is
// dropped and the caller is not told.
void Queue(HEADLESS_EVENT_KIND kind, int value) {
  if (h.event_count < static_cast<int>(sizeof h.events / sizeof h.events[0]))
    h.events[h.event_count++] = HEADLESS_EVENT{kind, value};
}

}  // namespace

void Headless_Reset() {
  // Goes through Platform_On_Key, so the program itself sees the keys come up.
  Headless_Release_All_Keys();
  // Tells the program directly, since anything queued is discarded below. Both tests need the old
  // flags, so they must come before the flags are overwritten.
  if (!h.focused) Platform_On_Focus(1);
  if (h.minimized) Platform_On_Minimized(0);
  h.focused = 1;
  h.minimized = 0;
  h.event_count = 0;
  h.desktop_width = 1024;
  h.desktop_height = 768;
  // Zero means no mode of its own is set, so the mode follows from the screen size again.
  h.desktop_mode_width = h.desktop_mode_height = 0;
  h.ticks = 0;
  h.slept_ms = 0;
  h.refresh_rate = 0;
  h.joystick_present = 0;
  h.joystick = HOST_JOYSTICK_STATE{};
  h.rumble_count = 0;
  h.present_hook = nullptr;
  h.present_context = nullptr;
  h.pump_hook = nullptr;
  h.pump_context = nullptr;
  h.pump_count = 0;
  h.present_count = 0;
  // Hides the old picture: with a count of 0 Headless_Last_Frame returns an empty frame, whatever
  // the pixel buffer still holds.
  h.picture_count = 0;
  h.pictures_at_last_wait = 0;
  h.frame_width = h.frame_height = 0;
  h.full_screen = 1;
  h.window_width = h.window_height = 0;
  h.window_open = 0;
  h.title[0] = 0;
  Headless_Audio_Reset();
}

void Headless_Set_Refresh_Rate(int hz) {
  h.refresh_rate = hz > 0 ? hz : 0;
}

void Headless_Audio_Reset() {
  h.audio_available = 1;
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
  // Moves the clock alone, forwards or back; the total of sleeps is kept apart and does not
  // change.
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
  Queue(HEADLESS_EVENT_FOCUS, focused ? 1 : 0);
}
void Headless_Set_Minimized(int minimized) {
  Queue(HEADLESS_EVENT_MINIMIZED, minimized ? 1 : 0);
}
void Headless_Request_Close() {
  Queue(HEADLESS_EVENT_CLOSE, 0);
}

void Headless_Set_Joystick(int present, const char* name) {
  h.joystick_present = present ? 1 : 0;
  // strncpy adds no terminator when the name fills the space, so the last byte is set by hand and
  // longer names are cut. A null name becomes an empty one.
  std::strncpy(h.joystick.name, name ? name : "", sizeof h.joystick.name - 1);
  h.joystick.name[sizeof h.joystick.name - 1] = 0;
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
  // Points into the host's own buffer, so a test that compares pictures should copy the pixels
  // before more are shown. Rows are packed, hence the pitch equals the width.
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
const char* Headless_Window_Title() {
  return h.window_open ? h.title : nullptr;
}

int Headless_Rumble_Count() {
  return h.rumble_count;
}

HEADLESS_RUMBLE Headless_Rumble(int i) {
  const int kept = h.rumble_count < 64 ? h.rumble_count : 64;
  if (i < 0 || i >= kept) return HEADLESS_RUMBLE{};
  // The array is a ring indexed by request number modulo 64. After 70 requests 64 are kept: i = 0
  // reads slot 6, the oldest, and i = 63 reads slot 5, the newest.
  return h.rumbles[(h.rumble_count - kept + i) % 64];
}

void Headless_Set_Window_State(int full_screen, int window_width, int window_height) {
  Host_Set_Window_State(full_screen, window_width, window_height);
}

void Headless_Set_Audio_Available(int available) {
  h.audio_available = available ? 1 : 0;
}

void Headless_Pull_Audio(int16_t* out, int frames) {
  Host_Audio_Lock(1);
  Sound_Mix(out, frames, HEADLESS_AUDIO_RATE);
  Host_Audio_Lock(0);
}
