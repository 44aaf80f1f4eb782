// The input service: the keyboard taken away with the focus and given back
// on acquiring, joysticks absent and present, axis scaling, the mouse.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    window = Make_Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Input_Create(nullptr, 0x0500, &input), INPUT_OK);
  }
  // The devices stay in the platform's list, as the game's do.
  void TearDown() override {
    if (input) Input_Release(input);
  }
  INPUT_DEVICE* Open(const DEVICE_GUID& guid, DATA_FORMAT format, uint32_t level) {
    INPUT_DEVICE* d = nullptr;
    EXPECT_EQ(Input_Create_Device(input, &guid, &d), INPUT_OK);
    if (!d) return nullptr;
    EXPECT_EQ(Device_Set_Cooperative_Level(d, window, level), INPUT_OK);
    EXPECT_EQ(Device_Set_Data_Format(d, format), INPUT_OK);
    return d;
  }
  HWND_T window = nullptr;
  INPUT_SYSTEM* input = nullptr;
};

TEST_F(InputTest, KeyboardReadsHeldKeysAsHighBit) {
  INPUT_DEVICE* kb = Open(GUID_SysKeyboard, DATA_FORMAT_KEYBOARD, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  uint8_t keys[256];
  EXPECT_EQ(Device_Get_State(kb, 256, keys), INPUT_ERR_NOT_ACQUIRED);
  ASSERT_EQ(Device_Acquire(kb), INPUT_OK);
  Headless_Key(DIK_LCONTROL, 1);
  Headless_Key(DIK_UP, 1);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(keys[code], (code == DIK_LCONTROL || code == DIK_UP) ? 0x80 : 0) << code;
  Headless_Key(DIK_UP, 0);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_UP], 0);
  EXPECT_EQ(Device_Get_State(kb, 80, keys), INPUT_ERR_INVALID);  // the size must match the format
  // A mouse format on the keyboard is refused.
  INPUT_DEVICE* other = nullptr;
  ASSERT_EQ(Input_Create_Device(input, &GUID_SysKeyboard, &other), INPUT_OK);
  EXPECT_EQ(Device_Set_Data_Format(other, DATA_FORMAT_MOUSE), INPUT_ERR_INVALID);
  EXPECT_EQ(Device_Acquire(other), INPUT_ERR_INVALID);  // no format yet
}

TEST_F(InputTest, ATapBetweenTwoReadsIsSeenByOneRead) {
  INPUT_DEVICE* kb = Open(GUID_SysKeyboard, DATA_FORMAT_KEYBOARD, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(Device_Acquire(kb), INPUT_OK);
  uint8_t keys[256];
  Headless_Key(DIK_SPACE, 1);
  Headless_Key(DIK_SPACE, 0);  // released before any read
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0);
  // A key released after a read saw it goes up at once.
  Headless_Key(DIK_TAB, 1);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  Headless_Key(DIK_TAB, 0);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_TAB], 0);
}

TEST_F(InputTest, FocusLossTakesTheKeyboardAwayUntilAcquiredWithFocus) {
  INPUT_DEVICE* kb = Open(GUID_SysKeyboard, DATA_FORMAT_KEYBOARD, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(Device_Acquire(kb), INPUT_OK);
  Headless_Key(DIK_TAB, 1);
  uint8_t keys[256];
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_TAB], 0x80);

  Headless_Set_Focus(0);
  std::memset(keys, 0x55, sizeof keys);
  EXPECT_EQ(Device_Get_State(kb, 256, keys), INPUT_ERR_INPUT_LOST);
  EXPECT_EQ(keys[DIK_TAB], 0x55);  // a failed read leaves the record alone
  EXPECT_EQ(Device_Get_State(kb, 256, keys), INPUT_ERR_NOT_ACQUIRED);
  EXPECT_EQ(Device_Acquire(kb), INPUT_ERR_OTHER_APP);
  EXPECT_EQ(Device_Get_State(kb, 256, keys), INPUT_ERR_NOT_ACQUIRED);

  Headless_Set_Focus(1);
  EXPECT_EQ(Device_Get_State(kb, 256, keys), INPUT_ERR_NOT_ACQUIRED);  // focus alone gives nothing back
  ASSERT_EQ(Device_Acquire(kb), INPUT_OK);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_TAB], 0);  // the key held when focus left was let go
  Headless_Key(DIK_SPACE, 1);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
}

TEST_F(InputTest, BackgroundDevicesKeepWorkingWithoutFocus) {
  Headless_Set_Joystick(1, "Pad");
  DEVICE_INSTANCE first{};
  Input_Enum_Devices(
      input, DIDEVTYPE_JOYSTICK,
      [](const DEVICE_INSTANCE* d, void* context) {
        *static_cast<DEVICE_INSTANCE*>(context) = *d;
        return static_cast<int>(DIENUM_STOP);
      },
      &first, DIEDFL_ATTACHEDONLY);
  INPUT_DEVICE* joy = Open(first.guidInstance, DATA_FORMAT_JOYSTICK, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  INPUT_DEVICE* mouse = Open(GUID_SysMouse, DATA_FORMAT_MOUSE, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_EQ(Device_Acquire(joy), INPUT_OK);
  ASSERT_EQ(Device_Acquire(mouse), INPUT_OK);
  Headless_Set_Focus(0);
  JOYSTICK_STATE js;
  MOUSE_STATE ms;
  std::memset(&ms, 0x55, sizeof ms);
  EXPECT_EQ(Device_Poll(joy), INPUT_OK);
  EXPECT_EQ(Device_Get_State(joy, sizeof js, &js), INPUT_OK);
  EXPECT_EQ(Device_Get_State(mouse, sizeof ms, &ms), INPUT_OK);
  EXPECT_EQ(ms.lX, 0);  // the host reports no mouse: it reads still
  EXPECT_EQ(ms.rgbButtons[0], 0);
  // Acquiring a background device needs no focus.
  Device_Unacquire(joy);
  EXPECT_EQ(Device_Acquire(joy), INPUT_OK);
}

int Count_Joysticks(INPUT_SYSTEM* input, std::string* names) {
  struct Context {
    int count;
    std::string* names;
  } c{0, names};
  EXPECT_EQ(Input_Enum_Devices(
                input, DIDEVTYPE_JOYSTICK,
                [](const DEVICE_INSTANCE* d, void* context) {
                  Context* c = static_cast<Context*>(context);
                  ++c->count;
                  *c->names += d->tszProductName;
                  return static_cast<int>(DIENUM_CONTINUE);
                },
                &c, DIEDFL_ATTACHEDONLY),
            INPUT_OK);
  return c.count;
}

TEST_F(InputTest, NoJoystickMeansNoDeviceAndAZeroGuidIsNotFound) {
  std::string names;
  EXPECT_EQ(Count_Joysticks(input, &names), 0);
  DEVICE_GUID zero{};
  INPUT_DEVICE* d = nullptr;
  EXPECT_EQ(Input_Create_Device(input, &zero, &d), INPUT_ERR_NOT_FOUND);
  EXPECT_EQ(d, nullptr);
}

TEST_F(InputTest, JoystickUnpluggedFailsUntilPluggedInAgain) {
  Headless_Set_Joystick(1, "Arcade Stick");
  std::string names;
  ASSERT_EQ(Count_Joysticks(input, &names), 1);
  EXPECT_EQ(names, "Arcade Stick");
  DEVICE_INSTANCE first{};
  Input_Enum_Devices(
      input, DIDEVTYPE_JOYSTICK,
      [](const DEVICE_INSTANCE* d, void* context) {
        *static_cast<DEVICE_INSTANCE*>(context) = *d;
        return static_cast<int>(DIENUM_STOP);
      },
      &first, DIEDFL_ATTACHEDONLY);
  INPUT_DEVICE* joy = Open(first.guidInstance, DATA_FORMAT_JOYSTICK, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  // The pollable interface is the same device; releasing the first reference keeps it.
  INPUT_DEVICE* joy2 = nullptr;
  ASSERT_EQ(Device_Query_Interface2(joy, &joy2), INPUT_OK);
  ASSERT_EQ(Device_Release(joy), INPUT_OK);
  ASSERT_EQ(Device_Acquire(joy2), INPUT_OK);
  const uint8_t pressed[4] = {1, 0, 0, 1};
  Headless_Set_Joystick_State(0, 0, pressed);
  JOYSTICK_STATE js{};
  ASSERT_EQ(Device_Poll(joy2), INPUT_OK);
  ASSERT_EQ(Device_Get_State(joy2, sizeof js, &js), INPUT_OK);
  EXPECT_EQ(js.rgbButtons[0], 0x80);
  EXPECT_EQ(js.rgbButtons[1], 0);
  EXPECT_EQ(js.rgbButtons[3], 0x80);

  // Unplugged, reads fail; plugged in again, they go on without a new acquire.
  Headless_Set_Joystick(0, nullptr);
  js.lX = 12345;
  EXPECT_EQ(Device_Poll(joy2), INPUT_ERR_INPUT_LOST);
  EXPECT_EQ(Device_Get_State(joy2, sizeof js, &js), INPUT_ERR_INPUT_LOST);
  EXPECT_EQ(js.lX, 12345);
  Headless_Set_Joystick(1, "Arcade Stick");
  EXPECT_EQ(Device_Poll(joy2), INPUT_OK);
  ASSERT_EQ(Device_Get_State(joy2, sizeof js, &js), INPUT_OK);
  EXPECT_EQ(js.rgbButtons[0], 0x80);
}

TEST_F(InputTest, AxesScaleLinearlyIntoTheRangeCentredAtZero) {
  Headless_Set_Joystick(1, "Pad");
  DEVICE_INSTANCE first{};
  Input_Enum_Devices(
      input, DIDEVTYPE_JOYSTICK,
      [](const DEVICE_INSTANCE* d, void* context) {
        *static_cast<DEVICE_INSTANCE*>(context) = *d;
        return static_cast<int>(DIENUM_STOP);
      },
      &first, DIEDFL_ATTACHEDONLY);
  INPUT_DEVICE* joy = Open(first.guidInstance, DATA_FORMAT_JOYSTICK, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_EQ(Device_Set_Range(joy, DIJOFS_X, -1, 1), INPUT_OK);
  ASSERT_EQ(Device_Set_Range(joy, DIJOFS_Y, -1000, 1000), INPUT_OK);
  EXPECT_EQ(Device_Set_Range(joy, 8, -1, 1), INPUT_ERR_INVALID);
  EXPECT_EQ(Device_Set_Range(joy, DIJOFS_X, 1, -1), INPUT_ERR_INVALID);
  ASSERT_EQ(Device_Acquire(joy), INPUT_OK);
  // -1..1 cuts the travel into thirds.
  struct Case {
    int32_t host;
    int32_t x, y;
  } cases[] = {
      {-32768, -1, -1000}, {-10923, -1, -334}, {-10922, 0, -333}, {-1, 0, 0},
      {0, 0, 0},           {10922, 0, 333},    {10923, 1, 334},   {32767, 1, 1000},
  };
  for (const Case& c : cases) {
    Headless_Set_Joystick_State(c.host, c.host, nullptr);
    JOYSTICK_STATE js{};
    ASSERT_EQ(Device_Get_State(joy, sizeof js, &js), INPUT_OK);
    EXPECT_EQ(js.lX, c.x) << c.host;
    EXPECT_EQ(js.lY, c.y) << c.host;
    EXPECT_EQ(js.lZ, 0);
  }
}

}  // namespace

// The label keys act by the character the layout prints on them, the others
// by place; a key at a label key's place that prints something else is no
// key; a release lets go of what the press was taken as, whatever the layout
// is by then.
namespace {

// A key event on some layout: its place, its label, the code it acts as.
struct KeyEventCase {
  const char* layout_key;
  int place;
  uint32_t label;
  int code;
};

void Expect_Key_Events(const KeyEventCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].layout_key);
    EXPECT_EQ(Input_Key_Event_Code(cases[i].place, cases[i].label, 1), cases[i].code);
    EXPECT_EQ(Input_Key_Event_Code(cases[i].place, 0, 0), cases[i].code);
  }
}

}  // namespace

TEST(KeyLabelTest, LabelKeysByCharacterOthersByPlace) {
  const KeyEventCase cases[] = {
      {"us M", DIK_M, 'm', DIK_M},
      {"fr M (US ; place)", DIK_SEMICOLON, 'm', DIK_M},
      {"fr , (US M place)", DIK_M, ',', 0},
      {"fr - (US 6 place)", DIK_6, '-', DIK_MINUS},
      {"de - (US / place)", DIK_SLASH, '-', DIK_MINUS},
      {"de ss (US - place)", DIK_MINUS, 0xDF, 0},
      {"de = (Shift+0)", DIK_0, '=', DIK_EQUALS},
      {"de + (US ] place)", DIK_RBRACKET, '+', DIK_EQUALS},
      {"shifted P", DIK_P, 'P', DIK_P},
      {"a place key with no label", DIK_UP, 0, DIK_UP},
      {"Space types a space, still by place", DIK_SPACE, ' ', DIK_SPACE},
      {"a letter the game reads by place", DIK_Q, 'a', DIK_Q},
      {"keypad minus stays by place", DIK_SUBTRACT, 0, DIK_SUBTRACT},
      {"no place", 0, 'm', 0},
  };
  Expect_Key_Events(cases, sizeof cases / sizeof cases[0]);
}

// A letter a binding names acts by its label, so `fire = Z` and `warp = W`
// are the keys labelled Z and W on French keys too (there Z sits at the US W
// place and W at the US Z place); letters no binding names keep their places,
// and a bound letter's US place that prints another letter is that letter.
TEST(KeyLabelTest, BoundLettersByTheirLabels) {
  const uint8_t fire[INPUT_BINDING_KEYS] = {DIK_Z};
  const uint8_t warp[INPUT_BINDING_KEYS] = {DIK_W, DIK_INSERT};
  Input_Bind_Key(DIK_LCONTROL, fire);
  Input_Bind_Key(DIK_INSERT, warp);
  const KeyEventCase cases[] = {
      {"us Z", DIK_Z, 'z', DIK_Z},
      {"fr Z (US W place)", DIK_W, 'z', DIK_Z},
      {"fr W (US Z place)", DIK_Z, 'w', DIK_W},
      {"fr shifted Z", DIK_W, 'Z', DIK_Z},
      {"fr A (US Q place), no binding names it", DIK_Q, 'a', DIK_Q},
      {"de Z (US Y place)", DIK_Y, 'z', DIK_Z},
      {"de Y (US Z place): Y, which nothing reads", DIK_Z, 'y', DIK_Y},
      {"a bound letter's place with no label", DIK_Z, 0, 0},
      {"Insert, bound beside W, by place", DIK_INSERT, 0, DIK_INSERT},
  };
  Expect_Key_Events(cases, sizeof cases / sizeof cases[0]);
  Input_Bind_Key(DIK_LCONTROL, nullptr);
  Input_Bind_Key(DIK_INSERT, nullptr);
  EXPECT_EQ(Input_Key_Event_Code(DIK_W, 'z', 1), DIK_W) << "unbound: by place again";
}

TEST(KeyLabelTest, ReleaseMatchesThePressAfterALayoutSwitch) {
  // Pressed as M on French (the US ; place), released once the layout is
  // US again, where that key types ';': M lets go.
  ASSERT_EQ(Input_Key_Event_Code(DIK_SEMICOLON, 'm', 1), DIK_M);
  EXPECT_EQ(Input_Key_Event_Code(DIK_SEMICOLON, 0, 0), DIK_M);
  // A release with no press seen is nothing, and a second release too.
  EXPECT_EQ(Input_Key_Event_Code(DIK_SEMICOLON, 0, 0), 0);
  EXPECT_EQ(Input_Key_Event_Code(DIK_L, 0, 0), 0);
  // Two places that print the same label are held apart.
  ASSERT_EQ(Input_Key_Event_Code(DIK_SLASH, '-', 1), DIK_MINUS);
  ASSERT_EQ(Input_Key_Event_Code(DIK_6, '-', 1), DIK_MINUS);
  EXPECT_EQ(Input_Key_Event_Code(DIK_6, 0, 0), DIK_MINUS);
  EXPECT_EQ(Input_Key_Event_Code(DIK_SLASH, 0, 0), DIK_MINUS);
}

// A bound slot shows whether any of its keys is down, read from the keys as
// they are (so two slots can swap keys); unbound keys read as themselves,
// and unbinding gives the slot its own key back.
TEST_F(InputTest, BoundSlotsShowAnyOfTheirKeys) {
  INPUT_DEVICE* kb = Open(GUID_SysKeyboard, DATA_FORMAT_KEYBOARD, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(Device_Acquire(kb), INPUT_OK);
  const uint8_t fire[INPUT_BINDING_KEYS] = {DIK_LCONTROL, DIK_Z};
  const uint8_t left[INPUT_BINDING_KEYS] = {DIK_RIGHT};
  const uint8_t right[INPUT_BINDING_KEYS] = {DIK_LEFT};
  Input_Bind_Key(DIK_LCONTROL, fire);
  Input_Bind_Key(DIK_LEFT, left);
  Input_Bind_Key(DIK_RIGHT, right);
  const struct {
    const char* what;
    int pressed;
    int slot;  // reads down; every other bound slot up
  } cases[] = {
      {"Z fires", DIK_Z, DIK_LCONTROL},
      {"Left Ctrl still fires", DIK_LCONTROL, DIK_LCONTROL},
      {"Right turns left", DIK_RIGHT, DIK_LEFT},
      {"Left turns right", DIK_LEFT, DIK_RIGHT},
  };
  uint8_t keys[256];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Headless_Key(c.pressed, 1);
    ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
    for (int slot : {DIK_LCONTROL, DIK_LEFT, DIK_RIGHT})
      EXPECT_EQ(keys[slot], slot == c.slot ? 0x80 : 0) << slot;
    if (c.pressed == DIK_Z) {
      EXPECT_EQ(keys[DIK_Z], 0x80);  // Z is not bound: it reads as itself too
    }
    Headless_Key(c.pressed, 0);
    ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
    for (int slot : {DIK_LCONTROL, DIK_LEFT, DIK_RIGHT}) EXPECT_EQ(keys[slot], 0) << slot;
  }
  Input_Bind_Key(DIK_LEFT, nullptr);
  Headless_Key(DIK_LEFT, 1);
  ASSERT_EQ(Device_Get_State(kb, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_LEFT], 0x80);
  EXPECT_EQ(keys[DIK_RIGHT], 0x80);  // still bound to Left
}

TEST(KeyNameTest, NamesAPersonTypes) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"LeftCtrl", DIK_LCONTROL},
      {"leftctrl", DIK_LCONTROL},
      {"Z", DIK_Z},
      {"z", DIK_Z},
      {"Insert", DIK_INSERT},
      {"Space", DIK_SPACE},
      {"Left", DIK_LEFT},
      {"Enter", DIK_RETURN},
      {"F1", DIK_F1},
      {"Keypad0", DIK_NUMPAD0},
      {"-", DIK_MINUS},
      {"RightShift", DIK_RSHIFT},
      {"Zed", 0},
      {"", 0},
      {"Left Ctrl", 0},
      {"F13", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Input_Key_Code_Of_Name(c.name, std::strlen(c.name)), c.code) << c.name;
  EXPECT_EQ(Input_Key_Code_Of_Name("Zx", 1), DIK_Z);  // only `length` bytes are read
  // Every name written back reads as its code.
  for (int code = 1; code < 256; ++code) {
    const char* name = Input_Key_Name(code);
    if (name) {
      EXPECT_EQ(Input_Key_Code_Of_Name(name, std::strlen(name)), code) << name;
    }
  }
  EXPECT_STREQ(Input_Key_Name(DIK_LCONTROL), "LeftCtrl");
  EXPECT_EQ(Input_Key_Name(0), nullptr);
}
