// Screenshots in the browser. The page has no libpng and no pictures folder
// it may write into: the browser's own encoder makes the PNG from the canvas
// (the picture as presented), and F12's picture is offered as a download
// under the name the desktop would give it.
#include <emscripten.h>

#include <cstdio>
#include <ctime>

#include "platform/screenshot.h"

// clang-format off
// Writes the canvas as a PNG to `path` in the module's files, never over an
// existing file: 0, 2 when the file exists, 1 without a picture.
EM_JS(int, Web_Write_Canvas_PNG, (const char* path), { return VortrelHost.writeCanvasPNG(UTF8ToString(path)); });
EM_JS(int, Web_Download_Canvas_PNG, (const char* name), { return VortrelHost.downloadCanvasPNG(UTF8ToString(name)); });
// clang-format on

int Screenshot_Write_PNG(const char* path) {
  return path ? Web_Write_Canvas_PNG(path) : 1;
}

// A page may not write into the player's folders: there is none.
int Screenshot_Pictures_Folder(char* out, size_t capacity) {
  if (out && capacity) out[0] = 0;
  return 1;
}

// There is no user-dirs.dirs in a browser, and so no entry to find in one.
int Screenshot_Parse_User_Dirs(const char* text, size_t length, const char* home, char* out,
                               size_t capacity) {
  if (out && capacity) out[0] = 0;
  return 0;
}

int Screenshot_Save(char* path, size_t capacity) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char name[64];
  if (!path || !capacity || !localtime_r(&now, &local) ||
      !std::strftime(name, sizeof name, "vortrel-%Y-%m-%d-%H%M%S.png", &local))
    return 1;
  if (Web_Download_Canvas_PNG(name) != 0) return 1;
  return std::snprintf(path, capacity, "%s", name) < static_cast<int>(capacity) ? 0 : 1;
}
