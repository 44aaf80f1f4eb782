// Keyboard, mouse and joystick, polled into their state records. The
// keyboard is a foreground device: when the window loses focus the platform
// takes it away, and the next read acquires it again.
#include "engine/input/input_devices.h"

#include <cstring>

#include "engine/display/display_device.h"

INPUT_SYSTEM* lpdi = nullptr;
INPUT_DEVICE* lpdikey = nullptr;
INPUT_DEVICE* lpdimouse = nullptr;
INPUT_DEVICE* lpdijoy = nullptr;
INPUT_DEVICE* lpdijoy2 = nullptr;
int joystick_found = 0;
DEVICE_GUID joystickGUID;
char joyname[80];
unsigned char keyboard_state[256];
MOUSE_STATE mouse_state;
JOYSTICK_STATE joy_state;
int joylabels = JOYSTICK_LABELS_BY_POSITION;

namespace {

constexpr uint32_t kInputVersion = 0x0500;

}  // namespace

int DInput_Init() {
  return Input_Create(main_instance, kInputVersion, &lpdi) == INPUT_OK ? 1 : 0;
}

void DInput_Shutdown() {
  if (lpdi) Input_Release(lpdi);
}

int DI_Init_Keyboard() {
  if (Input_Create_Device(lpdi, &GUID_SysKeyboard, &lpdikey) != INPUT_OK) return 0;
  if (Device_Set_Cooperative_Level(lpdikey, main_window_handle, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) !=
      INPUT_OK)
    return 0;
  if (Device_Set_Data_Format(lpdikey, DATA_FORMAT_KEYBOARD) != INPUT_OK) return 0;
  if (Device_Acquire(lpdikey) != INPUT_OK) return 0;
  return 1;
}

int DI_Init_Mouse() {
  if (Input_Create_Device(lpdi, &GUID_SysMouse, &lpdimouse) != INPUT_OK) return 0;
  if (Device_Set_Cooperative_Level(lpdimouse, main_window_handle, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) !=
      INPUT_OK)
    return 0;
  if (Device_Set_Data_Format(lpdimouse, DATA_FORMAT_MOUSE) != INPUT_OK) return 0;
  if (Device_Acquire(lpdimouse) != INPUT_OK) return 0;
  return 1;
}

int DI_Enum_Joysticks(const DEVICE_INSTANCE* lpddi, void* guid_ptr) {
  // Only the first joystick reported is used; its name is cut to fit joyname.
  *static_cast<DEVICE_GUID*>(guid_ptr) = lpddi->guidInstance;
  strncpy(joyname, lpddi->tszProductName, sizeof(joyname) - 1);
  joyname[sizeof(joyname) - 1] = '\0';
  return DIENUM_STOP;
}

int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y) {
  Input_Enum_Devices(lpdi, DIDEVTYPE_JOYSTICK, DI_Enum_Joysticks, &joystickGUID, DIEDFL_ATTACHEDONLY);
  // With no joystick attached the GUID is still all zero and this fails.
  if (Input_Create_Device(lpdi, &joystickGUID, &lpdijoy) != INPUT_OK) return 0;

  Device_Query_Interface2(lpdijoy, &lpdijoy2);
  Device_Release(lpdijoy);

  if (Device_Set_Cooperative_Level(lpdijoy2, main_window_handle, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) !=
      INPUT_OK)
    return 0;
  if (Device_Set_Data_Format(lpdijoy2, DATA_FORMAT_JOYSTICK) != INPUT_OK) return 0;

  Device_Set_Range(lpdijoy2, DIJOFS_X, min_x, max_x);
  Device_Set_Range(lpdijoy2, DIJOFS_Y, min_y, max_y);

  if (Device_Acquire(lpdijoy2) != INPUT_OK) return 0;
  joystick_found = 1;
  return 1;
}

int DI_Read_Keyboard() {
  if (!lpdikey) {
    memset(keyboard_state, 0, sizeof(keyboard_state));
    return 0;
  }
  if (Device_Get_State(lpdikey, sizeof(keyboard_state), keyboard_state) == INPUT_OK) return 1;

  // The platform took the keyboard away (the window lost focus). No key may
  // read as held while the player is away, and once focus is back the
  // keyboard has to be acquired again or it stays dead.
  memset(keyboard_state, 0, sizeof(keyboard_state));
  if (Device_Acquire(lpdikey) != INPUT_OK) return 0;
  if (Device_Get_State(lpdikey, sizeof(keyboard_state), keyboard_state) != INPUT_OK) {
    memset(keyboard_state, 0, sizeof(keyboard_state));
    return 0;
  }
  return 1;
}

int DI_Read_Mouse() {
  if (!lpdimouse) {
    memset(&mouse_state, 0, sizeof(mouse_state));
    return 0;
  }
  return Device_Get_State(lpdimouse, sizeof(mouse_state), &mouse_state) == INPUT_OK ? 1 : 0;
}

int DI_Read_Joystick() {
  if (!joystick_found) return 0;
  if (!lpdijoy2) {
    memset(&joy_state, 0, sizeof(joy_state));
    return 0;
  }
  // A stick that stops answering (unplugged mid-game) reads centred with
  // every button up; keeping its last reading would go on turning, thrusting
  // and firing until it came back.
  if (Device_Poll(lpdijoy2) != INPUT_OK ||
      Device_Get_State(lpdijoy2, sizeof(joy_state), &joy_state) != INPUT_OK) {
    memset(&joy_state, 0, sizeof(joy_state));
    return 0;
  }
  joylabels = Device_Button_Labels(lpdijoy2);
  return 1;
}

int DI_Rumble_Joystick(int strength, int ms) {
  if (!joystick_found || !lpdijoy2 || ms <= 0) return 0;
  return Device_Rumble(lpdijoy2, strength, static_cast<uint32_t>(ms)) == INPUT_OK ? 1 : 0;
}

void DI_Release_Keyboard() {
  if (lpdikey) {
    Device_Unacquire(lpdikey);
    Device_Release(lpdikey);
  }
}

void DI_Release_Mouse() {
  if (lpdimouse) {
    Device_Unacquire(lpdimouse);
    Device_Release(lpdimouse);
  }
}

void DI_Release_Joystick() {
  if (lpdijoy2) {
    Device_Unacquire(lpdijoy2);
    Device_Release(lpdijoy2);
  }
}
