/*
 * Parses the command line and enters WinMain only when the returned status is negative.
 */
#include <cstdio>

#include "game/command_line.h"
#include "game/game.h"

int main(int argc, char** argv) {
  const int status = Parse_Command_Line(argc, argv, &command_line, stdout, stderr);
  if (status >= 0) return status;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
