// The player's settings that outlive a run: a small commented text file of
// "key = value" lines in $XDG_CONFIG_HOME/vortrel/settings (~/.config when
// unset or relative). Without the file every setting is its default, which
// is how the game always started.
#pragma once

#include <cstddef>
#include <cstdint>

// The game actions whose keys the settings name, in this order:
// turn_left, turn_right, thrust, reverse, fire, bomb, warp, next_ship, pause.
enum { SETTINGS_ACTIONS = 9, SETTINGS_ACTION_KEYS = 4 };
extern const char* const settings_action_names[SETTINGS_ACTIONS];
// The key each action has by default (Left, Right, Up, Down, Left Ctrl, Tab,
// Insert, Space, P): the scan code the game reads for it.
extern const uint8_t settings_action_keys[SETTINGS_ACTIONS];

// motion = auto (smooth where the display refreshes at 50 Hz or more),
// smooth (drawn at every refresh between game frames) or original (one
// picture per game frame).
enum { SETTINGS_MOTION_AUTO = 0, SETTINGS_MOTION_SMOOTH = 1, SETTINGS_MOTION_ORIGINAL = 2 };

struct SETTINGS_TYP {
  int mode_width, mode_height;      // the display mode; 0 x 0 is the desktop's
  int full_screen;                  // 1 full screen, 0 a window
  int window_width, window_height;  // the window's size; 0 x 0 is the mode's
  int volume;                       // 0 (silent) .. 10 (full)
  int mute;                         // 1: silent whatever the volume
  int rumble;                       // 1: the gamepad shakes on crashes and blasts
  int radar_safe;                   // 1: radar and energy bar colours told apart by colour-blind eyes
  // Each action's keys (scan codes, a 0 ends the list); none at all: its default key.
  uint8_t keys[SETTINGS_ACTIONS][SETTINGS_ACTION_KEYS];
  int motion;  // SETTINGS_MOTION_*: how the game's motion is shown
};

// Desktop mode, full screen, window of the mode's size, full volume, sound
// on, rumble on, the standard radar colours.
SETTINGS_TYP Settings_Defaults();

// Reads a settings text of `length` bytes (no terminator needed, never read
// beyond). Lines are "key = value", '#' starts a comment, blank lines are
// skipped. Every setting starts from its default; a line that is not
// understood, an unknown key or a bad value leaves that setting at its
// default. Returns the number of such lines; the first one is described in
// `problem` (capacity bytes, terminated) when it is not null.
int Settings_Parse(const char* text, size_t length, SETTINGS_TYP* out, char* problem, size_t capacity);
// The text of a settings file, with a comment before each key; returns its
// length (always below `capacity` for capacity >= 2048; cut and terminated
// otherwise).
size_t Settings_Format(const SETTINGS_TYP* settings, char* out, size_t capacity);

// The settings file's place is the host's: User_Settings_File
// (platform/user_folders.h).
// Reads the file at `path` into *out. A missing file gives the defaults
// silently; an unreadable one, one that is not a regular file (never read),
// one past 8 KiB, or one with wrong lines gives the defaults for what is
// wrong and one line on stderr; so does a file that cannot be written (it
// will stay as it is), or a missing one whose folder cannot take it (a path
// through a file, such as /dev/null/..., is no settings place at all: silent). Returns 1 when the file was
// read without a problem.
int Settings_Load(const char* path, SETTINGS_TYP* out);
// Writes the keys in which *after differs from *before (this run's changes)
// over what the file holds now, under the file's lock and through the safe
// writer (platform/files.h: links followed, the mode kept, a new file 0600,
// missing folders of `path` made): another game's changes of other keys stay.
// A stored file with lines it does not understand, or too large, is set aside
// (renamed beside itself, one line on stderr) rather than written over.
// Nothing changed: nothing written. Returns 1 on success; on failure 0 and one
// line on stderr, the old file whole.
int Settings_Save(const char* path, const SETTINGS_TYP* before, const SETTINGS_TYP* after);
