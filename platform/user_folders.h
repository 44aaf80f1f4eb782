// Where the player's own files go, as the host's conventions have it, and
// what tells this run of the program from another started in the same
// second. The game asks here instead of reading the environment or the
// account database itself.
#pragma once

#include <cstddef>

// The account's home folder into out[0..capacity): $HOME when it is an
// absolute path, else the account's own home from the user database (a
// service, a cron job, env -i); on Windows the profile folder. 0 on
// success; nonzero when there is none or it does not fit.
int User_Home_Folder(char* out, size_t capacity);
// The player's settings file: "$XDG_CONFIG_HOME/vortrel/settings" when that
// variable is an absolute path, else "<home>/.config/vortrel/settings"; on
// Windows "%APPDATA%\Vortrel\settings". Its folders need not exist. 0 on
// success; nonzero when there is no such place or it does not fit.
int User_Settings_File(char* out, size_t capacity);
// This process's id: runs started in the same second differ in it.
unsigned User_Process_Id();
