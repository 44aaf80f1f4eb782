// The SDL host's window: opened full screen with the game's title, closing
// it reaches the game as WM_DESTROY and WM_QUIT (and Esc from then on),
// losing focus takes the keyboard away until it comes back, and a flipped
// frame is what the renderer shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "engine/input/input_devices.h"
#include "platform/display.h"
#include "tests/sdl_host/sdl_host_fixture.h"

namespace {

using sdl_host_test::Keys_Down;
using sdl_host_test::Open_Window;
using sdl_host_test::Push;
using sdl_host_test::Push_Key;
using sdl_host_test::Push_Window_Event;
using sdl_host_test::Sdl_Window;
using sdl_host_test::Seen;
using sdl_host_test::Seen_Count;

void Open_Keyboard() {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  ASSERT_EQ(DI_Init_Keyboard(), 1);
}

// Takes every message off the queue, dispatching as the game's loop does.
std::vector<unsigned> Drain_Messages() {
  std::vector<unsigned> taken;
  MSG msg;
  while (Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE)) {
    taken.push_back(msg.message);
    Win_Translate_Message(&msg);
    Win_Dispatch_Message(&msg);
  }
  return taken;
}

bool Has(const std::vector<unsigned>& messages, unsigned message) {
  for (unsigned m : messages)
    if (m == message) return true;
  return false;
}

TEST(SdlWindowTest, OpensFullScreenWithTheTitleAndHidesTheCursor) {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  SDL_Window* window = Sdl_Window();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Vortrel");
  const Uint32 full = SDL_WINDOW_FULLSCREEN_DESKTOP;
  EXPECT_EQ(SDL_GetWindowFlags(window) & full, full);
  EXPECT_EQ(Seen_Count(WM_CREATE), 1);

  // The dummy screen is 1024 x 768, within the largest desktop size offered.
  EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(Win_Get_System_Metrics(SM_CYSCREEN), 768);

  // The pointer follows the window state: hidden over the full-screen
  // picture from the start, whatever the game's display counter says.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  Win_Show_Cursor(1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  Win_Show_Cursor(0);
}

// Closing the window (SDL's quit: the close button of the last window, or a
// signal) is WM_DESTROY to the procedure, whose WM_QUIT the loop then takes;
// the keyboard reads Esc held from then on, focus or not, so the title and
// about screens end too.
TEST(SdlWindowTest, QuitBecomesDestroyThenQuitAndEscHeld) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  Drain_Messages();  // the first paint
  ASSERT_EQ(Seen_Count(WM_DESTROY), 0);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  ASSERT_EQ(keyboard_state[DIK_ESCAPE], 0);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_NO_FATAL_FAILURE(Push(quit));
  const std::vector<unsigned> taken = Drain_Messages();
  EXPECT_EQ(Seen_Count(WM_DESTROY), 1);
  EXPECT_TRUE(Has(taken, WM_QUIT));
  EXPECT_FALSE(Has(taken, WM_PAINT));  // a closed window paints no more

  for (int read = 0; read < 2; ++read) {
    SCOPED_TRACE(read);
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(keyboard_state[DIK_ESCAPE], 0x80);
  }
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_ESCAPE], 0x80);

  // A second quit destroys nothing more.
  ASSERT_NO_FATAL_FAILURE(Push(quit));
  Drain_Messages();
  EXPECT_EQ(Seen_Count(WM_DESTROY), 1);
}

// The player switches away with thrust held: nothing stays held, reads fail
// while the window has no focus, and once focus is back the keyboard works
// again without any start-up of its own.
TEST(SdlWindowTest, FocusLostTakesTheKeyboardUntilFocusReturns) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_UP, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  ASSERT_EQ(keyboard_state[DIK_UP], 0x80);

  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST));
  for (int read = 0; read < 3; ++read) {
    SCOPED_TRACE(read);
    EXPECT_EQ(DI_Read_Keyboard(), 0);
    EXPECT_EQ(Keys_Down(), 0);
  }
  // SDL lets go of held keys when focus leaves; that release comes late.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_UP, 0));
  EXPECT_EQ(DI_Read_Keyboard(), 0);

  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_GAINED));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(Keys_Down(), 0);
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_LCTRL, 1));
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_LCONTROL], 0x80);
  EXPECT_EQ(Keys_Down(), 1);
}

// ---- The picture ----------------------------------------------------------------

// The screen after the last present, as ARGB: the renderer's output, or the
// window's own surface where the host draws straight into it.
std::vector<Uint32> Read_Screen(int* width, int* height) {
  SDL_Renderer* renderer = SDL_GetRenderer(Sdl_Window());
  std::vector<Uint32> pixels;
  if (!renderer) {
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl_Window());
    if (!surface) return pixels;
    *width = surface->w;
    *height = surface->h;
    pixels.resize(static_cast<size_t>(*width) * *height);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), *width * 4) != 0)
      pixels.clear();
    return pixels;
  }
  if (SDL_GetRendererOutputSize(renderer, width, height) != 0) return pixels;
  pixels.resize(static_cast<size_t>(*width) * *height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), *width * 4) != 0)
    pixels.clear();
  return pixels;
}

// A 640 x 480 frame on the 1024 x 768 screen: shown pixel for pixel (no
// whole factor of 2 fits), centred, the rest black, in the palette's colours.
TEST(SdlPictureTest, FlippedFrameIsShownCentredInThePalettesColours) {
  ASSERT_NO_FATAL_FAILURE(Open_Window());
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  const PALETTE_ENTRY orange{250, 120, 10, PC_NOCOLLAPSE}, teal{0, 128, 128, PC_NOCOLLAPSE};
  ASSERT_EQ(Set_Palette_Entry(7, &orange), 1);
  ASSERT_EQ(Set_Palette_Entry(9, &teal), 1);

  ASSERT_NE(DD_Lock_Back_Surface(), nullptr);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) back_buffer[y * back_lpitch + x] = 0;
  for (int x = 0; x < 640; ++x) back_buffer[x] = 7;                      // top row
  for (int y = 0; y < 480; ++y) back_buffer[y * back_lpitch + 639] = 9;  // right column
  back_buffer[200 * back_lpitch + 301] = 7;                              // one star
  ASSERT_EQ(DD_Unlock_Back_Surface(), 1);
  ASSERT_EQ(DD_Flip(), 1);

  int width = 0, height = 0;
  const std::vector<Uint32> screen = Read_Screen(&width, &height);
  ASSERT_EQ(width, 1024);
  ASSERT_EQ(height, 768);
  ASSERT_FALSE(screen.empty()) << SDL_GetError();
  const int left = (1024 - 640) / 2, top = (768 - 480) / 2;
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * width + x] & 0xFFFFFFu; };
  const Uint32 kOrange = 0xFA780A, kTeal = 0x008080;
  EXPECT_EQ(at(left, top), kOrange);
  EXPECT_EQ(at(left + 638, top), kOrange);
  EXPECT_EQ(at(left + 639, top), kTeal);  // the column is drawn after the row
  EXPECT_EQ(at(left + 639, top + 479), kTeal);
  EXPECT_EQ(at(left + 301, top + 200), kOrange);
  EXPECT_EQ(at(left + 300, top + 200), 0u);
  EXPECT_EQ(at(left + 302, top + 200), 0u);
  EXPECT_EQ(at(left + 301, top + 201), 0u);
  // Letterbox: black just outside the picture on every side.
  EXPECT_EQ(at(left - 1, top), 0u);
  EXPECT_EQ(at(left + 640, top), 0u);
  EXPECT_EQ(at(left, top - 1), 0u);
  EXPECT_EQ(at(left + 639, top + 480), 0u);
  int lit = 0;
  for (Uint32 p : screen) lit += (p & 0xFFFFFFu) != 0;
  EXPECT_EQ(lit, 640 + 480 - 1 + 1);
}

// A frame of the mode with a white border row and column all round, so the
// picture's edges show on the screen.
void Flip_Framed_Frame(int width, int height) {
  const PALETTE_ENTRY white{255, 255, 255, PC_NOCOLLAPSE};
  ASSERT_EQ(Set_Palette_Entry(255, &white), 1);
  ASSERT_NE(DD_Lock_Back_Surface(), nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      back_buffer[y * back_lpitch + x] = (x == 0 || y == 0 || x == width - 1 || y == height - 1) ? 255 : 0;
  ASSERT_EQ(DD_Unlock_Back_Surface(), 1);
  ASSERT_EQ(DD_Flip(), 1);
}

// The lit rectangle of the screen: {left, top, right, bottom}, inclusive.
std::vector<int> Lit_Box() {
  int width = 0, height = 0;
  const std::vector<Uint32> screen = Read_Screen(&width, &height);
  std::vector<int> box{width, height, -1, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (screen[static_cast<size_t>(y) * width + x] & 0xFFFFFFu)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
  return box;
}

void Alt_Enter() {
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 1, KMOD_LALT));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_RETURN, 0, KMOD_LALT));
  Drain_Messages();
}

// Alt+Enter: a window fitted to the mode (640 x 480 fits the 1024 x 768
// desktop once), the cursor shown so it can be moved; a mode change refits
// it; Alt+Enter again covers the display and hides the cursor. Alt+Enter is the host's, never a key of the
// game.
TEST(SdlPictureTest, AltEnterGivesAWindowFittedToTheModeAndBack) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  SDL_Window* window = Sdl_Window();
  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  ASSERT_EQ(DI_Read_Keyboard(), 1);
  EXPECT_EQ(keyboard_state[DIK_RETURN], 0);
  ASSERT_NO_FATAL_FAILURE(Flip_Framed_Frame(640, 480));
  EXPECT_EQ(Lit_Box(), (std::vector<int>{0, 0, 639, 479}));

  // 1024 x 768 does not fit the desktop less a frame's room: shrunk, aspect kept.
  ASSERT_EQ(Display_Set_Mode(lpdd, 1024, 768, 8), DISPLAY_OK);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 973);
  EXPECT_EQ(h, 729);

  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// A switch moves the keyboard away for a moment (the window is hidden and
// shown, handed to a manager or taken from it): no pause for that, and SDL
// does not minimise the full-screen window for it. A loss that outlasts the
// switch's settling is the player's and pauses the game.
TEST(SdlWindowTest, TheSwitchsOwnFocusMovesNeitherPauseNorMinimise) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  Drain_Messages();
  ASSERT_EQ(Win_Was_Away(), 0);
  ASSERT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "1");

  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "0");
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_GAINED));
  Drain_Messages();
  EXPECT_EQ(Win_Was_Away(), 0);

  // Back with F11; this time the keyboard stays away.
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 1));
  ASSERT_NO_FATAL_FAILURE(Push_Key(SDL_SCANCODE_F11, 0));
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST));
  Drain_Messages();
  EXPECT_EQ(Win_Was_Away(), 0);
  ASSERT_EQ(SDL_GetWindowFlags(Sdl_Window()) & SDL_WINDOW_INPUT_FOCUS, 0u);  // as SDL sees it too
  SDL_Delay(1600);
  Drain_Messages();
  EXPECT_EQ(Win_Was_Away(), 1);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "1");

  // Without a switch a loss counts at once.
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_GAINED));
  Drain_Messages();
  ASSERT_EQ(Win_Was_Away(), 0);
  ASSERT_NO_FATAL_FAILURE(Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST));
  Drain_Messages();
  EXPECT_EQ(Win_Was_Away(), 1);
}

// The player makes the window larger: the picture follows the window's real
// size, at the largest whole factor that now fits, centred, black around it.
TEST(SdlPictureTest, ResizedWindowShowsThePictureByTheSameRule) {
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  SDL_Window* window = Sdl_Window();
  const struct {
    int width, height;
    std::vector<int> box;
  } sizes[] = {
      {1300, 980, {10, 10, 1289, 969}},  // twice, 10 pixels of black all round
      {1000, 500, {180, 10, 819, 489}},  // once, centred
      {500, 400, {0, 12, 499, 386}},     // shrunk to the width
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    SDL_SetWindowSize(window, size.width, size.height);
    Drain_Messages();
    ASSERT_NO_FATAL_FAILURE(Flip_Framed_Frame(640, 480));
    int out_w = 0, out_h = 0;
    Read_Screen(&out_w, &out_h);
    ASSERT_EQ(out_w, size.width);
    ASSERT_EQ(out_h, size.height);
    EXPECT_EQ(Lit_Box(), size.box);
  }
}

// The window the player sized is kept: asked for before the window opens, it
// opens so; a mode change keeps its size; Alt+Enter and back return to it.
TEST(SdlPictureTest, APlayersWindowSizeIsKeptAcrossModesAndFullScreen) {
  Win_Set_Window_State(0, 800, 500);
  ASSERT_NO_FATAL_FAILURE(Open_Keyboard());
  ASSERT_EQ(DD_Init(640, 480, 8), 1);
  SDL_Window* window = Sdl_Window();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  auto expect_size = [&](int width, int height) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  };
  expect_size(800, 500);
  ASSERT_EQ(Display_Set_Mode(lpdd, 1024, 768, 8), DISPLAY_OK);
  Drain_Messages();
  expect_size(800, 500);
  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  expect_size(1024, 768);
  ASSERT_NO_FATAL_FAILURE(Alt_Enter());
  expect_size(800, 500);
  int full = -1, width = 0, height = 0;
  Win_Get_Window_State(&full, &width, &height);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 500);

  // Back to the size fitted to the mode: no size of the player's any more.
  Win_Set_Window_State(0, 0, 0);
  Drain_Messages();
  expect_size(973, 729);
  Win_Get_Window_State(&full, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace
