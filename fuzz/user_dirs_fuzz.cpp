// The reader of the desktop's user-dirs.dirs (where screenshots go) on any
// bytes: inside its buffers, and what it finds is an absolute path.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  char folder[64];
  const int found =
      Screenshot_Parse_User_Dirs(text.data(), text.size(), "/home/player", folder, sizeof folder);
  if (std::strlen(folder) >= sizeof folder) std::abort();
  if (found && folder[0] != '/') std::abort();
  if (!found && folder[0]) std::abort();
  return 0;
}
