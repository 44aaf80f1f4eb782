// How a Windows session asks the program to end: Ctrl+C, Ctrl+Break and a
// closed console window (when started from one), and the session itself
// ending (log off, shut down). The console's requests end the program as
// closing its window does: the handler, on a thread of its own, only sets a
// flag for the next event pump, then waits for the program to finish (the
// console's close ends the process once the handler returns). A session that
// ends gives no time for a game loop: the scores are saved at once. A save
// that is open when the console is closing finishes before the handler lets
// Windows end the process, and none begins after that.
#include <windows.h>

#include <cstdlib>

#include "platform/win32/win32_bridge.h"
#include "platform/win32/win32_internal.h"

namespace {

volatile LONG end_pending;
HANDLE finished;  // set as the program exits

// The saves open now (nested holds), and whether the process is about to be
// ended (then a save waits for that instead of beginning).
CRITICAL_SECTION hold_lock;
INIT_ONCE hold_once = INIT_ONCE_STATIC_INIT;
HANDLE no_save_open;  // set while hold_depth is 0
int hold_depth;
int ending_now;

BOOL CALLBACK Make_Hold(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&hold_lock);
  no_save_open = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  return TRUE;
}

void Ready_Hold() {
  InitOnceExecuteOnce(&hold_once, Make_Hold, nullptr, nullptr);
}

// Called by the handler before it returns from a close: waits (a bounded
// time: Windows ends the process anyway) for the open save, then keeps any
// new one from beginning.
void Wait_For_Saves(DWORD ms) {
  Ready_Hold();
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    EnterCriticalSection(&hold_lock);
    const ULONGLONG now = GetTickCount64();
    if (hold_depth == 0 || now >= deadline) {
      ending_now = 1;
      LeaveCriticalSection(&hold_lock);
      return;
    }
    LeaveCriticalSection(&hold_lock);
    WaitForSingleObject(no_save_open, static_cast<DWORD>(deadline - now));
  }
}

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
      // a few seconds (Windows allows five) to save and exit by itself, and
      // a save still open then is let finish.
      if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        if (finished) WaitForSingleObject(finished, 4000);
        Wait_For_Saves(700);
      }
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

void Win_Hold_End_Signals() {
  Ready_Hold();
  EnterCriticalSection(&hold_lock);
  // The process is being ended: a save begun now could not finish, and the
  // old file stays whole as long as none begins. Never a wait for ever.
  if (ending_now) {
    LeaveCriticalSection(&hold_lock);
    Sleep(5000);
    EnterCriticalSection(&hold_lock);
  }
  if (hold_depth++ == 0 && no_save_open) ResetEvent(no_save_open);
  LeaveCriticalSection(&hold_lock);
}

void Win_Release_End_Signals() {
  Ready_Hold();
  EnterCriticalSection(&hold_lock);
  if (hold_depth > 0 && --hold_depth == 0 && no_save_open) SetEvent(no_save_open);
  LeaveCriticalSection(&hold_lock);
}
