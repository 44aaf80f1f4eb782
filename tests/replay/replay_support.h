// Helpers of the replay suite: a working folder with the generated data,
// the state digests of a game taken every 100 frames, and their text form.
#pragma once

#include <string>
#include <vector>

#include "tests/support/data_folder.h"
#include "tests/support/state_digest.h"
#include "tests/support/temp_folder.h"

namespace replay {

enum { CHECKPOINT_FRAMES = 100 };

// One line of a digest file: the frame (-1 for the end of the game, where
// `frames` holds how many input reads the game had) and each group's digest.
struct Checkpoint {
  int frame;
  int frames;
  STATE_DIGEST_TYP digest;
};

using support::DataFolder;  // the test's working folder with the data linked in

// Collects a checkpoint at each presented game frame that is a multiple of
// 100 (the frame loop presents once per frame, after the frame's input
// read). Install before WinMain; End adds the end line after it returns.
struct Digest_Recorder {
  std::vector<Checkpoint> checkpoints;
  int last_frame = 0;
  void On_Present();
  void End(int frames);
};

std::string Format(const std::vector<Checkpoint>& checkpoints);
// Parses Format's text; false on a line it cannot read.
bool Parse(const std::string& text, std::vector<Checkpoint>* out);

// Empty when equal; else which line differs first (its frame, or the end)
// and the groups that differ there, or that the numbers of lines differ.
std::string First_Difference(const std::vector<Checkpoint>& expected, const std::vector<Checkpoint>& actual);

using support::Read_File;
using support::Write_File;

}  // namespace replay
