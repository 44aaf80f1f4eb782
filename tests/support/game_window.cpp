/*
 * Registers a window class and creates the game's window from it, with two message handlers to
 * choose from: one passes everything on, the other answers the window's destruction itself by
 * posting the quit message.
 */
#include "tests/support/game_window.h"

#include <gtest/gtest.h>

#include "engine/display/display_device.h"

namespace test_support {

long Default_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

long Quitting_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  if (message == WM_DESTROY) {
    Win_Post_Quit_Message(0);
    return 0;
  }
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

void Open_Game_Window(WINDOW_PROC proc, int width, int height, unsigned class_style) {
  WINDOW_CLASS window_class{};  // the platform keeps a copy
  window_class.style = class_style;
  window_class.proc = proc;
  window_class.class_name = "WINCLASS1";
  ASSERT_NE(Win_Register_Class(&window_class), 0);
  // One size that is zero or negative replaces both: 0 x 480 opens at the full screen metrics.
  if (width <= 0 || height <= 0) {
    width = Win_Get_System_Metrics(SM_CXSCREEN);
    height = Win_Get_System_Metrics(SM_CYSCREEN);
  }
  // The class name must match the one registered above.
  main_window_handle = Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                         height, nullptr, nullptr, nullptr, nullptr);
  main_instance = nullptr;
  ASSERT_NE(main_window_handle, nullptr);
}

}  // namespace test_support
