// The sprite suite's names for the shared BMP builder and temporary files
// (tests/support): small BMP files built in memory and written to a
// temporary folder, so each test says exactly which bytes the loader sees.
#pragma once

#include <string>

#include "tests/support/bmp_file.h"
#include "tests/support/temp_folder.h"

namespace bmp_fixture {

enum {
  OFFSET_WIDTH = support::BMP_OFFSET_WIDTH,
  OFFSET_HEIGHT = support::BMP_OFFSET_HEIGHT,
  OFFSET_BIT_COUNT = support::BMP_OFFSET_BIT_COUNT,
  OFFSET_SIZE_IMAGE = support::BMP_OFFSET_SIZE_IMAGE,
  HEADERS = support::BMP_HEADERS,
  PALETTE_BYTES = support::BMP_PALETTE_BYTES,
};

using support::Make_Bmp;
using support::Make_Bmp8_Top_First;
using support::Put16;
using support::Put32;

// A temporary folder that lives as long as the test's process.
inline std::string Temp_Dir() {
  return support::Process_Temp_Folder();
}

inline std::string Write_File(const std::string& name, const std::vector<uint8_t>& bytes) {
  return support::Write_Temp_File(name, bytes);
}

}  // namespace bmp_fixture
