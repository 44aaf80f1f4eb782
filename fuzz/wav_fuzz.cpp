// Fuzzes the WAV loader: each input is written to a file and loaded; a
// sound that loads is also played for a moment, so the mixer reads its
// samples too.
#include <cstdint>

#include "engine/sound/sound_effects.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless/headless.h"

namespace {
int16_t mixed[2 * 1024];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DSound_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = Fuzz_Input_File(data, size);
  int id = Load_WAV(path, DSBCAPS_CTRLDEFAULT);
  if (id >= 0 && id < MAX_SOUNDS) {
    Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0);
    Headless_Pull_Audio(mixed, 1024);
  }
  Delete_All_Sounds();
  // Deleted slots stay taken; a second init frees them for the next input.
  DSound_Init();
  return 0;
}
