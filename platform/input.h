// The input service: a system object that enumerates and creates devices
// (the system keyboard, the system mouse, joysticks), each set to a data
// format and a cooperative level, acquired, polled and read into the state
// layouts below. Calls return INPUT_OK (0) or a nonzero code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

enum {
  INPUT_OK = 0,
  INPUT_ERR_GENERIC = 1,
  INPUT_ERR_INVALID = 2,
  INPUT_ERR_NOT_FOUND = 3,     // no such device
  INPUT_ERR_NOT_ACQUIRED = 4,  // read before acquiring, or after losing the device
  INPUT_ERR_INPUT_LOST = 5,    // the device was taken away (focus lost) since the last read
  INPUT_ERR_OTHER_APP = 6,     // foreground device acquired while the window has no focus
};

struct DEVICE_GUID {
  uint8_t bytes[16];
};
extern const DEVICE_GUID GUID_SysKeyboard;
extern const DEVICE_GUID GUID_SysMouse;

struct DEVICE_INSTANCE {
  DEVICE_GUID guidInstance;
  char tszProductName[260];
};

// Device types and enumeration flags.
enum { DIDEVTYPE_JOYSTICK = 4, DIEDFL_ATTACHEDONLY = 1 };
enum { DIENUM_STOP = 0, DIENUM_CONTINUE = 1 };
typedef int (*ENUM_DEVICES_CALLBACK)(const DEVICE_INSTANCE* instance, void* context);

// Cooperative levels.
enum { DISCL_EXCLUSIVE = 0x1, DISCL_NONEXCLUSIVE = 0x2, DISCL_FOREGROUND = 0x4, DISCL_BACKGROUND = 0x8 };

// Data formats and their state layouts.
enum DATA_FORMAT { DATA_FORMAT_KEYBOARD = 1, DATA_FORMAT_MOUSE = 2, DATA_FORMAT_JOYSTICK = 3 };

struct JOYSTICK_STATE {  // 80 bytes
  int32_t lX, lY, lZ, lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[32];  // 0x80 while down
};
struct MOUSE_STATE {  // 16 bytes
  int32_t lX, lY, lZ;
  uint8_t rgbButtons[4];
};
static_assert(sizeof(JOYSTICK_STATE) == 80, "joystick state layout");
static_assert(sizeof(MOUSE_STATE) == 16, "mouse state layout");

// A gamepad's other buttons in a joystick state (buttons 0..3 are A, B, X,
// Y); its d-pad is also in rgdwPOV[0] (hundredths of a degree clockwise from
// up, 0xFFFFFFFF when centred).
enum {
  JOYSTICK_BUTTON_START = 4,
  JOYSTICK_BUTTON_BACK = 5,
  JOYSTICK_BUTTON_LEFT_SHOULDER = 6,
  JOYSTICK_BUTTON_RIGHT_SHOULDER = 7,
};
// What a gamepad's face buttons say on them, for naming them in prompts.
enum { JOYSTICK_LABELS_BY_POSITION = 0, JOYSTICK_LABELS_LETTERS = 1, JOYSTICK_LABELS_SHAPES = 2 };

// Axis offsets in the joystick state, for ranges.
enum { DIJOFS_X = 0, DIJOFS_Y = 4 };

// Keyboard scan codes (the 256-byte keyboard state is indexed by these).
// clang-format off
enum {
  DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06,
  DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C,
  DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12,
  DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19,
  DIK_LBRACKET = 0x1A, DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E,
  DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25,
  DIK_L = 0x26, DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A,
  DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30,
  DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35,
  DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A,
  DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F, DIK_F6 = 0x40,
  DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44, DIK_NUMLOCK = 0x45,
  DIK_SCROLL = 0x46, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49,
  DIK_SUBTRACT = 0x4A, DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
  DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52,
  DIK_DECIMAL = 0x53, DIK_OEM_102 = 0x56, DIK_F11 = 0x57, DIK_F12 = 0x58,
  DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7,
  DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9,
  DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1,
  DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
};
// clang-format on

// Keys by label and keys by place. The keys that name a letter or a sign (P, M, - and =) act
// by what the player's layout prints on them, so the key labelled M mutes on every layout; every
// other key (arrows, Ctrl, Tab, Insert, Space, Esc, the F-keys, the keypad) acts by its place, as
// the scan code names it. A host gives each key event to Input_Key_Event_Code with the key's place
// (the scan code of the US key there, 0 for none) and, on a press, the character the key types
// in the layout of the moment (its label; 0 for none, and for the keypad, which keeps its
// places), then passes the code it returns, when nonzero, to Platform_On_Key. A release
// returns what the press of that place returned, so a layout switched while a key is held
// still lets it go. '+' is taken as '=' (its shifted sign on US keyboards, a key of its own
// on others). A letter key that a binding (below) names acts by its label too, so `fire = Z`
// is the key labelled Z on every layout; letters no binding names keep their places.
int Input_Key_Event_Code(int place, uint32_t label, int down);
// The scan code a label acts as (P, M, DIK_MINUS, DIK_EQUALS; either case), 0 for others.
int Input_Label_Scan_Code(uint32_t label);

// Key bindings: a keyboard read shows at a bound scan code `slot` whether any
// of its keys is down (up to INPUT_BINDING_KEYS, a 0 ends the list), in place
// of that key itself; the keys are read as they are, so two slots may swap.
// Keys with no binding, and a slot bound to no key at all, read as themselves.
// Called by the game's player keys when the settings are read.
enum { INPUT_BINDING_KEYS = 4 };
void Input_Bind_Key(int slot, const uint8_t keys[INPUT_BINDING_KEYS]);
// Names a person can type for the scan codes ("LeftCtrl", "Z", "Insert", "F1",
// "Keypad0"; either case): the code of a name of `length` bytes (0 for none),
// and a code's own name (null for codes that have none). Called by the
// settings file's reader and writer.
int Input_Key_Code_Of_Name(const char* name, size_t length);
const char* Input_Key_Name(int code);

struct INPUT_SYSTEM;
struct INPUT_DEVICE;

// The engine's DI_Init and joystick set-up (game start-up, and the look for a
// pad plugged in later) call the system calls; DI_Read_* call Device_Poll
// and Device_Get_State once a frame; DI_Shutdown releases everything.

// A new input system in *out; INPUT_ERR_INVALID for a null `out` or version 0.
int Input_Create(HINSTANCE_T instance, uint32_t version, INPUT_SYSTEM** out);
// Calls back once per attached device of the type, first reported first,
// until the callback returns DIENUM_STOP.
int Input_Enum_Devices(INPUT_SYSTEM* system, int type, ENUM_DEVICES_CALLBACK callback, void* context,
                       uint32_t flags);
// GUID_SysKeyboard, GUID_SysMouse, or a joystick's instance GUID; an all-zero
// or unknown GUID is INPUT_ERR_NOT_FOUND.
int Input_Create_Device(INPUT_SYSTEM* system, const DEVICE_GUID* guid, INPUT_DEVICE** out);
// Frees the system; devices made from it stay valid until released.
int Input_Release(INPUT_SYSTEM* system);

// The pollable interface of the same device (another reference to it).
int Device_Query_Interface2(INPUT_DEVICE* device, INPUT_DEVICE** out);
// Exactly one of DISCL_EXCLUSIVE and DISCL_NONEXCLUSIVE and one of
// DISCL_FOREGROUND and DISCL_BACKGROUND, with a window; INPUT_ERR_GENERIC
// while acquired.
int Device_Set_Cooperative_Level(INPUT_DEVICE* device, HWND_T window, uint32_t flags);
// The layout reads fill: the keyboard's, the mouse's or the joystick's, for
// a device of that kind only; INPUT_ERR_GENERIC while acquired.
int Device_Set_Data_Format(INPUT_DEVICE* device, DATA_FORMAT format);
// Axis at DIJOFS_X or DIJOFS_Y reported scaled into min..max (centre 0 for
// a symmetric range).
int Device_Set_Range(INPUT_DEVICE* device, int axis_offset, int32_t min, int32_t max);
// A foreground device cannot be acquired while the window has no focus; when
// focus goes, the platform takes it away (the next read reports
// INPUT_ERR_INPUT_LOST, later ones INPUT_ERR_NOT_ACQUIRED) until the owner
// acquires it again.
int Device_Acquire(INPUT_DEVICE* device);
// INPUT_ERR_NOT_ACQUIRED when it was not acquired.
int Device_Unacquire(INPUT_DEVICE* device);
// Pumps the host's events; for a joystick, reads it (INPUT_ERR_INPUT_LOST
// while it is unplugged). INPUT_ERR_NOT_ACQUIRED unless acquired.
int Device_Poll(INPUT_DEVICE* device);
// Copies the current state (256, 16 or 80 bytes, matching the data format).
// Pumps the host's events first.
int Device_Get_State(INPUT_DEVICE* device, uint32_t size, void* state);
// Drops a reference; the last one frees the device.
int Device_Release(INPUT_DEVICE* device);
// JOYSTICK_LABELS_* of the joystick device as its last read found it (by
// position for other devices and before a read).
int Device_Button_Labels(INPUT_DEVICE* device);
// Shakes a joystick device at `strength` (0..65535) for `duration_ms`;
// INPUT_ERR_INVALID for other devices. A pad without motors ignores it.
int Device_Rumble(INPUT_DEVICE* device, int strength, uint32_t duration_ms);
