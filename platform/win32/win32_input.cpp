// The Windows host's keys and gamepad. A key message carries the keyboard's
// own scan code (bits 16-23 of lParam) and whether it is an extended key
// (bit 24); our scan codes are those numbers, extended keys with 0x80 added.
// The gamepad is the first connected XInput pad (left stick or d-pad as X/Y,
// A, B, X, Y as buttons 0..3, Start apart), read from whichever XInput DLL
// this Windows has; a pad plugged in later is taken up, one pulled out is
// let go, and rumble runs for the time asked.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <xinput.h>

#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/win32/win32_internal.h"

namespace {

typedef DWORD(WINAPI* Get_State_Fn)(DWORD, XINPUT_STATE*);
typedef DWORD(WINAPI* Set_State_Fn)(DWORD, XINPUT_VIBRATION*);

struct Pads {
  int loaded;
  Get_State_Fn get_state;
  Set_State_Fn set_state;
  int slot;            // the pad in use, -1 for none
  uint32_t next_look;  // when empty slots are asked again (asking them is slow)
  int rumbling;
  uint32_t rumble_end;
};
Pads pads{0, nullptr, nullptr, -1, 0, 0, 0};

void Load_XInput() {
  if (pads.loaded) return;
  pads.loaded = 1;
  const wchar_t* names[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"};
  for (const wchar_t* name : names) {
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) continue;
    pads.get_state =
        reinterpret_cast<Get_State_Fn>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
    pads.set_state =
        reinterpret_cast<Set_State_Fn>(reinterpret_cast<void*>(GetProcAddress(module, "XInputSetState")));
    if (pads.get_state) return;
    FreeLibrary(module);
  }
  pads.get_state = nullptr;
  pads.set_state = nullptr;
}

void Set_Rumble(int slot, WORD level) {
  if (!pads.set_state || slot < 0) return;
  XINPUT_VIBRATION vibration{level, level};
  pads.set_state(static_cast<DWORD>(slot), &vibration);
}

// The pad in use, or the first connected one; empty slots are asked at most
// once a second.
void Find_Pad() {
  Load_XInput();
  if (!pads.get_state) return;
  XINPUT_STATE state;
  if (pads.slot >= 0 && pads.get_state(static_cast<DWORD>(pads.slot), &state) == ERROR_SUCCESS) return;
  if (pads.slot >= 0) {
    pads.slot = -1;
    pads.rumbling = 0;
  }
  const uint32_t now = Host_Ticks();
  if (static_cast<int32_t>(now - pads.next_look) < 0) return;
  pads.next_look = now + 1000;
  for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i)
    if (pads.get_state(i, &state) == ERROR_SUCCESS) {
      pads.slot = static_cast<int>(i);
      return;
    }
}

int32_t With_Pad(int32_t axis, int negative, int positive) {
  if (negative && !positive) return -32768;
  if (positive && !negative) return 32767;
  return axis;
}

}  // namespace

int Win_Pad_In_Use() {
  return pads.slot >= 0;
}

int Win_Scan_Code(WPARAM virtual_key, LPARAM flags) {
  int code = static_cast<int>((flags >> 16) & 0xFF);
  const int extended = (flags >> 24) & 1;
  // Two keys whose messages say otherwise than their scan codes: Num Lock
  // comes as extended, Pause as Num Lock's code with Ctrl.
  if (virtual_key == VK_NUMLOCK) return 0x45;  // DIK_NUMLOCK
  if (virtual_key == VK_PAUSE) return 0xC5;    // DIK_PAUSE
  if (code == 0 || code >= 0x80) return 0;
  if (extended) code |= 0x80;
  return code;
}

void Win_Input_Poll() {
  if (pads.rumbling && static_cast<int32_t>(Host_Ticks() - pads.rumble_end) >= 0) {
    pads.rumbling = 0;
    Set_Rumble(pads.slot, 0);
  }
}

// Looks for a pad first when none is in use (empty slots at most once a
// second); a pad that stops answering is let go.
int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state) {
  if (index != 0 || !state) return 0;
  if (pads.slot < 0) Find_Pad();
  if (pads.slot < 0 || !pads.get_state) return 0;
  *state = HOST_JOYSTICK_STATE{};
  XINPUT_STATE s;
  if (pads.get_state(static_cast<DWORD>(pads.slot), &s) != ERROR_SUCCESS) {
    pads.slot = -1;
    pads.rumbling = 0;
    return 0;
  }
  std::snprintf(state->name, sizeof state->name, "%s", "XInput gamepad");
  const WORD b = s.Gamepad.wButtons;
  // XInput's Y axis points up; ours points down.
  const int32_t y = -static_cast<int32_t>(s.Gamepad.sThumbLY);
  state->x = With_Pad(s.Gamepad.sThumbLX, b & XINPUT_GAMEPAD_DPAD_LEFT, b & XINPUT_GAMEPAD_DPAD_RIGHT);
  state->y = With_Pad(y > 32767 ? 32767 : y, b & XINPUT_GAMEPAD_DPAD_UP, b & XINPUT_GAMEPAD_DPAD_DOWN);
  const WORD buttons[4] = {XINPUT_GAMEPAD_A, XINPUT_GAMEPAD_B, XINPUT_GAMEPAD_X, XINPUT_GAMEPAD_Y};
  for (int i = 0; i < 4; ++i) state->buttons[i] = (b & buttons[i]) ? 1 : 0;
  state->start = (b & XINPUT_GAMEPAD_START) ? 1 : 0;
  return 1;
}

void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms) {
  if (index != 0 || pads.slot < 0) return;
  const WORD level = static_cast<WORD>(strength < 0 ? 0 : strength > 65535 ? 65535 : strength);
  Set_Rumble(pads.slot, level);
  pads.rumbling = level != 0;
  pads.rumble_end = Host_Ticks() + duration_ms;
}
