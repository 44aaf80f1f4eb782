// The palette-file reader on arbitrary bytes: whatever the file holds, it
// must fill at most the 256 entries it is given and read nothing else.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/display/palette.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& Fuzz_Path() {
  static const std::string path = [] {
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vortrel_palette_fuzz_" + std::to_string(getpid()) +
           ".pal";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = Fuzz_Path();
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) fwrite(data, 1, size, file);
  fclose(file);

  PALETTE_ENTRY loaded[256];
  memset(loaded, 0xA5, sizeof(loaded));
  if (Load_Palette_From_File(path.c_str(), loaded) != 1) abort();  // the file exists: it must open
  unlink(path.c_str());
  return 0;
}
