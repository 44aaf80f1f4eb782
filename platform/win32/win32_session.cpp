// How a Windows session asks the program to end: Ctrl+C, Ctrl+Break and a
// closed console window (when started from one), and the session itself
// ending (log off, shut down). The console's requests end the program as
// closing its window does: the handler, on a thread of its own, only sets a
// flag for the next event pump, then waits for the program to finish (the
// console's close ends the process once the handler returns). A session that
// ends gives no time for a game loop: the scores are saved at once.
#include <windows.h>

#include <cstdlib>

#include "platform/win32/win32_bridge.h"
#include "platform/win32/win32_internal.h"

namespace {

volatile LONG end_pending;
HANDLE finished;  // set as the program exits

void On_Exit() {
  if (finished) SetEvent(finished);
}

BOOL WINAPI On_Console_Event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      InterlockedExchange(&end_pending, 1);
      // The process is ended when this returns from a close: the game gets
      // a few seconds (Windows allows five) to save and exit by itself.
      if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && finished) WaitForSingleObject(finished, 4500);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void Win_Catch_End_Signals() {
  if (!finished) {
    finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atexit(On_Exit);
  }
  SetConsoleCtrlHandler(On_Console_Event, TRUE);
}

int Win_End_Pending() {
  return InterlockedCompareExchange(&end_pending, 0, 0) != 0;
}

void Win_Session_Ending() {
  InterlockedExchange(&end_pending, 1);
  Win_Save_Scores();
}
