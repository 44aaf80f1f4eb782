/*
 * Parses the options, checks what they name and sets up recording or playback before WinMain runs;
 * the first refusal becomes the exit status.
 */
#include <cstdio>

#include "app/command_line.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/shell.h"
#include "game/game.h"

int main(int argc, char** argv) {
  const int status = Parse_Command_Line(argc, argv, &command_line, stdout, stderr);
  if (status >= 0) return status;
  const int refused = Options_Check(stderr);
  if (refused >= 0) return refused;
  const int unwritable = Check_Command_Line_Files(&command_line, stderr);
  if (unwritable >= 0) return unwritable;
  // Here zero means refused, unlike the checks above, where -1 means go on.
  if (!Recording_Setup(command_line.record_file, command_line.play_file)) return 1;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
