// Alt+Enter in the window: full screen through the desktop where it answers
// (a window manager that shows windows full screen), else the window itself
// covers the display.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
#include <X11/Xatom.h>
#endif

#include <algorithm>

#include "platform/sdl/sdl_platform.h"

namespace platform {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
// An X error (a window that has gone) would otherwise end the program.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window that an EWMH property on `owner` names, or None.
::Window windowProperty(Display* display, ::Window owner, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<::Window*>(data);
    XFree(data);
  }
  return named;
}

// Whether a running window manager says that it shows windows full screen:
// its check window names itself (a manager that ended leaves the root's
// property behind) and its supported list holds _NET_WM_STATE_FULLSCREEN.
bool managerDoesFullScreen(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || fullScreen == None) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window manager = windowProperty(display, root, check);
  if (manager == None) return false;
  XSync(display, False);
  auto previous = XSetErrorHandler(ignoreXError);
  const bool alive = windowProperty(display, manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!alive) return false;

  bool found = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    if (type == XA_ATOM && format == 32)
      found = std::find(atoms, atoms + count, fullScreen) != atoms + count;
    XFree(data);
  }
  return found;
}
#endif

// Whether the desktop answers SDL's full-screen request. On X that takes a
// window manager: without one the request goes unanswered while SDL takes
// the window to have the display's size, and the picture would be laid out
// for a size the window does not have. Other video systems always answer.
bool desktopDoesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return managerDoesFullScreen(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return true;
}

}  // namespace

void SdlPlatform::toggleFullScreen() {
  // The layout follows from the size change events that come of this, with
  // the sizes the window then has.
  if (coversDisplay_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    coversDisplay_ = false;
    return;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);  // SDL puts the window back as it was
    return;
  }
  if (desktopDoesFullScreen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody to ask: the window itself moves over the whole display, which X
  // grants at once when no manager stands between, and remembers where it was.
  SDL_Rect display;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
  coversDisplay_ = true;
}

}  // namespace platform
