// A recording from file open through playing it: every input is written to a
// file and given to --play as the command line would, and what is accepted is
// played in the whole simulation (rocks, ship, bullets, bombs, the heads-up
// display) on the headless host, as the title loop plays a recorded game. The
// program is started once: the window and the artwork, read from the data
// folder beside this program (build-fuzz/data) or from $VORTREL_FUZZ_DATA.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "fuzz/fuzz_input.h"
#include "game/game.h"
#include "app/recording.h"
#include "app/shell.h"
#include "game/state.h"
#include "platform/window.h"

namespace {

long Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  return Win_Def_Window_Proc(window, message, wparam, lparam);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* data = std::getenv("VORTREL_FUZZ_DATA");
  std::string folder = data ? data : std::string((*argv)[0]);
  if (!data) folder = folder.substr(0, folder.find_last_of('/') + 1) + "data";
  if (chdir(folder.c_str()) != 0) std::abort();
  setenv("XDG_CONFIG_HOME", "/dev/null/no-settings", 1);  // never the player's settings

  WINDOW_CLASS winclass = {};
  winclass.proc = Window_Proc;
  winclass.class_name = "WINCLASS1";
  if (!Win_Register_Class(&winclass)) std::abort();
  main_window_handle = Win_Create_Window(
      0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0, Win_Get_System_Metrics(SM_CXSCREEN),
      Win_Get_System_Metrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  if (!main_window_handle) std::abort();
  Game_Init();  // a start-up failure ends the program with its message
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (!Recording_Setup(nullptr, Fuzz_Input_File(input, size))) return 0;
  if (recording_mode != RECORDING_PLAY) std::abort();
  quit = 0;
  if (!Playback_Start_Game()) std::abort();
  Recording_Begin_Game();
  Place_Initial_Images();
  Start_Level(level);
  level++;
  Game_Main();
  if (!Recording_End_Game()) std::abort();  // a playback always ends the program
  if (recording_position > recording.inputs) std::abort();
  recording_mode = RECORDING_OFF;
  return 0;
}
