/*
 * Brings a benchmark process to the state Game_Init expects: the working folder first, then the
 * desktop, window class, window and global handles. A clock helper serves the timing loops.
 */
#include "bench/bench_game_start.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "engine/display/display_device.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/window.h"

int Bench_Enter_Data_Dir() {
  // The tests run left to right, so the artwork is looked up relative to the folder just entered.
  // When only the artwork is missing, the process stays in that folder.
  if (chdir(VORTREL_DATA_DIR) != 0 || access("corvane.bmp", R_OK) != 0 || access("title.bmp", R_OK) != 0) {
    std::fprintf(stderr, "the generated data is missing in %s (build the target vortrel_data)\n",
                 VORTREL_DATA_DIR);
    return 0;
  }
  return 1;
}

void Bench_Open_Window(int width, int height) {
  // Must come before the window is created, whose size is read back from the system metrics.
  Headless_Set_Desktop(width, height);
  static WINDOW_CLASS winclass = {};
  winclass.style = CS_DBLCLKS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  winclass.proc = WindowProc;
  winclass.class_name = "WINCLASS1";
  Win_Register_Class(&winclass);
  HWND_T window = Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0,
                                    Win_Get_System_Metrics(SM_CXSCREEN), Win_Get_System_Metrics(SM_CYSCREEN),
                                    nullptr, nullptr, nullptr, nullptr);
  main_window_handle = window;
  main_instance = nullptr;
}

long long Bench_Now_Ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
