// The web host: the picture on the page's canvas, the clock and the waits.
// The game's loops block; under ASYNCIFY every wait here unwinds to the
// browser and resumes later, so the page paints, hears keys and plays sound
// in between. Keys, focus and the gamepad are in web_input.cpp, sound in
// web_audio.cpp, the browser's half of all of it in web_host.js.
#include <emscripten.h>

#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/overlay.h"
#include "platform/present_convert.h"
#include "platform/web/web_internal.h"

namespace {

// A frame wait that spins on the tick without sleeping would never give the
// browser a turn: after this many reads in a row the tick read yields once.
constexpr int kSpinReads = 256;
int reads_since_yield;

std::vector<uint32_t> rgba;  // the converted picture, grown to the largest mode
uint32_t table[256];         // palette index to RGBA bytes in memory order
int window_open;
int phase = -1;  // what the page was last told: 0 the title, 1 a game
// Pictures put on the canvas, and their count at the last refresh wait: a
// wait with none since is a still screen's.
uint64_t presents, presents_at_last_wait;

}  // namespace

// clang-format off
EM_JS(void, Web_Set_Title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, Web_Desktop_Size, (int* size), {
  const s = VortrelHost.desktopSize();
  HEAP32[size >> 2] = s[0];
  HEAP32[(size >> 2) + 1] = s[1];
});
EM_JS(void, Web_Put_Picture, (const uint32_t* pixels, int width, int height), {
  VortrelHost.present(pixels, width, height);
});
EM_JS(void, Web_Refresh_Shown, (), { VortrelHost.refreshShown(); });
EM_JS(void, Web_Hide_Cursor, (), { VortrelHost.hideCursor(); });
EM_JS(void, Web_Set_Full_Screen, (int on), { VortrelHost.setFullScreen(on); });
EM_JS(int, Web_Is_Full_Screen, (), { return VortrelHost.isFullScreen(); });
EM_JS(void, Web_Set_Phase, (int playing), { VortrelHost.setPhase(playing); });
EM_JS(void, Web_Clock_Waited, (), { VortrelHost.clockWaited(); });
EM_ASYNC_JS(void, Web_Yield, (), { await VortrelHost.yieldOnce(); });
EM_ASYNC_JS(void, Web_Sleep, (double ms), { await VortrelHost.sleep(ms); });
EM_ASYNC_JS(void, Web_Next_Frame, (), { await VortrelHost.nextFrame(); });
EM_ASYNC_JS(void, Web_Still_Wait, (int ms), { await VortrelHost.stillWait(ms); });
// clang-format on

namespace {

// When the frame clock last waited, and the longest a game goes without it.
uint32_t last_clock_wait;
constexpr uint32_t kGameClockGapMs = 250;

// The title's loop waits on the display's refresh, a game's frames on the
// clock: the page shows the controls of the screen the game is on.
void Report_Phase(int playing) {
  if (phase == playing) return;
  phase = playing;
  Web_Set_Phase(playing);
}

}  // namespace

int Host_Open_Window(const char* title) {
  window_open = 1;
  Web_Set_Title(title);
  Web_Hide_Cursor();  // the page's buttons keep theirs; its picture never needs it
  Web_Input_Listen();
  return 1;
}

// The page's size in device pixels divided by the largest whole factor that
// still leaves 640 x 480, so pixels are big and sharp (see desktopSize). The
// page's animation frames come at the display's rate, which it does not
// report; 60 stands for it.
int Host_Display_Mode(int* width, int* height, int* refresh_hz) {
  if (refresh_hz) *refresh_hz = 60;
  int size[2] = {640, 480};
  Web_Desktop_Size(size);
  *width = size[0];
  *height = size[1];
  return 1;
}

void Host_Set_Mode(int width, int height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  if (rgba.size() < pixels) rgba.resize(pixels);
}

void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  if (width <= 0 || height <= 0) return;
  Host_Set_Mode(width, height);
  // ImageData holds R, G, B, A bytes: little-endian words of A B G R.
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFF000000u | static_cast<uint32_t>(palette[i].peBlue) << 16 |
               static_cast<uint32_t>(palette[i].peGreen) << 8 | palette[i].peRed;
  Present_Convert(pixels, width, height, pitch, table, rgba.data(), width * 4);
  ++presents;
  Web_Put_Picture(rgba.data(), width, height);
}

// The page always has its window's size; only full screen can change, and
// only once the game runs: a page cannot open in full screen by itself (the
// settings' choice at start is left to Alt+Enter or the page's button).
void Host_Set_Window_State(int full_screen, int window_width, int window_height) {
  if (window_open) Web_Set_Full_Screen(full_screen ? 1 : 0);
}

void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  if (full_screen) *full_screen = Web_Is_Full_Screen();
  if (window_width) *window_width = 0;
  if (window_height) *window_height = 0;
}

void Host_Pump_Events() {
  Web_Input_Deliver();
}

uint32_t Host_Ticks() {
  if (++reads_since_yield >= kSpinReads) {
    reads_since_yield = 0;
    Web_Yield();
  }
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

// One timer to the moment the tick begins (rounded up to the timer's whole
// milliseconds, so it wakes within that tick unless the browser is late); a
// tick reached or passed yields once. Nothing spins: the page sleeps.
void Host_Sleep_Until_Tick(uint32_t tick) {
  last_clock_wait = static_cast<uint32_t>(emscripten_get_now());
  Web_Clock_Waited();
  Report_Phase(1);
  reads_since_yield = 0;
  const double now = emscripten_get_now();
  const uint64_t now_tick = static_cast<uint64_t>(now);
  const int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(now_tick));
  if (ahead <= 0) {
    Web_Yield();
    return;
  }
  Web_Sleep(static_cast<double>(now_tick) + ahead - now);
}

// The browser's next animation frame; on a still screen (nothing put on the
// canvas since the last wait) the next input event or a tenth of a second,
// whichever comes first. The canvas keeps its picture; a still screen's wait
// is counted as a frame shown.
void Host_Wait_Vertical_Blank() {
  // A game in smooth motion waits on the refresh too, and on the frame clock
  // once per game frame: only refreshes without a clock wait for a while are
  // the title's. The pause waits on the refresh alone too, but its banner is
  // up: it is the game's screen.
  if (static_cast<uint32_t>(emscripten_get_now()) - last_clock_wait > kGameClockGapMs &&
      Overlay_Banner_Lines() == 0)
    Report_Phase(0);
  reads_since_yield = 0;
  const int still = presents == presents_at_last_wait;
  presents_at_last_wait = presents;
  if (still)
    Web_Still_Wait(100);
  else
    Web_Next_Frame();
  if (still) Web_Refresh_Shown();  // else the picture put on the canvas was this refresh's frame
}
