// The input service: the system keyboard (fed by the host's key events), the
// system mouse (the host reports no mouse, so it reads still) and the host's
// joysticks, each read into the state layouts of platform/input.h.
#include "platform/input.h"

#include <cstring>

#include "platform/host.h"
#include "platform/platform_internal.h"

struct INPUT_SYSTEM {};  // holds nothing: the platform itself keeps the list of devices

enum DEVICE_KIND { KIND_KEYBOARD, KIND_MOUSE, KIND_JOYSTICK };

struct INPUT_DEVICE {
  int refs;
  DEVICE_KIND kind;
  int joystick_index;
  uint32_t level;  // DISCL_*
  int format;      // 0 until set
  int acquired;
  int lost;  // taken away since the last read
  int32_t range_min[2], range_max[2];
  int labels;          // JOYSTICK_LABELS_* at the last read
  INPUT_DEVICE* next;  // every live device, so focus loss reaches them
};

const DEVICE_GUID GUID_SysKeyboard = {
    {0x56, 0x6B, 0x62, 0x64, 0x4B, 0x65, 0x79, 0x62, 0x6F, 0x61, 0x72, 0x64, 0x00, 0x00, 0x00, 0x01}};
const DEVICE_GUID GUID_SysMouse = {
    {0x56, 0x6B, 0x62, 0x64, 0x4D, 0x6F, 0x75, 0x73, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};

namespace {

// Joystick instance GUIDs: a fixed prefix, then the host's joystick index + 1.
enum { MAX_JOYSTICKS = 1024 };
const uint8_t kJoystickPrefix[12] = {0x56, 0x6B, 0x62, 0x64, 0x4A, 0x6F, 0x79, 0x73, 0x74, 0x69, 0x63, 0x6B};

// The keyboard is polled, so a press and release between two reads would
// never be seen: a key that went down since the last read stays down until
// a read has seen it once, then its release takes effect.
uint8_t keys[256];             // 0x80 while down (or held for an unseen press)
uint8_t unseen_press[256];     // went down since the last read
uint8_t release_pending[256];  // came up before a read saw the press

uint8_t bound[256][INPUT_BINDING_KEYS];  // zeros: the slot reads its own key

void Keyboard_Read(void* state) {
  std::memcpy(state, keys, 256);
  uint8_t* shown = static_cast<uint8_t*>(state);
  for (int slot = 1; slot < 256; ++slot) {
    if (!bound[slot][0]) continue;
    uint8_t down = 0;
    for (int k = 0; k < INPUT_BINDING_KEYS && bound[slot][k]; ++k) down |= keys[bound[slot][k]];
    shown[slot] = down;
  }
  for (int code = 0; code < 256; ++code) {
    unseen_press[code] = 0;
    if (release_pending[code]) keys[code] = release_pending[code] = 0;
  }
}
INPUT_DEVICE* devices;

DEVICE_GUID Joystick_Guid(int index) {
  DEVICE_GUID guid{};
  std::memcpy(guid.bytes, kJoystickPrefix, sizeof kJoystickPrefix);
  uint32_t n = static_cast<uint32_t>(index) + 1;
  for (int i = 0; i < 4; ++i) guid.bytes[12 + i] = static_cast<uint8_t>(n >> (24 - 8 * i));
  return guid;
}

// The host's joystick index in the GUID, or -1 when it is no joystick's.
int Joystick_Index(const DEVICE_GUID& guid) {
  if (std::memcmp(guid.bytes, kJoystickPrefix, sizeof kJoystickPrefix) != 0) return -1;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n = (n << 8) | guid.bytes[12 + i];
  return n == 0 || n > MAX_JOYSTICKS ? -1 : static_cast<int>(n - 1);
}

uint32_t State_Size(int format) {
  switch (format) {
    case DATA_FORMAT_KEYBOARD:
      return 256;
    case DATA_FORMAT_MOUSE:
      return sizeof(MOUSE_STATE);
    case DATA_FORMAT_JOYSTICK:
      return sizeof(JOYSTICK_STATE);
    default:
      return 0;
  }
}

int Format_Fits(DEVICE_KIND kind, int format) {
  return (kind == KIND_KEYBOARD && format == DATA_FORMAT_KEYBOARD) ||
         (kind == KIND_MOUSE && format == DATA_FORMAT_MOUSE) ||
         (kind == KIND_JOYSTICK && format == DATA_FORMAT_JOYSTICK);
}

// Linear from -32768..32767 onto min..max: the host's travel is cut into
// (max - min + 1) equal parts, one per value, so a centred stick reads the
// middle value (0 for a symmetric range) and -1..1 changes by thirds.
int32_t Scale_Axis(int32_t value, int32_t min, int32_t max) {
  int64_t offset = static_cast<int64_t>(value) + 32768;  // 0..65535
  if (offset < 0) offset = 0;
  if (offset > 65535) offset = 65535;
  int64_t span = static_cast<int64_t>(max) - min + 1;
  return static_cast<int32_t>(min + offset * span / 65536);
}

int Check_Readable(INPUT_DEVICE* device, uint32_t size) {
  if (!device->format || size != State_Size(device->format)) return INPUT_ERR_INVALID;
  if (device->lost) {
    device->lost = 0;
    return INPUT_ERR_INPUT_LOST;
  }
  if (!device->acquired) return INPUT_ERR_NOT_ACQUIRED;
  return INPUT_OK;
}

// The d-pad as a point of view hat: hundredths of a degree clockwise from
// up; opposite directions pushed together cancel.
uint32_t Pov_Angle(uint8_t dpad) {
  const int dx = ((dpad & HOST_DPAD_RIGHT) ? 1 : 0) - ((dpad & HOST_DPAD_LEFT) ? 1 : 0);
  const int dy = ((dpad & HOST_DPAD_DOWN) ? 1 : 0) - ((dpad & HOST_DPAD_UP) ? 1 : 0);
  static const uint32_t kAngles[3][3] = {{31500, 0, 4500}, {27000, 0xFFFFFFFFu, 9000}, {22500, 18000, 13500}};
  return kAngles[dy + 1][dx + 1];
}

int Read_Joystick(INPUT_DEVICE* device, JOYSTICK_STATE* state) {
  HOST_JOYSTICK_STATE host{};
  // Unplugged: reads fail while it is away and go on when one is plugged in
  // again, without acquiring anew (the game never does).
  if (!Host_Joystick_Read(device->joystick_index, &host)) return INPUT_ERR_INPUT_LOST;
  if (state) {
    std::memset(state, 0, sizeof *state);
    state->lX = Scale_Axis(host.x, device->range_min[0], device->range_max[0]);
    state->lY = Scale_Axis(host.y, device->range_min[1], device->range_max[1]);
    for (uint32_t& pov : state->rgdwPOV) pov = 0xFFFFFFFFu;  // centred
    state->rgdwPOV[0] = Pov_Angle(host.dpad);
    for (int i = 0; i < 4; ++i) state->rgbButtons[i] = host.buttons[i] ? 0x80 : 0;
    state->rgbButtons[JOYSTICK_BUTTON_START] = host.start ? 0x80 : 0;
    state->rgbButtons[JOYSTICK_BUTTON_BACK] = host.back ? 0x80 : 0;
    state->rgbButtons[JOYSTICK_BUTTON_LEFT_SHOULDER] = host.shoulders[0] ? 0x80 : 0;
    state->rgbButtons[JOYSTICK_BUTTON_RIGHT_SHOULDER] = host.shoulders[1] ? 0x80 : 0;
  }
  device->labels = host.family == HOST_PAD_LETTERS  ? JOYSTICK_LABELS_LETTERS
                   : host.family == HOST_PAD_SHAPES ? JOYSTICK_LABELS_SHAPES
                                                    : JOYSTICK_LABELS_BY_POSITION;
  return INPUT_OK;
}

}  // namespace

// ---- Key bindings and names -------------------------------------------------
void Input_Bind_Key(int slot, const uint8_t list[INPUT_BINDING_KEYS]) {
  if (slot <= 0 || slot >= 256) return;
  std::memset(bound[slot], 0, sizeof bound[slot]);
  if (!list) return;
  for (int k = 0; k < INPUT_BINDING_KEYS && list[k]; ++k) bound[slot][k] = list[k];
}

namespace {

struct KeyName {
  const char* name;
  int code;
};

// The first name of a code is the one written back.
// clang-format off
const KeyName kKeyNames[] = {
    {"Esc", DIK_ESCAPE}, {"Escape", DIK_ESCAPE}, {"1", DIK_1}, {"2", DIK_2}, {"3", DIK_3}, {"4", DIK_4},
    {"5", DIK_5}, {"6", DIK_6}, {"7", DIK_7}, {"8", DIK_8}, {"9", DIK_9}, {"0", DIK_0},
    {"Minus", DIK_MINUS}, {"-", DIK_MINUS}, {"Equals", DIK_EQUALS}, {"=", DIK_EQUALS},
    {"Backspace", DIK_BACK}, {"Tab", DIK_TAB}, {"Q", DIK_Q}, {"W", DIK_W}, {"E", DIK_E}, {"R", DIK_R},
    {"T", DIK_T}, {"Y", DIK_Y}, {"U", DIK_U}, {"I", DIK_I}, {"O", DIK_O}, {"P", DIK_P},
    {"LeftBracket", DIK_LBRACKET}, {"[", DIK_LBRACKET}, {"RightBracket", DIK_RBRACKET}, {"]", DIK_RBRACKET},
    {"Enter", DIK_RETURN}, {"Return", DIK_RETURN}, {"LeftCtrl", DIK_LCONTROL}, {"Ctrl", DIK_LCONTROL},
    {"A", DIK_A}, {"S", DIK_S}, {"D", DIK_D}, {"F", DIK_F}, {"G", DIK_G}, {"H", DIK_H}, {"J", DIK_J},
    {"K", DIK_K}, {"L", DIK_L}, {"Semicolon", DIK_SEMICOLON}, {";", DIK_SEMICOLON},
    {"Apostrophe", DIK_APOSTROPHE}, {"'", DIK_APOSTROPHE}, {"Grave", DIK_GRAVE}, {"`", DIK_GRAVE},
    {"LeftShift", DIK_LSHIFT}, {"Shift", DIK_LSHIFT}, {"Backslash", DIK_BACKSLASH}, {"\\", DIK_BACKSLASH},
    {"Z", DIK_Z}, {"X", DIK_X}, {"C", DIK_C}, {"V", DIK_V}, {"B", DIK_B}, {"N", DIK_N}, {"M", DIK_M},
    {"Comma", DIK_COMMA}, {",", DIK_COMMA}, {"Period", DIK_PERIOD}, {".", DIK_PERIOD},
    {"Slash", DIK_SLASH}, {"/", DIK_SLASH}, {"RightShift", DIK_RSHIFT}, {"KeypadMultiply", DIK_MULTIPLY},
    {"LeftAlt", DIK_LMENU}, {"Alt", DIK_LMENU}, {"Space", DIK_SPACE}, {"CapsLock", DIK_CAPITAL},
    {"F1", DIK_F1}, {"F2", DIK_F2}, {"F3", DIK_F3}, {"F4", DIK_F4}, {"F5", DIK_F5}, {"F6", DIK_F6},
    {"F7", DIK_F7}, {"F8", DIK_F8}, {"F9", DIK_F9}, {"F10", DIK_F10}, {"F11", DIK_F11}, {"F12", DIK_F12},
    {"NumLock", DIK_NUMLOCK}, {"ScrollLock", DIK_SCROLL}, {"Keypad7", DIK_NUMPAD7}, {"Keypad8", DIK_NUMPAD8},
    {"Keypad9", DIK_NUMPAD9}, {"KeypadMinus", DIK_SUBTRACT}, {"Keypad4", DIK_NUMPAD4},
    {"Keypad5", DIK_NUMPAD5}, {"Keypad6", DIK_NUMPAD6}, {"KeypadPlus", DIK_ADD}, {"Keypad1", DIK_NUMPAD1},
    {"Keypad2", DIK_NUMPAD2}, {"Keypad3", DIK_NUMPAD3}, {"Keypad0", DIK_NUMPAD0},
    {"KeypadPeriod", DIK_DECIMAL}, {"KeypadEnter", DIK_NUMPADENTER}, {"RightCtrl", DIK_RCONTROL},
    {"KeypadDivide", DIK_DIVIDE}, {"RightAlt", DIK_RMENU}, {"AltGr", DIK_RMENU}, {"Pause", DIK_PAUSE},
    {"Home", DIK_HOME}, {"Up", DIK_UP}, {"PageUp", DIK_PRIOR}, {"Left", DIK_LEFT}, {"Right", DIK_RIGHT},
    {"End", DIK_END}, {"Down", DIK_DOWN}, {"PageDown", DIK_NEXT}, {"Insert", DIK_INSERT},
    {"Delete", DIK_DELETE}, {"Menu", DIK_APPS},
};
// clang-format on

int Same_Name(const char* name, size_t length, const char* known) {
  size_t i = 0;
  for (; i < length && known[i]; ++i) {
    char a = name[i], b = known[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return 0;
  }
  return i == length && !known[i];
}

}  // namespace

int Input_Key_Code_Of_Name(const char* name, size_t length) {
  if (!name || !length) return 0;
  for (const KeyName& k : kKeyNames)
    if (Same_Name(name, length, k.name)) return k.code;
  return 0;
}

const char* Input_Key_Name(int code) {
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return k.name;
  return nullptr;
}

// ---- Keys by label ----------------------------------------------------------
namespace {
// What each place's last press was delivered as.
uint8_t pressed_as[256];

int Is_Label_Scan_Code(int code) {
  return code == DIK_P || code == DIK_M || code == DIK_MINUS || code == DIK_EQUALS;
}

// The scan code of the US key of a letter label (either case), 0 for others.
int Letter_Scan_Code(uint32_t label) {
  if (label >= 'a' && label <= 'z') label -= 'a' - 'A';
  if (label < 'A' || label > 'Z') return 0;
  const char name = static_cast<char>(label);
  return Input_Key_Code_Of_Name(&name, 1);
}

// A letter that a binding names acts by its label too, as P and M do: who
// binds fire to Z presses the key that says Z, on any layout.
int Bound_Letter(int code) {
  const char* name = code ? Input_Key_Name(code) : nullptr;
  if (!name || name[1] || name[0] < 'A' || name[0] > 'Z') return 0;
  for (int slot = 0; slot < 256; ++slot)
    for (int k = 0; k < INPUT_BINDING_KEYS && bound[slot][k]; ++k)
      if (bound[slot][k] == code) return 1;
  return 0;
}
}  // namespace

int Input_Label_Scan_Code(uint32_t label) {
  switch (label) {
    case 'p':
    case 'P':
      return DIK_P;
    case 'm':
    case 'M':
      return DIK_M;
    case '-':
      return DIK_MINUS;
    case '=':
    case '+':
      return DIK_EQUALS;
    default:
      return 0;
  }
}

int Input_Key_Event_Code(int place, uint32_t label, int down) {
  if (place <= 0 || place >= 256) return 0;
  if (!down) {
    const int code = pressed_as[place];
    pressed_as[place] = 0;
    return code;
  }
  int code = Input_Label_Scan_Code(label);
  if (!code && Bound_Letter(Letter_Scan_Code(label))) code = Letter_Scan_Code(label);
  // A key at the place of a label key that prints something else is not that key
  // (at a bound letter's place, it is the letter it prints).
  if (!code && Bound_Letter(place)) code = Letter_Scan_Code(label);
  if (!code && !Is_Label_Scan_Code(place) && !Bound_Letter(place)) code = place;
  pressed_as[place] = static_cast<uint8_t>(code);
  return code;
}

// ---- Shared with the other platform files ---------------------------------
void Input_Host_Key(int scan_code, int down) {
  if (scan_code <= 0 || scan_code >= 256) return;
  if (down) {
    keys[scan_code] = 0x80;
    unseen_press[scan_code] = 1;
    release_pending[scan_code] = 0;
  } else if (unseen_press[scan_code]) {
    release_pending[scan_code] = 1;
  } else {
    keys[scan_code] = 0;
  }
}

void Input_Host_Focus_Lost() {
  // No key stays stuck down while the player is elsewhere.
  std::memset(keys, 0, sizeof keys);
  std::memset(unseen_press, 0, sizeof unseen_press);
  std::memset(release_pending, 0, sizeof release_pending);
  for (INPUT_DEVICE* d = devices; d; d = d->next)
    if (d->acquired && (d->level & DISCL_FOREGROUND)) {
      d->acquired = 0;
      d->lost = 1;
    }
}

// ---- System ---------------------------------------------------------------
int Input_Create(HINSTANCE_T instance, uint32_t version, INPUT_SYSTEM** out) {
  if (!out || version == 0) return INPUT_ERR_INVALID;
  *out = new INPUT_SYSTEM{};
  return INPUT_OK;
}

int Input_Enum_Devices(INPUT_SYSTEM* system, int type, ENUM_DEVICES_CALLBACK callback, void* context,
                       uint32_t flags) {
  if (!system || !callback) return INPUT_ERR_INVALID;
  if (type != DIDEVTYPE_JOYSTICK) return INPUT_OK;  // keyboard and mouse are known by their GUIDs
  HOST_JOYSTICK_STATE pad{};
  for (int i = 0; i < MAX_JOYSTICKS && Host_Joystick_Read(i, &pad); ++i) {
    DEVICE_INSTANCE instance{};
    instance.guidInstance = Joystick_Guid(i);
    pad.name[sizeof pad.name - 1] = 0;
    std::memcpy(instance.tszProductName, pad.name, sizeof pad.name);
    if (callback(&instance, context) == DIENUM_STOP) break;
  }
  return INPUT_OK;
}

int Input_Create_Device(INPUT_SYSTEM* system, const DEVICE_GUID* guid, INPUT_DEVICE** out) {
  if (!system || !guid || !out) return INPUT_ERR_INVALID;
  DEVICE_KIND kind;
  int index = -1;
  if (std::memcmp(guid, &GUID_SysKeyboard, sizeof *guid) == 0) {
    kind = KIND_KEYBOARD;
  } else if (std::memcmp(guid, &GUID_SysMouse, sizeof *guid) == 0) {
    kind = KIND_MOUSE;
  } else {
    index = Joystick_Index(*guid);
    HOST_JOYSTICK_STATE pad{};
    if (index < 0 || !Host_Joystick_Read(index, &pad)) return INPUT_ERR_NOT_FOUND;
    kind = KIND_JOYSTICK;
  }
  INPUT_DEVICE* d = new INPUT_DEVICE{};
  d->refs = 1;
  d->kind = kind;
  d->joystick_index = index;
  for (int axis = 0; axis < 2; ++axis) {
    d->range_min[axis] = -32768;
    d->range_max[axis] = 32767;
  }
  d->next = devices;
  devices = d;
  *out = d;
  return INPUT_OK;
}

int Input_Release(INPUT_SYSTEM* system) {
  if (!system) return INPUT_ERR_INVALID;
  delete system;
  return INPUT_OK;
}

// ---- Devices --------------------------------------------------------------
int Device_Query_Interface2(INPUT_DEVICE* device, INPUT_DEVICE** out) {
  if (!device || !out) return INPUT_ERR_INVALID;
  ++device->refs;
  *out = device;
  return INPUT_OK;
}

int Device_Set_Cooperative_Level(INPUT_DEVICE* device, HWND_T window, uint32_t flags) {
  if (!device || !window) return INPUT_ERR_INVALID;
  const int exclusive = (flags & DISCL_EXCLUSIVE) != 0, shared = (flags & DISCL_NONEXCLUSIVE) != 0;
  const int fore = (flags & DISCL_FOREGROUND) != 0, back = (flags & DISCL_BACKGROUND) != 0;
  if (exclusive == shared || fore == back) return INPUT_ERR_INVALID;
  if (device->acquired) return INPUT_ERR_GENERIC;
  device->level = flags;
  return INPUT_OK;
}

int Device_Set_Data_Format(INPUT_DEVICE* device, DATA_FORMAT format) {
  if (!device || !Format_Fits(device->kind, format)) return INPUT_ERR_INVALID;
  if (device->acquired) return INPUT_ERR_GENERIC;
  device->format = format;
  return INPUT_OK;
}

int Device_Set_Range(INPUT_DEVICE* device, int axis_offset, int32_t min, int32_t max) {
  if (!device || device->kind != KIND_JOYSTICK || min > max) return INPUT_ERR_INVALID;
  int axis = axis_offset == DIJOFS_X ? 0 : axis_offset == DIJOFS_Y ? 1 : -1;
  if (axis < 0) return INPUT_ERR_INVALID;
  device->range_min[axis] = min;
  device->range_max[axis] = max;
  return INPUT_OK;
}

int Device_Acquire(INPUT_DEVICE* device) {
  if (!device || !device->format) return INPUT_ERR_INVALID;
  if ((device->level & DISCL_FOREGROUND) && !Platform_Window_Focused() && !Platform_Window_Closed())
    return INPUT_ERR_OTHER_APP;
  device->acquired = 1;
  device->lost = 0;
  return INPUT_OK;
}

int Device_Unacquire(INPUT_DEVICE* device) {
  if (!device) return INPUT_ERR_INVALID;
  if (!device->acquired) return INPUT_ERR_NOT_ACQUIRED;
  device->acquired = 0;
  return INPUT_OK;
}

int Device_Poll(INPUT_DEVICE* device) {
  if (!device) return INPUT_ERR_INVALID;
  Platform_Pump_Events();
  if (!device->acquired) return INPUT_ERR_NOT_ACQUIRED;
  if (device->kind == KIND_JOYSTICK) return Read_Joystick(device, nullptr);
  return INPUT_OK;
}

int Device_Get_State(INPUT_DEVICE* device, uint32_t size, void* state) {
  if (!device || !state) return INPUT_ERR_INVALID;
  Platform_Pump_Events();
  if (device->kind == KIND_KEYBOARD && size == 256 && device->format && Platform_Window_Closed()) {
    // The window is gone: the keyboard reads Esc held from now on, so the
    // title and about screens, which poll only the keyboard, end as well.
    Keyboard_Read(state);
    static_cast<uint8_t*>(state)[DIK_ESCAPE] = 0x80;
    return INPUT_OK;
  }
  int result = Check_Readable(device, size);
  if (result != INPUT_OK) return result;
  switch (device->kind) {
    case KIND_KEYBOARD:
      Keyboard_Read(state);
      return INPUT_OK;
    case KIND_MOUSE:
      std::memset(state, 0, sizeof(MOUSE_STATE));
      return INPUT_OK;
    case KIND_JOYSTICK:
      return Read_Joystick(device, static_cast<JOYSTICK_STATE*>(state));
  }
  return INPUT_ERR_GENERIC;
}

int Device_Release(INPUT_DEVICE* device) {
  if (!device) return INPUT_ERR_INVALID;
  if (--device->refs > 0) return INPUT_OK;
  for (INPUT_DEVICE** link = &devices; *link; link = &(*link)->next)
    if (*link == device) {
      *link = device->next;
      break;
    }
  delete device;
  return INPUT_OK;
}

int Device_Button_Labels(INPUT_DEVICE* device) {
  return device && device->kind == KIND_JOYSTICK ? device->labels : JOYSTICK_LABELS_BY_POSITION;
}

int Device_Rumble(INPUT_DEVICE* device, int strength, uint32_t duration_ms) {
  if (!device || device->kind != KIND_JOYSTICK) return INPUT_ERR_INVALID;
  Host_Joystick_Rumble(device->joystick_index, strength, duration_ms);
  return INPUT_OK;
}
