// Fuzzes the WAV loader: each input is written to a file and loaded; a
// sound that loads is also played for a moment, so the mixer reads its
// samples too.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "engine/sound/sound_effects.h"
#include "platform/headless/headless.h"

namespace {
char path[] = "/tmp/vortrel_wav_fuzz_XXXXXX";
int16_t mixed[2 * 1024];
void Remove_File() {
  unlink(path);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  int fd = mkstemp(path);
  if (fd < 0) abort();
  close(fd);
  atexit(Remove_File);
  DSound_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(path, "wb");
  if (!file) abort();
  if (size) fwrite(data, 1, size, file);
  fclose(file);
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
