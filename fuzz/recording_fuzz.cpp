// The recording reader on any bytes: it must stay inside them, and what it
// accepts must be written back byte for byte (but for the version).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RECORDING_TYP rec;
  static uint8_t again[RECORDING_HEADER_BYTES + 4 * RECORDING_MAX_INPUTS + RECORDING_CHECKSUM_BYTES];
  const char* why = nullptr;
  if (!Recording_Parse(data, size, &rec, &why)) {
    if (!why) std::abort();  // a refusal always says why
    return 0;
  }
  if (why) std::abort();
  // Written back as the newest version: version 1 differs only in its
  // version field and the checksum after the words.
  const size_t length = Recording_Serialize(&rec, again, sizeof again);
  const size_t checksum = data[4] == 1 ? RECORDING_CHECKSUM_BYTES : 0;
  if (length != size + checksum || std::memcmp(again, data, 4) != 0 ||
      std::memcmp(again + 6, data + 6, size - 6) != 0)
    std::abort();
  return 0;
}
