// The SDL host's keys and joystick. Every key that has a scan code in
// platform/input.h is mapped, not only those the game reads; the label keys
// go by the character they type (platform/input.h). The joystick is
// the first game controller (left stick or d-pad as X/Y, A, B, X, Y as
// buttons 0..3, Start, Back and the shoulders apart, the d-pad also on its
// own, and the family its labels belong to), else the first raw joystick
// (axes 0 and 1, or its first hat, and buttons 0..3); one plugged in later
// is taken up when none is open. Rumble goes to whichever is open.
#include <cstring>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"

namespace {

struct KeyPair {
  SDL_Scancode sdl;
  int code;
};

constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},
    {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},  // the same key on ISO keyboards
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},
    {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_SYSREQ, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
    {SDL_SCANCODE_MENU, DIK_APPS},
};

struct KeyTable {
  uint8_t code[SDL_NUM_SCANCODES];
};
constexpr KeyTable Build_Key_Table() {
  KeyTable t{};
  for (const KeyPair& k : kKeys) t.code[k.sdl] = static_cast<uint8_t>(k.code);
  return t;
}
constexpr KeyTable kKeyTable = Build_Key_Table();

// The one joystick the game sees, as host joystick 0.
struct Stick {
  SDL_GameController* pad;
  SDL_Joystick* raw;
  SDL_JoystickID id;
};
Stick stick{nullptr, nullptr, -1};

int Stick_Open() {
  return stick.pad || stick.raw;
}

void Stick_Close() {
  if (stick.pad) SDL_GameControllerClose(stick.pad);
  if (stick.raw) SDL_JoystickClose(stick.raw);
  stick = Stick{nullptr, nullptr, -1};
}

// Opens the first game controller, else the first joystick.
void Stick_Find() {
  if (Stick_Open() || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !stick.pad; ++i)
    if (SDL_IsGameController(i) && (stick.pad = SDL_GameControllerOpen(i)))
      stick.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(stick.pad));
  for (int i = 0; i < count && !Stick_Open(); ++i)
    if ((stick.raw = SDL_JoystickOpen(i))) stick.id = SDL_JoystickInstanceID(stick.raw);
}

// How SDL says the pad's face buttons are labelled; a pad it does not know
// is named by position.
uint8_t Pad_Family(SDL_GameController* pad) {
  switch (SDL_GameControllerGetType(pad)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
      return HOST_PAD_SHAPES;
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:  // SDL reads its buttons by their letters
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD:
      return HOST_PAD_LETTERS;
    default:
      return HOST_PAD_BY_POSITION;
  }
}

uint8_t Dpad_Bits(int up, int down, int left, int right) {
  return static_cast<uint8_t>((up ? HOST_DPAD_UP : 0) | (down ? HOST_DPAD_DOWN : 0) |
                              (left ? HOST_DPAD_LEFT : 0) | (right ? HOST_DPAD_RIGHT : 0));
}

// A d-pad pushed wins over the stick's position.
int32_t With_Pad(int32_t axis, int negative, int positive) {
  if (negative && !positive) return -32768;
  if (positive && !negative) return 32767;
  return axis;
}

}  // namespace

int Sdl_Scan_Code(SDL_Scancode scancode) {
  return (scancode >= 0 && scancode < SDL_NUM_SCANCODES) ? kKeyTable.code[scancode] : 0;
}

namespace {

// The character a pressed key types in the layout of the moment. SDL's key
// code follows the layout (it is refreshed when the X keymap changes) but
// is the unshifted sign, and keeps digits on a number row that types signs
// (French); the text SDL queues right behind the press names what the key
// typed, so a key whose code is no label is taken by that text. Keys whose
// codes are no characters (the keypad among them) have no label.
uint32_t Pressed_Label(const SDL_Keysym& keysym) {
  const SDL_Keycode sym = keysym.sym;
  if (sym <= 0 || (sym & SDLK_SCANCODE_MASK)) return 0;
  if (Input_Label_Scan_Code(static_cast<uint32_t>(sym))) return static_cast<uint32_t>(sym);
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT && next.text.text[0] && !next.text.text[1])
    return static_cast<unsigned char>(next.text.text[0]);
  return static_cast<uint32_t>(sym);
}

}  // namespace

void Sdl_Input_Handle_Key_Event(const SDL_KeyboardEvent& key) {
  const int down = key.type == SDL_KEYDOWN;
  const int code =
      Input_Key_Event_Code(Sdl_Scan_Code(key.keysym.scancode), down ? Pressed_Label(key.keysym) : 0, down);
  if (code) Platform_On_Key(code, down);
}

void Sdl_Input_Handle_Device_Event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Stick_Find();
      break;
    case SDL_JOYDEVICEADDED:  // a game controller also comes as a controller: wait for that
      if (!SDL_IsGameController(event.jdevice.which)) Stick_Find();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
      if (Stick_Open() && event.jdevice.which == stick.id) {
        Stick_Close();
        Stick_Find();  // another one may still be there
      }
      break;
    default:
      break;
  }
}

// Looks for a pad first when none is open (one plugged in later is taken up
// here as well as by its arrival event).
int Host_Joystick_Read(int index, HOST_JOYSTICK_STATE* state) {
  if (index != 0 || !state) return 0;
  Stick_Find();
  if (!Stick_Open()) return 0;
  *state = HOST_JOYSTICK_STATE{};
  const char* name = stick.pad ? SDL_GameControllerName(stick.pad) : SDL_JoystickName(stick.raw);
  std::strncpy(state->name, name ? name : "", sizeof state->name - 1);
  if (stick.pad) {
    SDL_GameController* p = stick.pad;
    if (!SDL_GameControllerGetAttached(p)) return 0;
    const int up = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_UP);
    const int down = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const int left = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const int right = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    state->x = With_Pad(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX), left, right);
    state->y = With_Pad(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY), up, down);
    state->dpad = Dpad_Bits(up, down, left, right);
    const SDL_GameControllerButton buttons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                 SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
    for (int i = 0; i < 4; ++i) state->buttons[i] = SDL_GameControllerGetButton(p, buttons[i]) ? 1 : 0;
    state->start = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_START) ? 1 : 0;
    state->back = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_BACK) ? 1 : 0;
    state->shoulders[0] = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ? 1 : 0;
    state->shoulders[1] = SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ? 1 : 0;
    state->family = Pad_Family(p);
    return 1;
  }
  SDL_Joystick* j = stick.raw;
  if (!SDL_JoystickGetAttached(j)) return 0;
  const uint8_t hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
  const int axes = SDL_JoystickNumAxes(j);
  state->x = With_Pad(axes > 0 ? SDL_JoystickGetAxis(j, 0) : 0, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
  state->y = With_Pad(axes > 1 ? SDL_JoystickGetAxis(j, 1) : 0, hat & SDL_HAT_UP, hat & SDL_HAT_DOWN);
  state->dpad = Dpad_Bits(hat & SDL_HAT_UP, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
  const int buttons = SDL_JoystickNumButtons(j);
  for (int i = 0; i < 4; ++i) state->buttons[i] = (i < buttons && SDL_JoystickGetButton(j, i)) ? 1 : 0;
  return 1;
}

void Host_Joystick_Rumble(int index, int strength, uint32_t duration_ms) {
  if (index != 0 || !Stick_Open()) return;
  const Uint16 level = static_cast<Uint16>(strength < 0 ? 0 : strength > 65535 ? 65535 : strength);
  // Unsupported rumble reports an error, which changes nothing for the game.
  if (stick.pad)
    SDL_GameControllerRumble(stick.pad, level, level, duration_ms);
  else
    SDL_JoystickRumble(stick.raw, level, level, duration_ms);
}
