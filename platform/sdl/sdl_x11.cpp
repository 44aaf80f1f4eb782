// What the SDL host asks of an X server directly. A full-screen request is
// a message to the window manager; with none running, or one that predates
// the request (it keeps its title bar and frame on the window), nobody
// grants it. Such a screen is the game's to take: the window is made
// override-redirect, so no manager touches it, and it covers the display
// at the size and place it asks for. Nor does anybody then fit it to a
// desktop whose size changes, and SDL keeps the sizes it found at start, so
// the monitors are asked for here. Elsewhere (another video driver, an X
// server with a manager that honours the request) nothing here acts.
#include "platform/sdl/sdl_internal.h"

#if defined(VORTREL_WITH_X11)
#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>
#endif

#include <cstring>

#if defined(VORTREL_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct X11_Window {
  Display* display;
  Window window;
};

X11_Window X11_Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {nullptr, 0};
  return {info.info.x11.display, info.info.x11.window};
}

// A window manager that has gone can leave its check window's id behind on
// the root; reading a property of that id must not end the program.
int x11_failed;
int Note_X11_Error(Display*, XErrorEvent*) {
  x11_failed = 1;
  return 0;
}

// The window property's items, up to `room`, or -1 when it is missing, of
// another type, or the window is gone.
long Read_Property(Display* display, Window window, Atom property, Atom type, unsigned long* items,
                   long room) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, room, False, type, &actual_type,
                                        &format, &count, &left, &data);
  long read = -1;
  if (status == Success && !x11_failed && actual_type == type && format == 32 && data) {
    // Format 32 comes back as an array of long, whatever the server's size.
    const long* values = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) items[i] = static_cast<unsigned long>(values[i]);
    read = static_cast<long>(count);
  }
  if (data) XFree(data);
  return read;
}

// Nonzero when a running window manager says it honours full-screen
// requests: a live check window on the root, naming itself, and the
// full-screen state among what the root says is supported.
int Manager_Honours_Full_Screen(Display* display) {
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

  XSync(display, False);
  x11_failed = 0;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(Note_X11_Error);
  unsigned long manager = 0, itself = 0;
  int honours = Read_Property(display, root, check, XA_WINDOW, &manager, 1) == 1 &&
                Read_Property(display, manager, check, XA_WINDOW, &itself, 1) == 1 && itself == manager;
  if (honours) {
    unsigned long atoms[1024];
    const long count = Read_Property(display, root, supported, XA_ATOM, atoms, 1024);
    honours = 0;
    for (long i = 0; i < count; ++i)
      if (atoms[i] == full_screen) honours = 1;
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return honours && !x11_failed;
}

// Nonzero when the window sits on the root, not inside a manager's frame.
int On_Root(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 1;
  if (children) XFree(children);
  return parent == root;
}

// Errors that no request of ours is waiting for go to Xlib's handler, which
// ends the program. A window manager destroys its own windows (a frame, as
// the window goes full screen) while SDL may still be asking about them, so
// an error naming a window that is gone is passed over; others go on to the
// handler that was there before.
int (*earlier_error_handler)(Display*, XErrorEvent*);
int On_X11_Error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return earlier_error_handler ? earlier_error_handler(display, error) : 0;
}

// The connection to the X server is broken (it ended, or was killed). Xlib
// would exit() after this returns, and the exit handlers would then wait on
// the dead connection for good (SDL's clean-up); so this never returns.
int On_X11_Connection_Lost(Display*) {
  Sdl_End_On_Display_Lost("the X server's connection broke");
}

}  // namespace

int Sdl_X11_Screen_Unmanaged(SDL_Window* window) {
  const X11_Window x = X11_Of(window);
  return x.display && !Manager_Honours_Full_Screen(x.display);
}

void Sdl_X11_Set_Unmanaged(SDL_Window* window, int unmanaged) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return;
  // A manager lets go of a withdrawn window in its own time, putting it back
  // on the root where its frame was; done after the window is shown again,
  // that would move it off the display. So its letting go is awaited (up to
  // half a second).
  for (int wait = 0; unmanaged && wait < 250 && !On_Root(x.display, x.window); ++wait) SDL_Delay(2);
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof attributes);
  attributes.override_redirect = unmanaged ? True : False;
  XChangeWindowAttributes(x.display, x.window, CWOverrideRedirect, &attributes);
  XFlush(x.display);
}

void Sdl_X11_Take_Focus(SDL_Window* window) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return;
  // Nobody hands the keyboard to a window no manager sees; a window not yet
  // viewable would refuse it, so that error is ignored.
  XSync(x.display, False);
  x11_failed = 0;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(Note_X11_Error);
  XRaiseWindow(x.display, x.window);
  XSetInputFocus(x.display, x.window, RevertToPointerRoot, CurrentTime);
  XSync(x.display, False);
  XSetErrorHandler(previous);
}

void Sdl_X11_Move_Resize(SDL_Window* window, const SDL_Rect& bounds) {
  const X11_Window x = X11_Of(window);
  if (!x.display || bounds.w <= 0 || bounds.h <= 0) return;
  XMoveResizeWindow(x.display, x.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XFlush(x.display);
}

void Sdl_X11_Catch_Display_Loss(SDL_Window* window) {
  if (!X11_Of(window).display) return;
  XSetIOErrorHandler(On_X11_Connection_Lost);
  int (*earlier)(Display*, XErrorEvent*) = XSetErrorHandler(On_X11_Error);
  if (earlier != On_X11_Error) earlier_error_handler = earlier;
}

int Sdl_X11_Focus_Unclaimed(SDL_Window* window) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x.display, &focus, &revert);
  return focus == None || focus == PointerRoot;
}

int Sdl_X11_Root_Size(SDL_Window* window, int* width, int* height) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return 0;
  Window root = 0;
  int at_x = 0, at_y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(x.display, DefaultRootWindow(x.display), &root, &at_x, &at_y, &w, &h, &border, &depth))
    return 0;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return 1;
}

int Sdl_X11_Window_Bounds(SDL_Window* window, SDL_Rect* bounds) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return 0;
  XWindowAttributes attributes;
  Window child = 0;
  int root_x = 0, root_y = 0;
  if (!XGetWindowAttributes(x.display, x.window, &attributes) ||
      !XTranslateCoordinates(x.display, x.window, attributes.root, 0, 0, &root_x, &root_y, &child))
    return 0;
  *bounds = SDL_Rect{root_x, root_y, attributes.width, attributes.height};
  return 1;
}

int Sdl_X11_Monitor_Bounds(SDL_Window* window, SDL_Rect* bounds) {
  const X11_Window x = X11_Of(window);
  if (!x.display) return 0;
  int event_base = 0, error_base = 0, count = 0;
  if (!XRRQueryExtension(x.display, &event_base, &error_base)) return 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(x.display, DefaultRootWindow(x.display), True, &count);
  if (!monitors) return 0;
  // The window's own monitor: the one holding its centre, else the primary,
  // else the first.
  SDL_Rect at{};
  if (!Sdl_X11_Window_Bounds(window, &at)) {
    SDL_GetWindowPosition(window, &at.x, &at.y);
    SDL_GetWindowSize(window, &at.w, &at.h);
  }
  const int centre_x = at.x + at.w / 2, centre_y = at.y + at.h / 2;
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    if (centre_x >= m.x && centre_x < m.x + m.width && centre_y >= m.y && centre_y < m.y + m.height)
      chosen = i;
  }
  for (int i = 0; i < count && chosen < 0; ++i)
    if (monitors[i].primary) chosen = i;
  if (chosen < 0 && count > 0) chosen = 0;
  if (chosen >= 0)
    *bounds =
        SDL_Rect{monitors[chosen].x, monitors[chosen].y, monitors[chosen].width, monitors[chosen].height};
  XRRFreeMonitors(monitors);
  return chosen >= 0 && bounds->w > 0 && bounds->h > 0;
}

#else  // no X11: no screen is unmanaged

int Sdl_X11_Screen_Unmanaged(SDL_Window*) {
  return 0;
}
void Sdl_X11_Set_Unmanaged(SDL_Window*, int) {}
void Sdl_X11_Take_Focus(SDL_Window*) {}
void Sdl_X11_Move_Resize(SDL_Window*, const SDL_Rect&) {}
int Sdl_X11_Monitor_Bounds(SDL_Window*, SDL_Rect*) {
  return 0;
}
int Sdl_X11_Window_Bounds(SDL_Window*, SDL_Rect*) {
  return 0;
}
int Sdl_X11_Root_Size(SDL_Window*, int*, int*) {
  return 0;
}
int Sdl_X11_Focus_Unclaimed(SDL_Window*) {
  return 0;
}
void Sdl_X11_Catch_Display_Loss(SDL_Window*) {}

#endif
