// The page is being left (closed, reloaded, or the browser moves on): the
// page's script calls this before it saves its copy of the game's files, so
// what the run has earned (a game in progress counted as after Esc) is in
// them, as when a desktop's display goes away. The page may come back from
// the browser's cache; the game then simply plays on.
#include <emscripten.h>

#include "platform/host.h"

extern "C" EMSCRIPTEN_KEEPALIVE void Web_Page_Leaving() {
  Platform_On_Display_Lost();
}
