// The player's folders on Windows: the settings roam with the account
// (%APPDATA%\Vortrel\settings), the home folder is the profile.
#include <windows.h>

#include <cstdio>

#include "platform/user_folders.h"
#include "platform/win32/win32_bridge.h"

int User_Home_Folder(char* out, size_t capacity) {
  return !Win_Profile_Folder(out, capacity);
}

int User_Settings_File(char* out, size_t capacity) {
  char folder[4096];
  if (!Win_Roaming_Folder(folder, sizeof folder)) return 1;
  const int n = std::snprintf(out, capacity, "%s\\Vortrel\\settings", folder);
  return n < 0 || static_cast<size_t>(n) >= capacity;
}

unsigned User_Process_Id() {
  return static_cast<unsigned>(GetCurrentProcessId());
}
