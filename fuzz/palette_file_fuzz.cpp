// The palette-file reader on arbitrary bytes: whatever the file holds, it
// must fill at most the 256 entries it is given and read nothing else.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/display/palette.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = Fuzz_Input_File(data, size);

  PALETTE_ENTRY loaded[256];
  memset(loaded, 0xA5, sizeof(loaded));
  if (Load_Palette_From_File(path, loaded) != 1) abort();  // the file exists: it must open
  return 0;
}
