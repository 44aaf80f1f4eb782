// The command line: what the player may ask for when starting the game.
// Without arguments every field keeps its default and the game starts as it
// always has (full screen, the desktop mode, data and scores in the folder it
// runs in).
#pragma once

#include <cstdio>

struct COMMAND_LINE_TYP {
  int window;               // --window: start in a window (0 = as the settings say)
  int fullscreen;           // --fullscreen: start in full screen
  int mode_width;           // --mode WIDTHxHEIGHT: the display mode to start in,
  int mode_height;          //   0 x 0 when not given
  const char* data_dir;     // --data DIR: folder of the artwork and sounds, null = working folder
  const char* scores_file;  // --scores FILE: the best scores, null = "hscores.dat"
  const char* record_file;  // --record FILE: write the first game played as seed and input
  const char* play_file;    // --play FILE: play a recorded game back
  int motion;               // --motion smooth|original: SETTINGS_MOTION_* (0: as the settings say)
};

// The options of this run; all zero until Parse_Command_Line fills them.
extern COMMAND_LINE_TYP command_line;

// Reads argv[1..argc-1] into *options (starting from all zero). Returns -1
// when the program should go on; otherwise the exit status: 0 after --help
// or --version (printed on `out`), 2 after anything it does not understand
// (one line saying what, then the usage, on `err`). argv's strings must
// outlive the options, which point into them.
int Parse_Command_Line(int argc, char** argv, COMMAND_LINE_TYP* options, FILE* out, FILE* err);

// The usage text, as --help prints it (before Print_Controls).
void Print_Usage(FILE* stream);
// The default keys and gamepad buttons of the game's actions by the names the
// settings file takes, the assists, and the settings file's path.
void Print_Controls(FILE* stream);

// Before anything starts: the files --record and --scores name must be ones
// the game can write (a regular file it may write, or a new name in a folder
// it may write). Returns -1 when they are, else prints one line on `err`
// and returns the exit status (2), so no game is played into a file that
// cannot keep it.
int Check_Command_Line_Files(const COMMAND_LINE_TYP* options, FILE* err);
