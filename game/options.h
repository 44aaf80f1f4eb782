// What the player may set beyond the title screen's keys: the command line
// (game/command_line.h) and the settings file (game/settings.h) at start-up,
// the volume, mute and screenshot keys on every screen, the pause in a game
// and the gamepad's rumble. With no option, no settings file and none of
// these keys pressed the game runs exactly as it always has.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/settings.h"

// ---- Start-up (options.cpp) ------------------------------------------------
// What main() refuses before anything starts: a --mode that is not one of the
// offered modes (the usage follows), a --data folder that does not exist.
// Returns -1 when all is well, else prints on `err` and returns the exit
// status (2).
int Options_Check(FILE* err);
// Before the window opens: reads the settings file and lays the command line
// over it (command line, then the file, then the defaults): full screen or a
// window and its size, volume, mute, rumble.
void Options_Before_Window();
// After start-up: switches to the start mode when it is not the desktop's.
void Options_After_Init();
// The path start-up reads the data file `name` from: inside the --data
// folder, else `name` itself (the working folder). Valid until the eighth
// call after it.
const char* Data_File(const char* name);
// The best scores' file: --scores FILE, else "hscores.dat".
const char* Scores_File();

// The settings in force now; the keys below change them.
extern SETTINGS_TYP settings_now;
// Notes what changed since the last call (display mode, full screen or
// window, window size, volume, mute) and writes the settings file once the
// changes are half a second old. Changes made by the command line are this
// run's only and are not written.
void Options_Save_Changes();
// Writes the changes noted so far at once, for a program about to end
// without its exit handlers.
void Options_Save_Now();

// ---- Keys of every screen (player_keys.cpp) -------------------------------
// Once per pass of the title, about, game and pause screens, on the keyboard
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

// ---- Pause (pause.cpp) ------------------------------------------------------
// The first step of every frame of a game. Pauses when P, Pause or the
// gamepad's Start went down in the last input read, or when the window lost
// its focus or was minimised (not on the game-over screen). While paused
// nothing of the game runs: the picture stays with "PAUSED" over it, the
// looping engine sound stops, and the screen waits on the frame clock until
// P, Pause or Start resumes. Returns 1 when the game is to end as after Esc
// (Esc, the gamepad's Back held for a second, or the window closed, while
// paused), else 0.
int Pause_Frame_Step();
