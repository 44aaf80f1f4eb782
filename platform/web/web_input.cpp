// The web host's keys, focus, visibility and gamepad. Browser events arrive
// whenever the game waits; they are queued here and handed to the platform
// only at the next event pump, as a window system's messages are. The pad is
// the first one the Gamepad API reports (standard mapping: left stick or
// d-pad as X/Y, A, B, X, Y as buttons 0..3, Start, Back, the shoulders, the
// d-pad apart and the family of its labels), rumbling through its
// vibration actuator where the browser has one.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/host.h"
#include "platform/web/web_internal.h"
#include "platform/web/web_keys.h"

namespace {

enum EVENT_KIND { EVENT_KEY, EVENT_FOCUS, EVENT_MINIMIZED };
struct Event {
  EVENT_KIND kind;
  int value, down;
};
// Far more than a frame's worth of events; when full, the newest are dropped
// except key releases, which replace the oldest so that no key sticks.
Event queue[256];
int queue_count;

void Queue(EVENT_KIND kind, int value, int down) {
  const int capacity = static_cast<int>(sizeof queue / sizeof queue[0]);
  if (queue_count == capacity) {
    if (kind != EVENT_KEY || down) return;
    std::memmove(queue, queue + 1, sizeof(Event) * (capacity - 1));
    --queue_count;
  }
  queue[queue_count++] = Event{kind, value, down};
}

int Is_Alt_Enter(const EmscriptenKeyboardEvent* key) {
  return key->altKey && (std::strcmp(key->code, "Enter") == 0 || std::strcmp(key->code, "NumpadEnter") == 0);
}

// Returning nonzero keeps the browser's own action (scrolling on the arrows,
// moving focus on Tab, reloading on F5) away from the game's keys. F11 and
// F12 stay the browser's (full screen, developer tools).
EM_BOOL On_Key(int type, const EmscriptenKeyboardEvent* key, void*) {
  if (Is_Alt_Enter(key)) return EM_FALSE;  // the page's full-screen toggle, not a key of the game
  if (!Web_Scan_Code(key->code)) return EM_FALSE;
  const int down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const int code = key->repeat ? 0 : Web_Key_Event_Code(key->code, key->key, down);
  if (code) Queue(EVENT_KEY, code, down);
  return std::strcmp(key->code, "F11") != 0 && std::strcmp(key->code, "F12") != 0;
}

// Only the window's own focus: the focus moving between the page's elements
// (a tap beside the canvas) is not the player leaving.
EM_BOOL On_Focus(int type, const EmscriptenFocusEvent* event, void*) {
  if (std::strcmp(event->nodeName, "#window") != 0) return EM_FALSE;
  Queue(EVENT_FOCUS, type == EMSCRIPTEN_EVENT_FOCUS, 0);
  return EM_FALSE;
}

// A hidden tab is a minimised window: the game holds at its next flip.
EM_BOOL On_Visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  Queue(EVENT_MINIMIZED, event->hidden ? 1 : 0, 0);
  return EM_FALSE;
}

}  // namespace

// clang-format off
EM_JS(void, Web_Pad_Name, (char* name, int capacity), {
  const pad = VortrelHost.pad();
  stringToUTF8(pad ? pad.id : "", name, capacity);
});
// Writes x, y (-32768..32767), four buttons, Start, Back, the shoulders, the
// d-pad's bits and the family into `state`; 0 without a pad.
EM_JS(int, Web_Pad_Read, (int32_t* state), { return VortrelHost.readPad(state); });
EM_JS(void, Web_Pad_Rumble, (double strength, double ms), { VortrelHost.rumblePad(strength, ms); });
// clang-format on

void Web_Input_Listen() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, On_Key);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, On_Key);
  emscripten_set_focus_callback(window, nullptr, EM_TRUE, On_Focus);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, On_Focus);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, On_Visibility);
}

void Web_Input_Deliver() {
  // Take the batch first: a sink may call back into the platform, which pumps.
  Event batch[sizeof queue / sizeof queue[0]];
  const int count = queue_count;
  std::memcpy(batch, queue, sizeof(Event) * count);
  queue_count = 0;
  for (int i = 0; i < count; ++i) {
    switch (batch[i].kind) {
      case EVENT_KEY:
        Platform_On_Key(batch[i].value, batch[i].down);
        break;
      case EVENT_FOCUS:
        Platform_On_Focus(batch[i].value);
        break;
      case EVENT_MINIMIZED:
        Platform_On_Minimized(batch[i].value);
        break;
    }
  }
}

int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state) {
  if (index != 0 || !state) return 0;
  int32_t values[12] = {};
  if (!Web_Pad_Read(values)) return 0;
  Web_Pad_Name(state->name, sizeof state->name);
  state->x = values[0];
  state->y = values[1];
  for (int i = 0; i < 4; ++i) state->buttons[i] = values[2 + i] ? 1 : 0;
  state->start = values[6] ? 1 : 0;
  state->back = values[7] ? 1 : 0;
  state->shoulders[0] = values[8] ? 1 : 0;
  state->shoulders[1] = values[9] ? 1 : 0;
  state->dpad = static_cast<uint8_t>(values[10] & 15);
  state->family = values[11] == HOST_PAD_SHAPES    ? HOST_PAD_SHAPES
                  : values[11] == HOST_PAD_LETTERS ? HOST_PAD_LETTERS
                                                   : HOST_PAD_BY_POSITION;
  return 1;
}

void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms) {
  if (index != 0) return;
  const int clamped = strength < 0 ? 0 : strength > 65535 ? 65535 : strength;
  Web_Pad_Rumble(clamped / 65535.0, duration_ms);
}
