// Every key that has a scan code, not only those the game reads, named as
// the browser names physical keys (independent of the keyboard layout); the
// label keys by the character they type.
#include "platform/web/web_keys.h"

#include <cstdint>
#include <cstring>

#include "platform/input.h"

namespace {

// One row of the lookup table. The name points at a string literal, so a row owns nothing and
// needs no cleanup.
struct KeyName {
  const char* code;
  int scan_code;
};

// Lookup goes from name to scan code only: two names may share a code, as MetaLeft and OSLeft both
// give DIK_LWIN, so the reverse would be ambiguous. A name belongs here once, since the first
// match wins.
constexpr KeyName kKeys[] = {
    {"Escape", DIK_ESCAPE},
    {"Digit1", DIK_1},
    {"Digit2", DIK_2},
    {"Digit3", DIK_3},
    {"Digit4", DIK_4},
    {"Digit5", DIK_5},
    {"Digit6", DIK_6},
    {"Digit7", DIK_7},
    {"Digit8", DIK_8},
    {"Digit9", DIK_9},
    {"Digit0", DIK_0},
    {"Minus", DIK_MINUS},
    {"Equal", DIK_EQUALS},
    {"Backspace", DIK_BACK},
    {"Tab", DIK_TAB},
    {"KeyQ", DIK_Q},
    {"KeyW", DIK_W},
    {"KeyE", DIK_E},
    {"KeyR", DIK_R},
    {"KeyT", DIK_T},
    {"KeyY", DIK_Y},
    {"KeyU", DIK_U},
    {"KeyI", DIK_I},
    {"KeyO", DIK_O},
    {"KeyP", DIK_P},
    {"BracketLeft", DIK_LBRACKET},
    {"BracketRight", DIK_RBRACKET},
    {"Enter", DIK_RETURN},
    {"ControlLeft", DIK_LCONTROL},
    {"KeyA", DIK_A},
    {"KeyS", DIK_S},
    {"KeyD", DIK_D},
    {"KeyF", DIK_F},
    {"KeyG", DIK_G},
    {"KeyH", DIK_H},
    {"KeyJ", DIK_J},
    {"KeyK", DIK_K},
    {"KeyL", DIK_L},
    {"Semicolon", DIK_SEMICOLON},
    {"Quote", DIK_APOSTROPHE},
    {"Backquote", DIK_GRAVE},
    {"ShiftLeft", DIK_LSHIFT},
    {"Backslash", DIK_BACKSLASH},
    {"KeyZ", DIK_Z},
    {"KeyX", DIK_X},
    {"KeyC", DIK_C},
    {"KeyV", DIK_V},
    {"KeyB", DIK_B},
    {"KeyN", DIK_N},
    {"KeyM", DIK_M},
    {"Comma", DIK_COMMA},
    {"Period", DIK_PERIOD},
    {"Slash", DIK_SLASH},
    {"ShiftRight", DIK_RSHIFT},
    {"NumpadMultiply", DIK_MULTIPLY},
    {"AltLeft", DIK_LMENU},
    {"Space", DIK_SPACE},
    {"CapsLock", DIK_CAPITAL},
    {"F1", DIK_F1},
    {"F2", DIK_F2},
    {"F3", DIK_F3},
    {"F4", DIK_F4},
    {"F5", DIK_F5},
    {"F6", DIK_F6},
    {"F7", DIK_F7},
    {"F8", DIK_F8},
    {"F9", DIK_F9},
    {"F10", DIK_F10},
    {"NumLock", DIK_NUMLOCK},
    {"ScrollLock", DIK_SCROLL},
    {"Numpad7", DIK_NUMPAD7},
    {"Numpad8", DIK_NUMPAD8},
    {"Numpad9", DIK_NUMPAD9},
    {"NumpadSubtract", DIK_SUBTRACT},
    {"Numpad4", DIK_NUMPAD4},
    {"Numpad5", DIK_NUMPAD5},
    {"Numpad6", DIK_NUMPAD6},
    {"NumpadAdd", DIK_ADD},
    {"Numpad1", DIK_NUMPAD1},
    {"Numpad2", DIK_NUMPAD2},
    {"Numpad3", DIK_NUMPAD3},
    {"Numpad0", DIK_NUMPAD0},
    {"NumpadDecimal", DIK_DECIMAL},
    {"IntlBackslash", DIK_OEM_102},
    {"F11", DIK_F11},
    {"F12", DIK_F12},
    {"NumpadEnter", DIK_NUMPADENTER},
    {"ControlRight", DIK_RCONTROL},
    {"NumpadDivide", DIK_DIVIDE},
    {"PrintScreen", DIK_SYSRQ},
    {"AltRight", DIK_RMENU},
    {"Pause", DIK_PAUSE},
    {"Home", DIK_HOME},
    {"ArrowUp", DIK_UP},
    {"PageUp", DIK_PRIOR},
    {"ArrowLeft", DIK_LEFT},
    {"ArrowRight", DIK_RIGHT},
    {"End", DIK_END},
    {"ArrowDown", DIK_DOWN},
    {"PageDown", DIK_NEXT},
    {"Insert", DIK_INSERT},
    {"Delete", DIK_DELETE},
    {"MetaLeft", DIK_LWIN},
    {"MetaRight", DIK_RWIN},
    {"OSLeft", DIK_LWIN},  // older browsers' names of the same keys
    {"OSRight", DIK_RWIN},
    {"ContextMenu", DIK_APPS},
};

}  // namespace

// A linear search from the top of kKeys. On_Key also uses the result as a yes or no: a key that
// yields 0 is left to the browser.
int Web_Scan_Code(const char* code) {
  if (!code) return 0;
  // The whole name must match, case included: "Numpad1" finds its row, "Numpad" or "numpad1" finds
  // none.
  for (const KeyName& key : kKeys)
    if (std::strcmp(key.code, code) == 0) return key.scan_code;
  return 0;
}

int Web_Key_Event_Code(const char* code, const char* key, int down) {
  // A nonzero place also proves that code is not null, which the strncmp below relies on.
  const int place = Web_Scan_Code(code);
  uint32_t label = 0;
  // Only a press of a key in the table gets a label, and only when its text is exactly one byte:
  // "-" gives 45, while "Shift" or a two-byte UTF-8 letter such as "é" leaves 0. Without the
  // Numpad test, the "1" of Numpad1 would carry the same label as the one of Digit1.
  if (down && place && key && key[0] && !key[1] && std::strncmp(code, "Numpad", 6) != 0)
    label = static_cast<unsigned char>(key[0]);
  // A release arrives here with label 0, so place alone identifies the key going up.
  return Input_Key_Event_Code(place, label, down);
}
