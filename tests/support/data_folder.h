// A working folder of a test's own, holding the generated data.
#pragma once

#include <string>

namespace support {

// A fresh temporary folder with every generated data file (but a played
// build's own scores), linked or copied, made the working directory until
// the destructor restores the previous one and removes the folder. `ok` is
// false when the folder could not be made or filled.
struct DataFolder {
  enum Fill { LINK, COPY };
  explicit DataFolder(Fill fill = LINK);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string path, previous;
  bool ok = false;
};

}  // namespace support
