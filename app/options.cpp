// Start-up options: the command line over the settings file over the
// defaults; the data folder and the scores file; the settings kept as they
// change.
#include "app/options.h"

#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/recording.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/user_folders.h"
#include "platform/window.h"

SETTINGS_TYP settings_now = Settings_Defaults();

namespace {

enum { SETTLE_MS = 500 };

struct Options {
  int started;           // Options_Before_Window ran (tests may run a game without it)
  char path[4096];       // of the settings file; "" when there is none
  SETTINGS_TYP stored;   // what the file holds, or will hold
  SETTINGS_TYP written;  // what it held when last read or written
  SETTINGS_TYP seen;     // the settings in force at the last look
  int pending;           // stored differs from written since changed_at
  uint32_t changed_at;
  int desktop_width, desktop_height;
  int start_width, start_height;  // the mode to start in; 0 x 0 the desktop's
  char data_paths[8][4096];
  int next_data_path;
};
Options o;

int Same(const SETTINGS_TYP& a, const SETTINGS_TYP& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

SETTINGS_TYP Current() {
  SETTINGS_TYP now = settings_now;
  const int desktop = width == o.desktop_width && height == o.desktop_height;
  now.mode_width = desktop ? 0 : width;
  now.mode_height = desktop ? 0 : height;
  Win_Get_Window_State(&now.full_screen, &now.window_width, &now.window_height);
  now.full_screen = now.full_screen ? 1 : 0;
  return now;
}

void Write_Pending() {
  if (!o.pending) return;
  o.pending = 0;
  if (!o.path[0] || Same(o.stored, o.written)) return;
  Settings_Save(o.path, &o.written, &o.stored);
  o.written = o.stored;  // a failed write is reported once, not at every pass
}

}  // namespace

int Options_Check(FILE* err) {
  if (command_line.mode_width || command_line.mode_height) {
    if (!Display_Mode_Offered(command_line.mode_width, command_line.mode_height)) {
      int w = 0, h = 0;
      char desktop[64] = "; without a display there is no desktop mode";  // the host has said there is none
      if (Display_Desktop_Mode(&w, &h))
        std::snprintf(desktop, sizeof desktop, " or the desktop's %dx%d", w, h);
      std::fprintf(
          err, "vortrel: mode %dx%d is not offered (640x480, 800x600, 1024x768, 1280x1024, 1600x1200%s)\n",
          command_line.mode_width, command_line.mode_height, desktop);
      Print_Usage(err);
      return 2;
    }
  }
  if (command_line.data_dir) {
    if (!File_Is_Folder(command_line.data_dir)) {
      std::fprintf(err, "vortrel: --data %s: no such folder (it should hold the artwork and sounds)\n",
                   command_line.data_dir);
      return 2;
    }
  }
  return -1;
}

void Options_Before_Window() {
  // No display mode is set yet: the metrics are the desktop's.
  o.desktop_width = Win_Get_System_Metrics(SM_CXSCREEN);
  o.desktop_height = Win_Get_System_Metrics(SM_CYSCREEN);

  SETTINGS_TYP file = Settings_Defaults();
  if (User_Settings_File(o.path, sizeof o.path) == 0) {
    Settings_Load(o.path, &file);
  } else {
    o.path[0] = 0;
    std::fprintf(stderr, "vortrel: no home folder (HOME) or XDG_CONFIG_HOME; settings will not be kept\n");
  }
  o.stored = o.written = file;

  settings_now = file;
  if (command_line.window) settings_now.full_screen = 0;
  if (command_line.fullscreen) settings_now.full_screen = 1;

  o.start_width = file.mode_width;
  o.start_height = file.mode_height;
  if (command_line.mode_width) {
    o.start_width = command_line.mode_width;
    o.start_height = command_line.mode_height;
  } else if (o.start_width && !Display_Mode_Offered(o.start_width, o.start_height)) {
    std::fprintf(stderr, "vortrel: settings %s: mode %dx%d is not offered here; using the desktop's\n",
                 o.path, o.start_width, o.start_height);
    o.start_width = o.start_height = 0;
  }
  if (o.start_width == o.desktop_width && o.start_height == o.desktop_height)
    o.start_width = o.start_height = 0;

  Win_Set_Window_State(settings_now.full_screen, settings_now.window_width, settings_now.window_height);
  Sound_Set_Master_Level(settings_now.mute ? 0 : settings_now.volume);
  // What this run starts with is not a change: only the player's are written.
  o.seen = settings_now;
  o.seen.mode_width = o.start_width;
  o.seen.mode_height = o.start_height;
  if (!o.started) std::atexit(Write_Pending);
  o.started = 1;
}

void Options_After_Init() {
  if (o.start_width && (o.start_width != width || o.start_height != height))
    Change_Resolution(o.start_width, o.start_height, nullptr);
}

const char* Data_File(const char* name) {
  if (!command_line.data_dir) return name;
  char* path = o.data_paths[o.next_data_path];
  o.next_data_path = (o.next_data_path + 1) % 8;
  std::snprintf(path, sizeof o.data_paths[0], "%s/%s", command_line.data_dir, name);
  return path;
}

const char* Scores_File() {
  const char* file = command_line.scores_file ? command_line.scores_file : "hscores.dat";
  const int pace = Game_Pace_Percent();
  if (pace == 100) return file;
  // The suffix goes before the extension of the file's own name, not of a folder.
  static char paced[4096];
  const char* slash = std::strrchr(file, '/');
  const char* dot = std::strrchr(slash ? slash + 1 : file, '.');
  if (!dot || dot == (slash ? slash + 1 : file)) dot = file + std::strlen(file);
  std::snprintf(paced, sizeof paced, "%.*s-%d%s", static_cast<int>(dot - file), file, pace, dot);
  return paced;
}

int Game_Pace_Percent() {
  const int pace = settings_now.pace;
  return settings_pace_percent[pace >= 0 && pace < SETTINGS_PACES ? pace : 0];
}

int Game_Frame_Ms() {
  const int pace = settings_now.pace;
  return settings_pace_frame_ms[pace >= 0 && pace < SETTINGS_PACES ? pace : 0];
}

void Options_Save_Changes() {
  if (!o.started) return;
  SETTINGS_TYP now = Current();
  if (recording_mode == RECORDING_PLAY) {
    // A recording's display mode is the recording's, not the player's choice.
    now.mode_width = o.seen.mode_width;
    now.mode_height = o.seen.mode_height;
  }
  if (!Same(now, o.seen)) {
    // Only what changed goes to the file; the rest keeps what the file said.
    if (now.mode_width != o.seen.mode_width || now.mode_height != o.seen.mode_height) {
      o.stored.mode_width = now.mode_width;
      o.stored.mode_height = now.mode_height;
    }
    if (now.full_screen != o.seen.full_screen) o.stored.full_screen = now.full_screen;
    if (now.window_width != o.seen.window_width || now.window_height != o.seen.window_height) {
      o.stored.window_width = now.window_width;
      o.stored.window_height = now.window_height;
    }
    if (now.volume != o.seen.volume) o.stored.volume = now.volume;
    if (now.mute != o.seen.mute) o.stored.mute = now.mute;
    o.seen = now;
    o.pending = 1;
    o.changed_at = Win_Get_Tick_Count();
  } else if (o.pending && Win_Get_Tick_Count() - o.changed_at >= SETTLE_MS) {
    Write_Pending();
  }
}

void Options_Save_Now() {
  if (!o.started) return;
  Options_Save_Changes();  // notes what changed since the last look
  Write_Pending();
}

int Radar_Safe_Colors() {
  return settings_now.radar_safe;
}

int Motion_Smooth() {
  const int motion = command_line.motion ? command_line.motion : settings_now.motion;
  if (motion == SETTINGS_MOTION_AUTO) return Display_Reported_Refresh_Rate() >= 50;
  return motion == SETTINGS_MOTION_SMOOTH;
}
