// What the player may set beyond the title screen's keys: the command line
// (app/command_line.h) and the settings file (app/settings.h) at start-up,
// the volume, mute and screenshot keys on every screen and the gamepad's
// rumble. With no option, no settings file and none of these keys pressed the
// game runs exactly as it always has. The calls the game makes are in
// app/shell.h; this header adds what main and the shell's own files use.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/settings.h"
#include "app/shell.h"

// ---- Start-up (options.cpp) ------------------------------------------------
// Called by main before anything starts: what it refuses: a --mode that is not one of the
// offered modes (the usage follows), a --data folder that does not exist.
// Returns -1 when all is well, else prints on `err` and returns the exit
// status (2).
int Options_Check(FILE* err);

// The settings in force now; the keys of every screen (Player_Keys) change
// them.
extern SETTINGS_TYP settings_now;
// Called by Player_Keys on every pass: notes what changed since the last call (display mode, full screen or
// window, window size, volume, mute) and writes the settings file once the
// changes are half a second old. Changes made by the command line are this
// run's only and are not written.
void Options_Save_Changes();

// ---- The game's input in flight (game_input.cpp) ----------------------------
// Called by Recording_Begin_Game as a game starts: fire is not held.
void Game_Input_Begin();
// Called by Recording_Frame_Input after each of the frame loop's reads, except
// while a recorded game plays back (it puts back what the game read): lays each
// gamepad action's buttons (settings pad_*) in the place of its default button,
// and with fire_toggle on makes a press of fire (key or button) start or stop
// firing, shown in a short message; the game then reads fire (Left Ctrl's place)
// as held or not.
void Game_Input_Assists();
