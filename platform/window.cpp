// The window system as the game sees it: one class, one window, a message
// queue, the cursor, screen metrics, the tick and sleep, and the sinks that
// the host feeds its events into.
//
// Focus, minimising and closing:
// - Focus lost: the keyboard (a foreground device) is taken away and every
//   held key is let go; it stays dead until its owner acquires it again, which
//   works only once focus is back.
// - Minimised: a flip waits, pumping events, until the window is restored, so
//   the game pauses while the player is away. (The SDL host minimises its
//   full-screen window when focus leaves it, as an exclusive full-screen
//   program would.) Restoring asks for a repaint.
// - Closed: the window procedure receives WM_DESTROY at once (the game's posts
//   WM_QUIT, which the frame loop sees). From then on the keyboard reads
//   DIK_ESCAPE held, whatever the focus, because the title and about screens
//   poll only the keyboard and must end too; and flips no longer wait.
//   SIGHUP, SIGTERM and SIGINT close the window too, at the next pump.
#include "platform/window.h"

#include <cstring>

#include "platform/host.h"
#include "platform/platform_internal.h"

struct WINDOW {
  WINDOW_PROC proc;
};

namespace {

struct WindowSystem {
  int class_registered;
  WINDOW_CLASS window_class;
  char class_name[64];
  int window_created;
  WINDOW window;
  int quit_pending;
  int quit_code;
  int paint_pending;
  int cursor_count;  // shown while >= 0, as a display counter
  int focused = 1;
  int minimized;
  int away;  // focus lost or minimised since Win_Was_Away last looked
  int closed;
  int screen_width, screen_height;  // 0 until a mode is set: the desktop's
};
WindowSystem ws;

void Close_Window() {
  if (ws.closed) return;
  ws.closed = 1;
  if (ws.window_created) ws.window.proc(&ws.window, WM_DESTROY, 0, 0);
}

}  // namespace

// ---- Shared with the other platform files ---------------------------------
void Platform_Set_Screen_Size(int width, int height) {
  ws.screen_width = width;
  ws.screen_height = height;
}
int Platform_Window_Focused() {
  return ws.focused;
}
int Platform_Window_Minimized() {
  return ws.minimized;
}
int Platform_Window_Closed() {
  return ws.closed;
}
void Platform_Pump_Events() {
  Host_Pump_Events();
  if (Platform_End_Signal_Pending()) Close_Window();
}

// ---- Host events ----------------------------------------------------------
void Platform_On_Key(int scan_code, int down) {
  Input_Host_Key(scan_code, down);
}

void Platform_On_Focus(int focused) {
  int was = ws.focused;
  ws.focused = focused ? 1 : 0;
  if (was && !ws.focused) Input_Host_Focus_Lost();
  if (!ws.focused) ws.away = 1;
}

void Platform_On_Minimized(int minimized) {
  int was = ws.minimized;
  ws.minimized = minimized ? 1 : 0;
  if (was && !ws.minimized) ws.paint_pending = 1;
  if (ws.minimized) ws.away = 1;
}

void Win_Set_Window_State(int full_screen, int window_width, int window_height) {
  Host_Set_Window_State(full_screen, window_width, window_height);
}

void Win_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  Host_Get_Window_State(full_screen, window_width, window_height);
}

int Win_Was_Away() {
  const int away = ws.away || !ws.focused || ws.minimized;
  ws.away = 0;
  return away;
}

void Platform_On_Close() {
  Close_Window();
}

namespace {
void (*keep_on_display_lost)();
}  // namespace

void Win_At_Display_Lost(void (*keep)()) {
  keep_on_display_lost = keep;
}

void Platform_On_Display_Lost() {
  if (keep_on_display_lost) keep_on_display_lost();
}

// ---- Class and window -----------------------------------------------------
int Win_Register_Class(const WINDOW_CLASS* window_class) {
  if (!window_class || !window_class->proc || !window_class->class_name || ws.class_registered) return 0;
  if (std::strlen(window_class->class_name) >= sizeof ws.class_name) return 0;
  ws.window_class = *window_class;
  std::strcpy(ws.class_name, window_class->class_name);
  ws.window_class.class_name = ws.class_name;
  ws.window_class.menu_name = nullptr;
  ws.class_registered = 1;
  return 1;
}

HWND_T Win_Create_Window(uint32_t ex_style, const char* class_name, const char* title, uint32_t style, int x,
                         int y, int width, int height, HWND_T parent, void* menu, HINSTANCE_T instance,
                         void* param) {
  if (!ws.class_registered || ws.window_created || !class_name) return nullptr;
  if (std::strcmp(class_name, ws.class_name) != 0) return nullptr;
  if (!Host_Open_Window(title ? title : "")) return nullptr;
  ws.window.proc = ws.window_class.proc;
  ws.window_created = 1;
  if (ws.window.proc(&ws.window, WM_CREATE, 0, reinterpret_cast<intptr_t>(param)) == -1) {
    ws.window_created = 0;
    return nullptr;
  }
  ws.paint_pending = 1;
  Platform_Catch_End_Signals();
  return &ws.window;
}

// Only counted: the pointer follows the window state (Host_Set_Window_State).
int Win_Show_Cursor(int show) {
  ws.cursor_count += show ? 1 : -1;
  return ws.cursor_count;
}

int Win_Get_System_Metrics(int index) {
  int width = ws.screen_width, height = ws.screen_height;
  if (width <= 0 || height <= 0) Host_Display_Mode(&width, &height, nullptr);
  if (index == SM_CXSCREEN) return width;
  if (index == SM_CYSCREEN) return height;
  return 0;
}

// ---- Messages -------------------------------------------------------------
// Nothing posts to the queue but the quit request, so the queue is that flag
// and the repaint request, taken in the window system's order: quit, then paint.
int Win_Peek_Message(MSG* msg, HWND_T window, unsigned filter_min, unsigned filter_max, unsigned remove) {
  Platform_Pump_Events();
  if (!msg) return 0;
  auto wanted = [&](unsigned message) {
    return (filter_min == 0 && filter_max == 0) || (message >= filter_min && message <= filter_max);
  };
  if (ws.quit_pending && wanted(WM_QUIT)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<uintptr_t>(ws.quit_code), 0};
    if (remove & PM_REMOVE) ws.quit_pending = 0;
    return 1;
  }
  if (ws.paint_pending && ws.window_created && !ws.closed && wanted(WM_PAINT) &&
      (!window || window == &ws.window)) {
    *msg = MSG{&ws.window, WM_PAINT, 0, 0};
    // A paint request stays until the window is painted (Win_Begin_Paint).
    return 1;
  }
  return 0;
}

int Win_Translate_Message(const MSG* msg) {
  return 0;
}  // no character messages

long Win_Dispatch_Message(const MSG* msg) {
  if (!msg || msg->message == WM_QUIT || !ws.window_created || msg->window != &ws.window) return 0;
  return ws.window.proc(msg->window, msg->message, msg->wparam, msg->lparam);
}

long Win_Def_Window_Proc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  if (window != &ws.window) return 0;
  if (message == WM_CLOSE) Close_Window();
  if (message == WM_PAINT) ws.paint_pending = 0;
  return 0;
}

void Win_Post_Quit_Message(int exit_code) {
  ws.quit_pending = 1;
  ws.quit_code = exit_code;
}

void* Win_Begin_Paint(HWND_T window, PAINT_RECORD* paint) {
  if (!window || window != &ws.window || !paint) return nullptr;
  paint->erase = 0;
  ws.paint_pending = 0;
  return paint;
}

int Win_End_Paint(HWND_T window, const PAINT_RECORD* paint) {
  return window == &ws.window && paint;
}

// ---- Time -----------------------------------------------------------------
uint32_t Win_Get_Tick_Count() {
  return Host_Ticks();
}

void Win_Sleep_Seconds(unsigned seconds) {
  if (seconds == 0) return;
  const uint32_t end = Host_Ticks() + seconds * 1000u;
  while (static_cast<int32_t>(end - Host_Ticks()) > 0) Host_Sleep_Until_Tick(end);
}

void Win_Sleep_Until_Tick(uint32_t tick) {
  Host_Sleep_Until_Tick(tick);
}
