// Temporary folders and files for the tests, all under the system's
// temporary folder ($TMPDIR, else /tmp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// A fresh, empty folder named <prefix>-XXXXXX; "" when it cannot be made.
// The caller removes it (or uses TempFolder, which does).
std::string Make_Temp_Folder(const char* prefix);

// A fresh folder for one test, removed with all it holds by the destructor;
// `path` is "" when it could not be made.
struct TempFolder {
  explicit TempFolder(const char* prefix = "vortrel");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

// One folder for the whole test process, made at the first call and removed
// with all it holds when the process exits; "" when it cannot be made.
const std::string& Process_Temp_Folder();

// Writes `bytes` as the file `name` in Process_Temp_Folder() (replacing one
// of that name) and returns its path. A failed write leaves no file or a
// short one, which the test then sees when it opens the path.
std::string Write_Temp_File(const std::string& name, const std::vector<uint8_t>& bytes);
// The path of `name` in Process_Temp_Folder().
std::string Temp_Path(const std::string& name);

// The whole file's bytes ("" when it cannot be opened; `exists` says which).
std::string Read_File(const std::string& path, bool* exists = nullptr);
// Writes `bytes` as the whole file `path` (replacing one of that name, a
// link's target included); true when all of it was written.
bool Write_File(const std::string& path, const std::string& bytes);

}  // namespace support
