// The Windows host's window and picture. Full screen is a borderless popup
// covering the monitor the window is on, at whatever size the desktop has;
// Alt+Enter gives a resizable window that fits the work area and the mode
// (or keeps the size the player gave it), and back. The picture is laid out
// by Layout_Picture (whole factors sharp, centred, black around it) and
// drawn by GDI: the 8-bit picture goes through the palette (the shared
// Present_Convert, as on the other hosts) into a 32-bit top-down DIB, which
// StretchDIBits puts in the window. Measured under Wine at 1920 x 1080, this
// costs a game 7-8 % of a core against 10-11 % for handing GDI the 8-bit DIB
// with the palette as its colour table (GDI's own conversion is the slower),
// at the same pace; both are exact at whole factors. The 32-bit picture is
// kept for repainting. The cursor is hidden in full screen; a window shows
// it.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/host.h"
#include "platform/present_convert.h"
#include "platform/sdl/sdl_layout.h"
#include "platform/win32/win32_bridge.h"
#include "platform/win32/win32_internal.h"

namespace {

const wchar_t kClassName[] = L"VortrelWindow";

struct Window_State {
  HWND window;
  int full_screen;
  int mode_width, mode_height;
  int own_width, own_height;  // the player's size as a window (client pixels); 0 x 0: fitted
  int sizing_by_us;           // a size we set is not the player's
  int minimized;
  BITMAPINFOHEADER header;       // of the last picture: 32 bits, top row first
  std::vector<uint32_t> pixels;  // the last picture through its palette
  int picture_width, picture_height;
  uint32_t table[256];
  uint64_t presents;  // pictures shown so far
};
Window_State w{nullptr, 1, 1024, 768, 0, 0, 0, 0, {}, {}, 0, 0, {}, 0};

RECT Monitor_Bounds(int work_area) {
  HMONITOR monitor = w.window ? MonitorFromWindow(w.window, MONITOR_DEFAULTTOPRIMARY)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info))
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return work_area ? info.rcWork : info.rcMonitor;
}

DWORD Style_For(int full_screen) {
  return full_screen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
}

// The window's outer rectangle for a client area of width x height.
RECT Outer_For(int width, int height) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, Style_For(0), FALSE, 0);
  return r;
}

// Where the window goes: full screen over its monitor, or centred on the
// work area with the player's size or the mode at its largest whole factor
// within that area less room for the frame (a larger mode is shrunk).
RECT Window_Place() {
  if (w.full_screen) return Monitor_Bounds(0);
  const RECT work = Monitor_Bounds(1);
  const RECT frame = Outer_For(0, 0);
  const int free_width = (work.right - work.left) - (frame.right - frame.left);
  const int free_height = (work.bottom - work.top) - (frame.bottom - frame.top);
  int width = w.own_width, height = w.own_height;
  if (width <= 0 || height <= 0) {
    const PICTURE_LAYOUT fit = Layout_Picture(free_width - free_width / 20, free_height - free_height / 20,
                                              w.mode_width, w.mode_height);
    width = fit.width > 0 ? fit.width : w.mode_width;
    height = fit.height > 0 ? fit.height : w.mode_height;
  }
  RECT outer = Outer_For(width, height);
  const int outer_width = outer.right - outer.left, outer_height = outer.bottom - outer.top;
  const int x = work.left + ((work.right - work.left) - outer_width) / 2;
  const int y = work.top + ((work.bottom - work.top) - outer_height) / 2;
  return RECT{x, y > work.top ? y : work.top, x + outer_width, (y > work.top ? y : work.top) + outer_height};
}

void Apply_Cursor() {
  // ShowCursor keeps a count: bring it to exactly shown or hidden.
  const int hide = w.full_screen;
  if (hide) {
    while (ShowCursor(FALSE) >= 0) {
    }
  } else {
    while (ShowCursor(TRUE) < 0) {
    }
  }
}

void Place_Window() {
  if (!w.window) return;
  const RECT r = Window_Place();
  w.sizing_by_us = 1;
  SetWindowLongPtrW(w.window, GWL_STYLE, Style_For(w.full_screen) | WS_VISIBLE);
  SetWindowPos(w.window, w.full_screen ? HWND_TOP : HWND_NOTOPMOST, r.left, r.top, r.right - r.left,
               r.bottom - r.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  w.sizing_by_us = 0;
  Apply_Cursor();
  InvalidateRect(w.window, nullptr, FALSE);
}

// The picture where Layout_Picture puts it, and black around it.
void Draw(HDC dc) {
  RECT client;
  GetClientRect(w.window, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  if (w.picture_width <= 0) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  const PICTURE_LAYOUT l = Layout_Picture(width, height, w.picture_width, w.picture_height);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bands[4] = {{0, 0, width, l.y},
                         {0, l.y + l.height, width, height},
                         {0, l.y, l.x, l.y + l.height},
                         {l.x + l.width, l.y, width, l.y + l.height}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  // Whole factors copy pixels; a mode larger than the window is averaged
  // when shrunk, or one-pixel lines (stars, the radar frame) drop out.
  SetStretchBltMode(dc, l.factor ? COLORONCOLOR : HALFTONE);
  if (!l.factor) SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, l.x, l.y, l.width, l.height, 0, 0, w.picture_width, w.picture_height, w.pixels.data(),
                reinterpret_cast<const BITMAPINFO*>(&w.header), DIB_RGB_COLORS, SRCCOPY);
}

void Redraw() {
  if (!w.window || w.minimized) return;
  HDC dc = GetDC(w.window);
  if (!dc) return;
  Draw(dc);
  ReleaseDC(w.window, dc);
  // Wine puts what a window drew on the screen when its program next looks
  // at its messages: looking now shows the picture at once rather than at
  // the next frame's pump. Nothing is taken from the queue.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void Toggle_Full_Screen() {
  w.full_screen = !w.full_screen;
  Place_Window();
  Redraw();
}

LRESULT CALLBACK Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      Platform_On_Close();
      return 0;
    case WM_SETFOCUS:
      Platform_On_Focus(1);
      return 0;
    case WM_KILLFOCUS:
      Platform_On_Focus(0);
      return 0;
    case WM_ACTIVATE:
      // Leaving a full-screen window minimises it, so the game pauses while
      // the player is elsewhere and the desktop is not covered.
      if (LOWORD(wparam) == WA_INACTIVE && w.full_screen && !HIWORD(wparam) && IsWindowVisible(window))
        ShowWindow(window, SW_MINIMIZE);
      // Made active again while minimised (a click where no window manager
      // shows it minimised): it is restored.
      if (LOWORD(wparam) != WA_INACTIVE && IsIconic(window)) ShowWindow(window, SW_RESTORE);
      break;
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) {
        w.minimized = 1;
        Platform_On_Minimized(1);
      } else {
        if (w.minimized) Platform_On_Minimized(0);
        w.minimized = 0;
        // A size the player gave the window is kept for the next Alt+Enter.
        if (!w.full_screen && !w.sizing_by_us && wparam == SIZE_RESTORED) {
          w.own_width = LOWORD(lparam);
          w.own_height = HIWORD(lparam);
        }
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_DPICHANGED:
      if (!w.full_screen) {
        const RECT* r = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        Place_Window();
      }
      return 0;
    case WM_DISPLAYCHANGE:
      if (w.full_screen) Place_Window();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // Draw paints every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc) Draw(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(w.full_screen ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const int down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      const int repeat = down && (lparam & (1 << 30));
      // Alt+Enter is the host's, not a key of the game; Alt+F4 closes.
      if (message == WM_SYSKEYDOWN && wparam == VK_RETURN) {
        if (!repeat) Toggle_Full_Screen();
        return 0;
      }
      if (message == WM_SYSKEYDOWN && wparam == VK_F4) break;
      if (!repeat) {
        const int code = Win_Scan_Code(wparam, lparam);
        if (code) Platform_On_Key(code, down);
      }
      return 0;  // no system menu on Alt or F10
    }
    case WM_SYSCHAR:
      return 0;  // no beep for Alt+letter
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
      if (((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER) && w.full_screen)
        return 0;
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) Win_Session_Ending();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

HWND Win_Window() {
  return w.window;
}

uint64_t Win_Presents() {
  return w.presents;
}

int Host_Open_Window(const char* title) {
  if (w.window) return 1;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Window_Proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    std::fprintf(stderr, "Vortrel: cannot register the window class (error %lu)\n", GetLastError());
    return 0;
  }
  wchar_t wide_title[256];
  if (!MultiByteToWideChar(CP_UTF8, 0, title ? title : "", -1, wide_title, 256)) wide_title[0] = 0;
  const RECT r = Window_Place();
  w.sizing_by_us = 1;
  w.window = CreateWindowExW(0, kClassName, wide_title, Style_For(w.full_screen), r.left, r.top,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  w.sizing_by_us = 0;
  if (!w.window) {
    std::fprintf(stderr, "Vortrel: cannot open the window (error %lu)\n", GetLastError());
    return 0;
  }
  // The window may have opened on another monitor than the primary one.
  Place_Window();
  ShowWindow(w.window, SW_SHOW);
  SetForegroundWindow(w.window);
  SetFocus(w.window);
  UpdateWindow(w.window);
  return 1;
}

// The window's monitor as the platform's rule for every host divides it; the
// primary display's rate as the mode reports it (0 and 1 mean the hardware's
// default, which says nothing).
int Host_Display_Mode(int* width, int* height, int* refresh_hz) {
  if (refresh_hz) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    const int known =
        EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1;
    *refresh_hz = known ? static_cast<int>(mode.dmDisplayFrequency) : 0;
  }
  const RECT r = Monitor_Bounds(0);
  const int mw = r.right - r.left, mh = r.bottom - r.top;
  if (mw <= 0 || mh <= 0) {
    *width = 1024;
    *height = 768;
    return 0;
  }
  Win_Desktop_Mode_For_Screen(mw, mh, width, height);
  return 1;
}

void Host_Set_Mode(int width, int height) {
  w.mode_width = width;
  w.mode_height = height;
  if (w.window && !w.full_screen && w.own_width <= 0) Place_Window();
}

// The buffer grows with the largest picture (a mode change); a present in a
// game allocates nothing.
void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  if (!w.window || width <= 0 || height <= 0) return;
  const size_t count = static_cast<size_t>(width) * height;
  if (w.pixels.size() < count) w.pixels.resize(count);
  Present_Build_Table(palette, w.table);
  Present_Convert(pixels, width, height, pitch, w.table, w.pixels.data(), width * 4);
  BITMAPINFOHEADER& h = w.header;
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = -height;  // top row first
  h.biPlanes = 1;
  h.biBitCount = 32;  // blue, green, red, and a byte GDI ignores
  h.biCompression = BI_RGB;
  w.picture_width = width;
  w.picture_height = height;
  ++w.presents;
  Redraw();
}

void Host_Set_Window_State(int full_screen, int window_width, int window_height) {
  w.full_screen = full_screen ? 1 : 0;
  w.own_width = window_width > 0 && window_height > 0 ? window_width : 0;
  w.own_height = window_width > 0 && window_height > 0 ? window_height : 0;
  if (w.window) {
    Place_Window();
    Redraw();
  }
}

void Host_Get_Window_State(int* full_screen, int* window_width, int* window_height) {
  if (full_screen) *full_screen = w.full_screen;
  if (window_width) *window_width = w.own_width;
  if (window_height) *window_height = w.own_height;
}

void Host_Pump_Events() {
  Win_Input_Poll();
  // No TranslateMessage: the game reads keys, never characters.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      Platform_On_Close();
      continue;
    }
    DispatchMessageW(&message);
  }
}
