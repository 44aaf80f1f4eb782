// The high-score reader on any file: it must stay inside its buffers, and
// what it reads must survive being written and read again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "game/game.h"
#include "game/state.h"

namespace {

std::string folder;

void Remove_Temp_Folder() {
  unlink((folder + "/again.dat").c_str());
  unlink((folder + "/again.dat.tmp").c_str());
  rmdir(folder.c_str());
}

std::string Temp_Folder() {
  if (folder.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vortrel-hscores-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) std::abort();
    folder = pattern;
    std::atexit(Remove_Temp_Folder);
  }
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* input = Fuzz_Input_File(data, size);
  static const std::string again = Temp_Folder() + "/again.dat";

  for (int i = 0; i < 4; i++) highscore[i] = 1000 + i;
  int loaded = Load_Highscores_From_File(input);
  int scores[4];
  std::memcpy(scores, highscore, sizeof scores);
  if (!loaded) {
    // A failed load leaves four zeros, whatever it had read.
    for (int s : scores)
      if (s != 0) std::abort();
    return 0;
  }
  // Into a new file: a save merges with what is stored, so only then does
  // the file hold exactly what was loaded.
  unlink(again.c_str());
  if (!Save_Highscores_To_File(again.c_str())) std::abort();
  for (int i = 0; i < 4; i++) highscore[i] = -1;
  if (Load_Highscores_From_File(again.c_str()) != 1 || std::memcmp(scores, highscore, sizeof scores) != 0)
    std::abort();
  return 0;
}
