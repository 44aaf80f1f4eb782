/*
 * Makes uniquely named folders and reads and writes whole files in binary. TempFolder ties a
 * folder to an object's lifetime; the process folder is made on first use, its path kept in one
 * static string, and removed by an exit handler. A folder that could not be made is an empty path,
 * which both removals check for.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace support {

std::string Make_Temp_Folder(const char* prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return "";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so it gets the string's own buffer.
  if (!mkdtemp(&pattern[0])) return "";
  return pattern;
}

TempFolder::TempFolder(const char* prefix) : path(Make_Temp_Folder(prefix)) {}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path.empty()) fs::remove_all(path, ec);
}

namespace {

std::string& Process_Folder_Path() {
  static std::string path;
  return path;
}

void Remove_Process_Folder() {
  std::error_code ec;
  if (!Process_Folder_Path().empty()) fs::remove_all(Process_Folder_Path(), ec);
}

}  // namespace

const std::string& Process_Temp_Folder() {
  std::string& path = Process_Folder_Path();
  if (path.empty()) {
    path = Make_Temp_Folder("vortrel-test");
    // Registered only on success, so once; after a failure the next call tries again. The static
    // string is older than this registration, so it outlives the handler.
    if (!path.empty()) std::atexit(Remove_Process_Folder);
  }
  return path;
}

std::string Write_Temp_File(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string& folder = Process_Temp_Folder();
  const std::string path = (folder.empty() ? std::string("/nonexistent") : folder) + "/" + name;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    // Empty `bytes` still leave a file, of length 0.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

std::string Temp_Path(const std::string& name) {
  return Process_Temp_Folder() + "/" + name;
}

std::string Read_File(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = in.is_open();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Write_File(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace support
