// The player's folders on a POSIX host: the XDG place for settings, the
// account's home when HOME is unset.
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Takes paths from the environment only when absolute, falling back on the user database for the
// home folder, which the settings path builds on.
int User_Home_Folder(char* out, size_t capacity) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* account = getpwuid(getuid());
    // This points into getpwuid's static storage, so it is copied out before another lookup can
    // overwrite it.
    home = account ? account->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return 1;
  const int n = std::snprintf(out, capacity, "%s", home);
  // snprintf returns the full length without the terminator: "/home" gives 5, so capacity 5 fails
  // and leaves "/hom" in out.
  return n < 0 || static_cast<size_t>(n) >= capacity;
}

int User_Settings_File(char* out, size_t capacity) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  int n;
  // An empty or relative value counts as unset.
  if (config && config[0] == '/') {
    n = std::snprintf(out, capacity, "%s/vortrel/settings", config);
  } else {
    char home[4096];
    if (User_Home_Folder(home, sizeof home) != 0) return 1;
    n = std::snprintf(out, capacity, "%s/.config/vortrel/settings", home);
  }
  return n < 0 || static_cast<size_t>(n) >= capacity;
}

unsigned User_Process_Id() {
  return static_cast<unsigned>(getpid());
}
