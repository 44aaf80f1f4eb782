// What the game calls in the program's shell (app/): the options that start-up
// and the title loop apply, the files they name, the keys and gamepad of every
// screen, and the recording of a game. Everything else of the shell (the
// command line, the settings file, what main refuses) is the shell's own, in
// app/options.h, app/settings.h, app/command_line.h and app/recording.h.
#pragma once

#include <cstdint>

// ---- Start-up and the end of a run (options.cpp) ---------------------------
// Called by WinMain before the window opens: reads the settings file and lays the command line
// over it (command line, then the file, then the defaults): full screen or a
// window and its size, volume, mute, rumble.
void Options_Before_Window();
// Called by WinMain after start-up: switches to the start mode when it is not the desktop's.
void Options_After_Init();

// The path start-up reads the data file `name` from: inside the --data
// folder, else `name` itself (the working folder). Valid until the eighth
// call after it.
const char* Data_File(const char* name);
// The best scores' file: --scores FILE, else "hscores.dat"; at a slower pace
// (pace = 75 or 50 in the settings) the same name with -75 or -50 before its
// extension ("hscores-75.dat", "best-50" for --scores best), so no best of a
// slower game counts at the full pace.
const char* Scores_File();
// Called by the frame loop as it waits at the end of each frame: the game
// frame's period in milliseconds, 30 at the full pace, 40 at 75%, 60 at 50%.
int Game_Frame_Ms();
// The pace in percent of the full pace (100, 75 or 50), for the screens that
// say which best scores are in force.
int Game_Pace_Percent();

// Called by WinMain as the run ends, and by the game's keeping function when
// the display is lost: writes the changed settings at once, for a program
// about to end without its exit handlers.
void Options_Save_Now();
// Called by the game-over screen and the title: nonzero while a recorded game
// plays back, whose score is never counted as a best.
int Recording_Playing_Back();

// Called by the heads-up display as it draws: nonzero when the settings ask
// for the colour-blind-safe radar and energy colours (radar = safe).
int Radar_Safe_Colors();
// Called by the frame loop as each game starts: nonzero when the game is
// drawn between its frames at every display refresh (--motion, else the
// settings' motion; by default where the display reports 50 Hz or more),
// 0 for the original motion (one picture per game frame).
int Motion_Smooth();

// ---- The bindings in force, for the about screen (player_keys.cpp) ---------
// The keys bound to game action `action` (0..8: turn left, turn right,
// thrust, reverse, fire, bomb, warp, next ship, pause), named as the
// settings name them ("Z, LeftCtrl"); null while it has its default key.
const char* Action_Keys_Text(int action);
// The gamepad buttons bound to fire, bomb, warp or next ship (0..3), "RB, A";
// null while it has its default button.
const char* Pad_Action_Text(int pad_action);
// Nonzero when fire is toggled by a press (fire_toggle = on).
int Fire_Toggled();

// ---- Keys of every screen (player_keys.cpp) -------------------------------
// Called once per pass of the title, about, game and pause screens. On the keyboard
// as last read: - and = (also the keypad's - and +) turn the volume down and
// up by one of ten steps, M mutes and unmutes, F12 saves a screenshot; each
// shows a short message. Keys act when they go down. Also takes up a gamepad
// plugged in after start-up, and saves changed settings.
void Player_Keys();
// The gamepad on the menus. Player_Keys also notes, from the joystick state
// as last read, which of these went down since its last call; a gamepad
// input going down marks the pad as in use, a key going down as not.
enum {
  PAD_A,
  PAD_B,
  PAD_X,
  PAD_Y,
  PAD_START,
  PAD_BACK,
  PAD_LEFT_SHOULDER,
  PAD_RIGHT_SHOULDER,
  PAD_UP,
  PAD_DOWN,
  PAD_INPUTS
};
extern int pad_in_use;
// Reads the joystick when the game has one (the title and about screens,
// which the frame loop's reads do not reach).
void Pad_Read();
int Pad_Down(int input);     // down at the last look
int Pad_Pressed(int input);  // went down at the last look
int Pad_Any_Pressed();       // any button or direction went down at the last look
// Milliseconds since `input` went down, while it stays down; 0 when up.
uint32_t Pad_Held_Ms(int input);
// The name on the pad of a button (PAD_A..PAD_BACK), or "LB RB" style for
// both shoulders (PAD_LEFT_SHOULDER), by the pad's family where it is known,
// else by where the button sits.
const char* Pad_Name(int input);
// The gamepad shakes for `dmg` damage to the ship: stronger and longer for
// more of the energy reserve, hardest when the ship is lost. Nothing when
// rumble is off, without a gamepad, or for dmg <= 0.
void Rumble_For_Damage(int dmg);

// ---- Recording and playback (recording.cpp) -------------------------------
// Called by WinMain before the title loop: during playback, switches to the
// recording's display mode and applies its skill; returns 1 when a recorded
// game is to start at once (the title is skipped), else 0.
int Playback_Start_Game();

// Called by WinMain as a game starts, before its field is made: seeds rand()
// from the recording, or with a new seed that the recording keeps.
void Recording_Begin_Game();

// Called by the frame loop after each of its keyboard (and joystick) reads.
// Unless playing back, first makes what the game sees from what was read (the
// gamepad's buttons as the settings bind them, fire toggled: app/options.h).
// Writing: appends what the game now sees. Playing: puts the recorded input
// in keyboard_state and joy_state and returns 1; returns 0 when the game is
// to end now (the recording is over, or a key was pressed).
int Recording_Frame_Input();

// Called by WinMain when a game has ended. Writing: saves the file (through
// the safe writer of platform/files.h; a failure is reported on standard error)
// and stops recording. Returns 1 after a playback, which then ends the
// program (quit is set) without counting the score; else 0.
int Recording_End_Game();
