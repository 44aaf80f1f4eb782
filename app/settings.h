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

// The slower game: a longer frame, the same simulation (pace = 100, 75 or 50,
// percent of the full pace). Best scores at a slower pace are kept apart.
enum { SETTINGS_PACE_FULL, SETTINGS_PACE_75, SETTINGS_PACE_50, SETTINGS_PACES };
extern const int settings_pace_percent[SETTINGS_PACES];   // 100, 75, 50
extern const int settings_pace_frame_ms[SETTINGS_PACES];  // 30, 40, 60

// The gamepad's actions (pad_fire, pad_bomb, pad_warp, pad_next_ship; the
// stick and d-pad always turn and thrust, Start always pauses) and the
// buttons they may take, by the names printed on most pads. A button is
// stored as its index in the joystick state plus one (A 1 .. RB 8).
enum { SETTINGS_PAD_ACTIONS = 4, SETTINGS_PAD_BUTTONS = 4 };
enum {
  SETTINGS_PAD_A = 1,
  SETTINGS_PAD_B,
  SETTINGS_PAD_X,
  SETTINGS_PAD_Y,
  SETTINGS_PAD_START,
  SETTINGS_PAD_BACK,
  SETTINGS_PAD_LB,
  SETTINGS_PAD_RB
};
extern const char* const settings_pad_action_names[SETTINGS_PAD_ACTIONS];  // "pad_fire", ...
extern const uint8_t settings_pad_defaults[SETTINGS_PAD_ACTIONS];          // A, B, X, Y
// The action (of settings_action_names) each gamepad action does.
extern const int settings_pad_action_of[SETTINGS_PAD_ACTIONS];
// "A", "B", "X", "Y", "Start", "Back", "LB", "RB" for SETTINGS_PAD_A..RB; "?" else.
const char* Settings_Pad_Button_Name(int button);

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
  // Assists and the gamepad's buttons (see below).
  int fire_toggle;  // 1: a press of fire starts firing, the next stops it
  int pace;         // SETTINGS_PACE_*: the game frame's length
  // Each gamepad action's buttons (SETTINGS_PAD_A.., a 0 ends the list); none: its default.
  uint8_t pad[SETTINGS_PAD_ACTIONS][SETTINGS_PAD_BUTTONS];
  int motion;  // SETTINGS_MOTION_*: how the game's motion is shown
};

// Desktop mode, full screen, window of the mode's size, full volume, sound
// on, rumble on, the standard radar colours, no assist, the default keys and
// buttons.
SETTINGS_TYP Settings_Defaults();

// Reads a settings text of `length` bytes (no terminator needed, never read
// beyond). Lines are "key = value", '#' starts a comment, blank lines are
// skipped. Every setting starts from its default; a line that is not
// understood, an unknown key or a bad value leaves that setting at its
// default. Returns the number of such lines; the first one is described in
// `problem` (capacity bytes, terminated) when it is not null.
int Settings_Parse(const char* text, size_t length, SETTINGS_TYP* out, char* problem, size_t capacity);
// The text of a settings file, with a comment before each key; returns its
// length (always below `capacity` for capacity >= 4096; cut and terminated
// otherwise).
size_t Settings_Format(const SETTINGS_TYP* settings, char* out, size_t capacity);

// One key or button bound to two actions that can happen at once (any two,
// except next_ship, which acts only while the ship is lost, with those that act
// only while it flies; a gamepad action on Start, which pauses): the number of
// such bindings, the first one described in `problem` (capacity bytes,
// terminated) when it is not null. Both bindings are kept: the key does both.
int Settings_Conflicts(const SETTINGS_TYP* settings, char* problem, size_t capacity);

// The settings file's place is the host's: User_Settings_File
// (platform/user_folders.h).
// Reads the file at `path` into *out. A missing file gives the defaults
// silently; an unreadable one, one that is not a regular file (never read),
// one past 8 KiB, or one with wrong lines gives the defaults for what is
// wrong and one line on stderr; so does a file that cannot be written (it
// will stay as it is), or a missing one whose folder cannot take it (a path
// through a file, such as /dev/null/..., is no settings place at all: silent).
// Keys or buttons bound to two actions at once (Settings_Conflicts) give one
// more line, the bindings kept. Returns 1 when the file was read without a
// problem.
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
