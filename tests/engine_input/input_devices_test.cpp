// Keyboard, joystick and mouse over the headless host: reads before and
// after init, focus loss and return, and the joystick's axes and name.
#include "engine/input/input_devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/display/display_device.h"
#include "platform/headless/headless.h"
#include "tests/support/headless_display.h"

namespace {

// The window the devices bind to, then the input system, as start-up does.
void Open_Input() {
  // A failed ASSERT inside a helper only returns from that helper. ASSERT_NO_FATAL_FAILURE turns
  // it into a return here too, and the tests wrap Open_Input the same way, so none of them goes on
  // without a window.
  ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Window());
  ASSERT_EQ(DInput_Init(), 1);
}

// Counts every nonzero byte, not just those with the 0x80 bit, so a stray low bit left in a record
// also shows up in the count.
int Keys_Down() {
  int down = 0;
  for (unsigned char key : keyboard_state) down += key != 0;
  return down;
}

TEST(InputBeforeInitTest, ReadsFailAndClearTheRecords) {
  // Both records are dirtied first, so that a read which clears them can be told from one which
  // leaves them alone.
  keyboard_state[DIK_SPACE] = 0x80;
  mouse_state.lX = 5;
  EXPECT_EQ(DI_Read_Keyboard(), 0);
  EXPECT_EQ(Keys_Down(), 0);
  EXPECT_EQ(DI_Read_Mouse(), 0);
  EXPECT_EQ(mouse_state.lX, 0);
  DI_Release_Keyboard();  // nothing opened: nothing to release
  DI_Release_Joystick();
  DI_Release_Mouse();
}

TEST(KeyboardTest, ReadsHeldKeysWithTheHighBit) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  ASSERT_EQ(DI_Init_Keyboard(), 1);
  Headless_Key(DIK_SPACE, 1);
  Headless_Key(DIK_LCONTROL, 1);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_TRUE(keyboard_state[DIK_SPACE] & 0x80);
  EXPECT_TRUE(keyboard_state[DIK_LCONTROL] & 0x80);
  EXPECT_EQ(Keys_Down(), 2);

  // One key goes up while the other stays held, so the count must fall from 2 to 1, not to 0.
  Headless_Key(DIK_SPACE, 0);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_SPACE], 0);
  EXPECT_EQ(Keys_Down(), 1);
  DI_Release_Keyboard();
}

TEST(KeyboardTest, FocusLossLetsGoOfKeysAndReturnReacquires) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  ASSERT_EQ(DI_Init_Keyboard(), 1);
  Headless_Key(DIK_UP, 1);  // thrust held as the player switches away
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  ASSERT_TRUE(keyboard_state[DIK_UP] & 0x80);

  Headless_Set_Focus(0);
  // Reading repeatedly shows that later failed reads clear the record as well, not only the first
  // one after the focus is lost.
  for (int read = 0; read < 3; read++) {
    SCOPED_TRACE(read);
    keyboard_state[DIK_ESCAPE] = 0x80;  // whatever was there, none of it stays
    EXPECT_EQ(DI_Read_Keyboard(), 0);
    EXPECT_EQ(Keys_Down(), 0);
  }

  Headless_Set_Focus(1);
  Headless_Key(DIK_LEFT, 1);
  EXPECT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_TRUE(keyboard_state[DIK_LEFT] & 0x80);
  // Up was held before the switch and is not pressed again, so it must read as released. Only
  // Left, pressed after the return, may show.
  EXPECT_EQ(keyboard_state[DIK_UP], 0);
  EXPECT_EQ(DI_Read_Keyboard(), 1);  // and it stays acquired
  EXPECT_TRUE(keyboard_state[DIK_LEFT] & 0x80);
}

// Unlike the keyboard and mouse records, joy_state keeps its old contents when the read fails
// because no stick was opened.
TEST(JoystickTest, AbsentJoystickIsNotOpenedAndReadsLeaveTheRecord) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  EXPECT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 0);
  EXPECT_EQ(joystick_found, 0);
  joy_state.lX = 77;
  joy_state.rgbButtons[2] = 0x80;
  EXPECT_EQ(DI_Read_Joystick(), 0);
  EXPECT_EQ(joy_state.lX, 77);
  EXPECT_EQ(joy_state.rgbButtons[2], 0x80);
  DI_Release_Joystick();
}

TEST(JoystickTest, AxesReadInTheSetRangeWithButtonsAndName) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  Headless_Set_Joystick(1, "Test Pad");
  ASSERT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 1);
  EXPECT_EQ(joystick_found, 1);
  EXPECT_STREQ(joyname, "Test Pad");

  // The host's -32768..32767 maps to the -1..1 given to DI_Init_Joystick, with 0 staying 0. X and
  // Y have opposite signs in the outer rows, so swapped axes would fail.
  struct {
    int32_t host_x, host_y;
    int32_t lX, lY;
  } axes[] = {{-32768, 32767, -1, 1}, {0, 0, 0, 0}, {32767, -32768, 1, -1}};
  for (const auto& axis : axes) {
    SCOPED_TRACE(axis.host_x);
    const uint8_t buttons[4] = {1, 0, 0, 1};
    Headless_Set_Joystick_State(axis.host_x, axis.host_y, buttons);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, axis.lX);
    EXPECT_EQ(joy_state.lY, axis.lY);
    EXPECT_TRUE(joy_state.rgbButtons[0] & 0x80);
    EXPECT_EQ(joy_state.rgbButtons[1], 0);
    EXPECT_EQ(joy_state.rgbButtons[2], 0);
    EXPECT_TRUE(joy_state.rgbButtons[3] & 0x80);
  }
  // Background access: the joystick still reads without focus.
  Headless_Set_Focus(0);
  EXPECT_EQ(DI_Read_Joystick(), 1);
  DI_Release_Joystick();
}

// A stick lost after it was opened differs from one never opened: the failed read zeroes
// joy_state, so no held direction or button stays behind.
TEST(JoystickTest, UnpluggedStickReadsCentredUntilItComesBack) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  Headless_Set_Joystick(1, "Test Pad");
  ASSERT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 1);
  const uint8_t fire[4] = {1, 0, 0, 0};
  Headless_Set_Joystick_State(32767, -32768, fire);
  ASSERT_EQ(DI_Read_Joystick(), 1);
  ASSERT_EQ(joy_state.lX, 1);

  Headless_Set_Joystick(0, "Test Pad");
  EXPECT_EQ(DI_Read_Joystick(), 0);
  EXPECT_EQ(joy_state.lX, 0);
  EXPECT_EQ(joy_state.lY, 0);
  EXPECT_EQ(joy_state.rgbButtons[0], 0);

  Headless_Set_Joystick(1, "Test Pad");
  // Neither the state nor DI_Init_Joystick is repeated after plugging in again. The read alone
  // recovers the stick, and the host still reports the earlier axes and fire button.
  EXPECT_EQ(DI_Read_Joystick(), 1);
  EXPECT_EQ(joy_state.lX, 1);
  EXPECT_TRUE(joy_state.rgbButtons[0] & 0x80);
  DI_Release_Joystick();
}

TEST(JoystickTest, LongProductNameIsCutToFitJoyname) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  // 150 characters is well past the 79 that are kept. Building a std::string from joyname also
  // needs the cut name to be terminated.
  std::string name(150, 'n');
  Headless_Set_Joystick(1, name.c_str());
  ASSERT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 1);
  EXPECT_EQ(std::string(joyname), name.substr(0, 79));
}

TEST(MouseTest, OpensAndReads) {
  ASSERT_NO_FATAL_FAILURE(Open_Input());
  ASSERT_EQ(DI_Init_Mouse(), 1);
  // No wheel movement has been fed to the host, so a successful read must replace the stale 9 with
  // 0.
  mouse_state.lZ = 9;
  EXPECT_EQ(DI_Read_Mouse(), 1);
  EXPECT_EQ(mouse_state.lZ, 0);
  DI_Release_Mouse();
  DInput_Shutdown();
}

}  // namespace
