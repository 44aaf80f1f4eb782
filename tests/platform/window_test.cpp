// The window system: class and window, the message queue and the closed
// window's way to the frame loop, the cursor, metrics, tick and sleep.
#include "platform/window.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

long Plain_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

TEST(Window, OneClassOneWindowTitledAndAnnouncedToItsProcedure) {
  Headless_Reset();
  WINDOW_CLASS wc{};
  wc.proc = Test_Window_Proc;
  wc.class_name = "WINCLASS1";
  EXPECT_EQ(Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr),
            nullptr);  // no class yet
  WINDOW_CLASS no_proc = wc;
  no_proc.proc = nullptr;
  EXPECT_EQ(Win_Register_Class(&no_proc), 0);
  ASSERT_NE(Win_Register_Class(&wc), 0);
  EXPECT_EQ(Win_Register_Class(&wc), 0);
  EXPECT_EQ(
      Win_Create_Window(0, "OTHER", "Vortrel", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_EQ(Headless_Window_Title(), nullptr);
  HWND_T window = Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(Headless_Window_Title(), "Vortrel");
  ASSERT_FALSE(Seen().empty());
  EXPECT_EQ(Seen().front(), static_cast<unsigned>(WM_CREATE));
  EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(Win_Get_System_Metrics(SM_CYSCREEN), 768);

  // The display counter (the pointer itself follows the window state).
  EXPECT_LT(Win_Show_Cursor(0), 0);
  EXPECT_EQ(Win_Show_Cursor(1), 0);
}

// Takes every message there is, dispatching as the frame loop does; returns
// the messages taken, WM_QUIT included (not dispatched).
std::vector<unsigned> Drain() {
  std::vector<unsigned> taken;
  MSG msg;
  for (int guard = 0; guard < 100 && Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    taken.push_back(msg.message);
    if (msg.message == WM_QUIT) continue;
    Win_Translate_Message(&msg);
    Win_Dispatch_Message(&msg);
  }
  return taken;
}

TEST(MessageQueue, ClosingReachesTheProcedureAsDestroyAndTheLoopAsQuit) {
  Headless_Reset();
  ASSERT_NE(Make_Window(), nullptr);
  // The new window asks to be painted once; painting it empties the queue.
  EXPECT_EQ(Drain(), std::vector<unsigned>{WM_PAINT});
  MSG msg{};
  EXPECT_EQ(Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE), 0);

  Seen().clear();
  Headless_Request_Close();
  EXPECT_TRUE(Seen().empty());  // delivered at the next pump
  ASSERT_NE(Win_Peek_Message(&msg, nullptr, 0, 0, PM_NOREMOVE), 0);
  EXPECT_EQ(Seen(), std::vector<unsigned>{WM_DESTROY});
  EXPECT_EQ(msg.message, static_cast<unsigned>(WM_QUIT));
  ASSERT_NE(Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE), 0);  // still there after a look
  EXPECT_EQ(msg.message, static_cast<unsigned>(WM_QUIT));
  EXPECT_EQ(msg.wparam, 7u);  // the exit code the procedure posted
  EXPECT_EQ(Win_Dispatch_Message(&msg), 0);
  EXPECT_EQ(Seen(), std::vector<unsigned>{WM_DESTROY});  // WM_QUIT is not dispatched
  EXPECT_EQ(Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE), 0);

  // A second close request changes nothing.
  Headless_Request_Close();
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(Seen(), std::vector<unsigned>{WM_DESTROY});
}

TEST(MessageQueue, RestoringAMinimisedWindowAsksForAPaint) {
  Headless_Reset();
  ASSERT_NE(Make_Window(), nullptr);
  Drain();
  Headless_Set_Minimized(1);
  EXPECT_TRUE(Drain().empty());
  Headless_Set_Minimized(0);
  EXPECT_EQ(Drain(), std::vector<unsigned>{WM_PAINT});
}

TEST(MessageQueue, DefaultHandlingOfCloseDestroysTheWindow) {
  Headless_Reset();
  HWND_T window = Make_Window();
  Drain();
  Seen().clear();
  MSG close{window, WM_CLOSE, 0, 0};
  Win_Dispatch_Message(&close);  // the test procedure passes it to the default handling
  EXPECT_EQ(Seen(), (std::vector<unsigned>{WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(Drain(), std::vector<unsigned>{WM_QUIT});
}

// The title and about screens poll only the keyboard, so a closed window
// must reach them through it: Esc reads held from then on, with or without focus.
TEST(MessageQueue, AClosedWindowHoldsEscapeOnTheKeyboard) {
  Headless_Reset();
  HWND_T window = Make_Window();
  INPUT_SYSTEM* input = nullptr;
  ASSERT_EQ(Input_Create(nullptr, 0x0500, &input), INPUT_OK);
  INPUT_DEVICE* keyboard = nullptr;
  ASSERT_EQ(Input_Create_Device(input, &GUID_SysKeyboard, &keyboard), INPUT_OK);
  ASSERT_EQ(Device_Set_Cooperative_Level(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), INPUT_OK);
  ASSERT_EQ(Device_Set_Data_Format(keyboard, DATA_FORMAT_KEYBOARD), INPUT_OK);
  ASSERT_EQ(Device_Acquire(keyboard), INPUT_OK);
  uint8_t keys[256];
  ASSERT_EQ(Device_Get_State(keyboard, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_ESCAPE], 0);

  Headless_Set_Focus(0);
  Headless_Request_Close();
  EXPECT_EQ(Device_Get_State(keyboard, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
  EXPECT_EQ(keys[DIK_SPACE], 0);
  Headless_Key(DIK_SPACE, 1);
  ASSERT_EQ(Device_Get_State(keyboard, 256, keys), INPUT_OK);
  EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
  Device_Release(keyboard);
  Input_Release(input);
}

TEST(MessageQueue, DispatchGoesOnlyToOurWindow) {
  Headless_Reset();
  WINDOW_CLASS wc{};
  wc.proc = Plain_Proc;
  wc.class_name = "WINCLASS1";
  ASSERT_NE(Win_Register_Class(&wc), 0);
  HWND_T window =
      Win_Create_Window(0, "WINCLASS1", "Vortrel", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // A procedure that never paints still lets the request go through the default handling.
  MSG msg;
  ASSERT_NE(Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE), 0);
  EXPECT_EQ(msg.message, static_cast<unsigned>(WM_PAINT));
  Win_Dispatch_Message(&msg);
  EXPECT_EQ(Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE), 0);
  MSG stray{nullptr, WM_PAINT, 0, 0};
  EXPECT_EQ(Win_Dispatch_Message(&stray), 0);
  EXPECT_EQ(Win_Dispatch_Message(nullptr), 0);
}

TEST(Time, TicksRiseAndSleepsAreCounted) {
  Headless_Reset();
  Headless_Set_Ticks(0xFFFFFFFEu);
  EXPECT_EQ(Win_Get_Tick_Count(), 0xFFFFFFFEu);
  EXPECT_EQ(Win_Get_Tick_Count(), 0xFFFFFFFFu);
  EXPECT_EQ(Win_Get_Tick_Count(), 0u);  // wraps
  // The sleep lasts until the tick reads 5 s on (the clock also moves a
  // millisecond at each of the sleep's own readings).
  Headless_Set_Ticks(100);
  Win_Sleep_Seconds(5);
  EXPECT_GE(Headless_Peek_Ticks(), 5100u);
  EXPECT_LE(Headless_Peek_Ticks(), 5103u);
  const uint64_t slept = Headless_Slept_Ms();
  EXPECT_GE(slept, 4995u);
  EXPECT_LE(slept, 5000u);
  Win_Sleep_Seconds(0);
  EXPECT_EQ(Headless_Slept_Ms(), slept);
}

}  // namespace
