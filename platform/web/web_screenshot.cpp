// Where the browser puts a screenshot: the page has no libpng and no pictures
// folder it may write into, so the browser's own encoder makes the PNG and
// the page offers it as a download under the name the desktop would give it.
#include <emscripten.h>

#include <cstdio>

#include "platform/host.h"

// clang-format off
// Offers `rgb` (width x height triples) as a PNG download called `name`; 0
// when the browser took it.
EM_JS(int, Web_Download_PNG, (const char* name, const uint8_t* rgb, int width, int height), {
  return VortrelHost.downloadPNG(UTF8ToString(name), rgb, width, height);
});
// clang-format on

// A download never finds its name taken: the browser renames it itself.
int Host_Save_Picture(const char* name, const uint8_t* rgb, int width, int height, char* where,
                      size_t capacity) {
  if (!name || !rgb || Web_Download_PNG(name, rgb, width, height) != 0) return HOST_PICTURE_NOT_SAVED;
  return std::snprintf(where, capacity, "%s", name) < static_cast<int>(capacity) ? HOST_PICTURE_SAVED
                                                                                 : HOST_PICTURE_NOT_SAVED;
}
