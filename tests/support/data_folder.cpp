/*
 * Fills a temporary folder entry by entry and enters it last, so a failed copy or link leaves the
 * working directory unchanged and `ok` false.
 */
#include "tests/support/data_folder.h"

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace support {

DataFolder::DataFolder(Fill fill) {
  previous = fs::current_path().string();
  path = Make_Temp_Folder("vortrel-data");
  if (path.empty()) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(VORTREL_DATA_DIR, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("hscores.dat", 0) == 0) continue;  // a played build's own scores
    if (fill == COPY)
      fs::copy_file(entry.path(), fs::path(path) / file, ec);
    else
      fs::create_symlink(entry.path(), fs::path(path) / file, ec);
    if (ec) return;
  }
  fs::current_path(path, ec);
  ok = !ec;
}

DataFolder::~DataFolder() {
  std::error_code ec;
  // Leaves the folder before removing it; remove_all deletes the links themselves, not the data
  // they point to.
  fs::current_path(previous, ec);
  if (!path.empty()) fs::remove_all(path, ec);
}

}  // namespace support
