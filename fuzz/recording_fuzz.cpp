// The recording reader on any bytes: it must stay inside them, and what it
// accepts must be written back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RECORDING_TYP rec;
  static uint8_t again[RECORDING_HEADER_BYTES + 4 * RECORDING_MAX_INPUTS];
  const char* why = nullptr;
  if (!Recording_Parse(data, size, &rec, &why)) {
    if (!why) std::abort();  // a refusal always says why
    return 0;
  }
  if (why) std::abort();
  const size_t length = Recording_Serialize(&rec, again, sizeof again);
  if (length != size || std::memcmp(again, data, size) != 0) std::abort();
  return 0;
}
