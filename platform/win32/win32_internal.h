// What the Windows host's own files share. Only platform/win32/*.cpp
// includes this.
#pragma once

#include <windows.h>

#include <cstdint>

// ---- win32_window.cpp -------------------------------------------------------
HWND Win_Window();
// Pictures handed over by Host_Present so far.
uint64_t Win_Presents();

// ---- win32_input.cpp --------------------------------------------------------
// Our scan code for a key message's lParam (scan code and extended bit), 0
// for keys that have none.
int Win_Scan_Code(WPARAM virtual_key, LPARAM flags);
// Called at every event pump: pads plugged in or out, rumbles run out.
void Win_Input_Poll();
// Nonzero while a gamepad is in use: it is read by polling, and no message
// says that it changed.
int Win_Pad_In_Use();

// ---- win32_session.cpp ------------------------------------------------------
// The session ends (log off, shut down): the best scores are saved now, on
// this thread, for the process may be ended as soon as this returns.
void Win_Session_Ending();
