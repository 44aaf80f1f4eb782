// The gamepad through the SDL host, on SDL's virtual joysticks: found by the
// game's joystick start-up with its name, sticks and d-pads read -1/0/1 in
// the game's range, the four fire buttons, and unplugging and plugging back
// in. Three devices: a raw joystick, one SDL takes as a game controller of
// its own accord, and a raw one made a controller by a mapping for its GUID.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/input/input_devices.h"
#include "tests/sdl_host/sdl_host_fixture.h"

namespace {

using sdl_host_test::Open_Window;

enum PadKind { RAW_JOYSTICK, VIRTUAL_CONTROLLER, MAPPED_CONTROLLER };

const char kStickName[] = "Test Stick";
const char kMappedName[] = "Mapped Test Pad";

// The mapping deliberately crosses the raw indices (A is raw button 3, the
// left stick's X is raw axis 1), so reads that ignore it show up.
enum { MAPPED_A = 3, MAPPED_B = 2, MAPPED_X = 1, MAPPED_Y = 0 };
enum { MAPPED_UP = 4, MAPPED_DOWN = 5, MAPPED_LEFT = 6, MAPPED_RIGHT = 7 };
enum { MAPPED_LEFTX = 1, MAPPED_LEFTY = 0 };

// A raw joystick of two axes, eight buttons and a hat. Returns its device
// index. SDL matches a mapping to a virtual stick only by a vendor and
// product id, so the mapped one has made-up ids.
int Attach_Raw_Stick(Uint16 vendor, Uint16 product) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 2;
  desc.nbuttons = 8;
  desc.nhats = 1;
  desc.name = kStickName;
  desc.vendor_id = vendor;
  desc.product_id = product;
  return SDL_JoystickAttachVirtualEx(&desc);
}

int Attach(PadKind kind) {
  if (kind == VIRTUAL_CONTROLLER)
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
  if (kind == MAPPED_CONTROLLER) return Attach_Raw_Stick(0x7e57, 0x0001);
  return Attach_Raw_Stick(0, 0);
}

void Add_Mapping(int device_index) {
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
  const std::string mapping = std::string(guid) + "," + kMappedName +
                              ",a:b3,b:b2,x:b1,y:b0,dpup:b4,dpdown:b5,dpleft:b6,dpright:b7,"
                              "leftx:a1,lefty:a0,platform:" +
                              SDL_GetPlatform() + ",";
  ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
}

// The game's start-up: window, then the pad attached (before anything asks
// for joysticks), then DI_Init_Joystick(-1, 1, -1, 1). The SDL joystick of
// the pad is left in *joystick for setting its axes and buttons.
void Start(PadKind kind, SDL_Joystick** joystick) {
  // The dummy video driver never gives the window focus; the host lets the
  // pad read in the background, as the game opens it.
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  const int index = Attach(kind);
  ASSERT_GE(index, 0) << SDL_GetError();
  if (kind == MAPPED_CONTROLLER) {
    ASSERT_NO_FATAL_FAILURE(Add_Mapping(index));
  }
  // Which path the host takes follows from this: a controller as such, a
  // raw joystick by its axes and buttons.
  ASSERT_EQ(SDL_IsGameController(index) == SDL_TRUE, kind != RAW_JOYSTICK);
  ASSERT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 1);
  EXPECT_EQ(joystick_found, 1);
  *joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(*joystick, nullptr);
}

// ---- Axes -------------------------------------------------------------------

struct AxisCase {
  const char* name;
  int axis;  // raw axis of the raw stick
  Sint16 value;
  int32_t x, y;  // as the game reads them
};

const AxisCase kRawAxes[] = {
    {"x_left", 0, -32768, -1, 0},        {"x_centre", 0, 0, 0, 0}, {"x_right", 0, 32767, 1, 0},
    {"y_up", 1, -32768, 0, -1},          {"y_centre", 1, 0, 0, 0}, {"y_down", 1, 32767, 0, 1},
    {"x_slightly_left", 0, -8000, 0, 0},  // inside the middle third: still centred
};

TEST(RawJoystickTest, FoundWithItsNameAndReadsAxesAsThirds) {
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(RAW_JOYSTICK, &joystick));
  EXPECT_STREQ(joyname, kStickName);
  for (const AxisCase& c : kRawAxes) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, 0), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 1, 0), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, c.axis, c.value), 0);
    joy_state = JOYSTICK_STATE{};
    joy_state.lX = joy_state.lY = 99;
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, c.x);
    EXPECT_EQ(joy_state.lY, c.y);
  }
}

struct HatCase {
  const char* name;
  Uint8 hat;
  int32_t x, y;
};

// A raw stick's hat steers like its axes and wins over them.
TEST(RawJoystickTest, HatSteersOverTheAxes) {
  const HatCase cases[] = {
      {"left", SDL_HAT_LEFT, -1, 0},
      {"right", SDL_HAT_RIGHT, 1, 0},
      {"up", SDL_HAT_UP, 0, -1},
      {"down", SDL_HAT_DOWN, 0, 1},
      {"up_left", SDL_HAT_LEFTUP, -1, -1},
      {"down_right", SDL_HAT_RIGHTDOWN, 1, 1},
      {"centred", SDL_HAT_CENTERED, 1, -1},  // the axes' own position then
  };
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(RAW_JOYSTICK, &joystick));
  // The stick pushed right and up, as a hat press must override it.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 0, 32767), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, 1, -32768), 0);
  for (const HatCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick, 0, c.hat), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    // With the stick at right/up, only a hat direction changes what is read.
    const int32_t x = (c.hat & (SDL_HAT_LEFT | SDL_HAT_RIGHT)) ? c.x : 1;
    const int32_t y = (c.hat & (SDL_HAT_UP | SDL_HAT_DOWN)) ? c.y : -1;
    EXPECT_EQ(joy_state.lX, x);
    EXPECT_EQ(joy_state.lY, y);
  }
}

TEST(RawJoystickTest, ButtonsZeroToThreeAreTheGamesFourButtons) {
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(RAW_JOYSTICK, &joystick));
  for (int pressed = 0; pressed < 8; ++pressed) {
    SCOPED_TRACE(pressed);
    for (int b = 0; b < 8; ++b) ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, b == pressed), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    for (int b = 0; b < 32; ++b) EXPECT_EQ(joy_state.rgbButtons[b], b == pressed && b < 4 ? 0x80 : 0) << b;
  }
  // Two at once (fire and thrust together).
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 0, 1), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 2, 1), 0);
  ASSERT_EQ(DI_Read_Joystick(), 1);
  EXPECT_EQ(joy_state.rgbButtons[0], 0x80);
  EXPECT_EQ(joy_state.rgbButtons[1], 0);
  EXPECT_EQ(joy_state.rgbButtons[2], 0x80);
}

// ---- Game controllers -----------------------------------------------------------

// SDL's own virtual controller: its raw indices are SDL's controller axes
// and buttons.
TEST(VirtualControllerTest, LeftStickDpadAndFaceButtons) {
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(VIRTUAL_CONTROLLER, &joystick));
  EXPECT_GT(std::strlen(joyname), 0u);
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick));
  ASSERT_NE(pad, nullptr);
  EXPECT_STREQ(joyname, SDL_GameControllerName(pad));

  const AxisCase axes[] = {
      {"left", SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, 0},
      {"right", SDL_CONTROLLER_AXIS_LEFTX, 32767, 1, 0},
      {"up", SDL_CONTROLLER_AXIS_LEFTY, -32768, 0, -1},
      {"down", SDL_CONTROLLER_AXIS_LEFTY, 32767, 0, 1},
      {"centre", SDL_CONTROLLER_AXIS_LEFTX, 0, 0, 0},
      // The right stick does not steer.
      {"right_stick", SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0, 0},
  };
  for (const AxisCase& c : axes) {
    SCOPED_TRACE(c.name);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, 0), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, c.axis, c.value), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, c.x);
    EXPECT_EQ(joy_state.lY, c.y);
  }

  const HatCase dpad[] = {
      {"dpad_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0},
      {"dpad_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 0},
      {"dpad_up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, -1},
      {"dpad_down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 1},
  };
  for (const HatCase& c : dpad) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.hat, 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, c.x);
    EXPECT_EQ(joy_state.lY, c.y);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.hat, 0), 0);
  }

  const int face[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                       SDL_CONTROLLER_BUTTON_Y};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, face[i], 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(joy_state.rgbButtons[b], b == i ? 0x80 : 0) << b;
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, face[i], 0), 0);
  }
  // The menus' buttons each have a place of their own; the sticks' clicks and
  // the guide button are none of the game's.
  const struct {
    SDL_GameControllerButton sdl;
    int button;  // -1: none
  } others[] = {{SDL_CONTROLLER_BUTTON_START, JOYSTICK_BUTTON_START},
                {SDL_CONTROLLER_BUTTON_BACK, JOYSTICK_BUTTON_BACK},
                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, JOYSTICK_BUTTON_LEFT_SHOULDER},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, JOYSTICK_BUTTON_RIGHT_SHOULDER},
                {SDL_CONTROLLER_BUTTON_LEFTSTICK, -1},
                {SDL_CONTROLLER_BUTTON_GUIDE, -1}};
  for (const auto& c : others) {
    SCOPED_TRACE(c.sdl);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.sdl, 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    for (int b = 0; b < 32; ++b) EXPECT_EQ(joy_state.rgbButtons[b], b == c.button ? 0x80 : 0) << b;
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.sdl, 0), 0);
  }
  // The d-pad also reads as a point of view hat; a pad SDL has no family for
  // is named by position.
  const struct {
    SDL_GameControllerButton a, b;
    uint32_t pov;
  } dpads[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
               {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13500},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 27000},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0xFFFFFFFFu}};
  for (const auto& c : dpads) {
    SCOPED_TRACE(c.pov);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.a, 1), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.b, 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.rgdwPOV[0], c.pov);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.a, 0), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.b, 0), 0);
  }
  EXPECT_EQ(joylabels, JOYSTICK_LABELS_BY_POSITION);
}

// A raw stick that a mapping makes a controller is read through the mapping,
// not by its raw indices, and is named by it.
TEST(MappedControllerTest, ReadThroughTheMapping) {
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(MAPPED_CONTROLLER, &joystick));
  EXPECT_STREQ(joyname, kMappedName);

  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, MAPPED_LEFTX, -32768), 0);
  ASSERT_EQ(DI_Read_Joystick(), 1);
  EXPECT_EQ(joy_state.lX, -1);
  EXPECT_EQ(joy_state.lY, 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, MAPPED_LEFTX, 0), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, MAPPED_LEFTY, 32767), 0);
  ASSERT_EQ(DI_Read_Joystick(), 1);
  EXPECT_EQ(joy_state.lX, 0);
  EXPECT_EQ(joy_state.lY, 1);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, MAPPED_LEFTY, 0), 0);

  const HatCase dpad[] = {{"dpad_up", MAPPED_UP, 0, -1},
                          {"dpad_down", MAPPED_DOWN, 0, 1},
                          {"dpad_left", MAPPED_LEFT, -1, 0},
                          {"dpad_right", MAPPED_RIGHT, 1, 0}};
  for (const HatCase& c : dpad) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.hat, 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, c.x);
    EXPECT_EQ(joy_state.lY, c.y);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(joy_state.rgbButtons[b], 0) << b;
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.hat, 0), 0);
  }

  // A, B, X, Y are the game's buttons 0..3 wherever they sit on the stick.
  const int face[4] = {MAPPED_A, MAPPED_B, MAPPED_X, MAPPED_Y};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, face[i], 1), 0);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(joy_state.rgbButtons[b], b == i ? 0x80 : 0) << b;
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, face[i], 0), 0);
  }
}

// ---- Unplugging -------------------------------------------------------------------

int Device_Index_Of(SDL_Joystick* joystick) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  return -1;
}

class UnplugTest : public ::testing::TestWithParam<PadKind> {};

// Reads fail while the pad is away and go on, with no new start-up, once it
// is plugged in again; a fire button held on the new one is seen.
TEST_P(UnplugTest, ReadsFailWhileAwayAndResumeWhenBack) {
  const PadKind kind = GetParam();
  SDL_Joystick* joystick = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(kind, &joystick));
  const int fire = kind == MAPPED_CONTROLLER ? MAPPED_A : 0;  // game button 0 on each
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, fire, 1), 0);
  ASSERT_EQ(DI_Read_Joystick(), 1);
  ASSERT_EQ(joy_state.rgbButtons[0], 0x80);

  ASSERT_EQ(SDL_JoystickDetachVirtual(Device_Index_Of(joystick)), 0);
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE(read);
    EXPECT_EQ(DI_Read_Joystick(), 0);
  }

  const int index = Attach(kind);
  ASSERT_GE(index, 0) << SDL_GetError();
  joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  if (!joystick) joystick = SDL_JoystickOpen(index);  // the host has not opened it yet
  ASSERT_NE(joystick, nullptr);
  ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, fire, 1), 0);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, kind == MAPPED_CONTROLLER ? MAPPED_LEFTX : 0, 32767), 0);
  int ok = 0;
  for (int read = 0; read < 10 && !ok; ++read) ok = DI_Read_Joystick();  // the arrival is an event
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(joy_state.rgbButtons[0], 0x80);
  EXPECT_EQ(joy_state.lX, 1);
  EXPECT_EQ(joy_state.lY, 0);
}

std::string Kind_Name(const ::testing::TestParamInfo<PadKind>& info) {
  const char* names[] = {"raw_joystick", "virtual_controller", "mapped_controller"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachKind, UnplugTest,
                         ::testing::Values(RAW_JOYSTICK, VIRTUAL_CONTROLLER, MAPPED_CONTROLLER), Kind_Name);

// No pad: the game's joystick start-up fails and reads stay off.
TEST(NoGamepadTest, StartUpFailsAndReadsAreOff) {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  ASSERT_EQ(SDL_NumJoysticks(), 0);
  EXPECT_EQ(DI_Init_Joystick(-1, 1, -1, 1), 0);
  EXPECT_EQ(joystick_found, 0);
  EXPECT_EQ(DI_Read_Joystick(), 0);
}

}  // namespace
