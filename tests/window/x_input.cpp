// A small X client that drives a window the way a user's hands would, fast
// enough to measure the program rather than itself: it reads commands on
// standard input and sends them through the XTEST extension, moves at a
// steady rate held against the monotonic clock. Prints each input as sent,
// with that clock's time in nanoseconds (the clock input_probe uses).
//   x_input WINDOW RATE < commands
// WINDOW is the X window id; RATE the moves (and keys) a second. Commands:
//   move X Y   the pointer to the centre of screen pixel (X, Y) of the 4:3
//              picture centred in the window
//   down, up   the left button
//   key NAME   a key (an X keysym name such as Escape), pressed and released
//   click      the left button pressed and released where the pointer is
//   close      what a window manager's close button sends: a WM_DELETE_WINDOW
//              client message to the window
//   pause MS   nothing for MS milliseconds
//   watch X1 Y1 X2 Y2 [MS]
//              from now on each key is followed by reading the window's
//              pixels over screen pixels X1..X2, Y1..Y2 back from the X
//              server, again and again, until they differ from what they
//              were just before the key (for MS milliseconds at most,
//              default 2000); prints "shown T BEFORE READS" (T the return
//              of the first read that saw the change, BEFORE the start of
//              the last read that did not, READS how many were made), or
//              "unseen T READS"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void sleepUntil(long long ns) {
  timespec t{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

struct Picture {
  int rootX = 0, rootY = 0;
  double left = 0, top = 0, width = 0, height = 0;
};

// Where the window shows the 320 x 200 picture, in root coordinates.
bool pictureOf(Display* display, Window window, Picture& p) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return false;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &p.rootX, &p.rootY,
                        &child);
  p.width = a.width;
  p.height = p.width * 3 / 4;
  if (p.height > a.height) {
    p.height = a.height;
    p.width = p.height * 4 / 3;
  }
  p.left = (a.width - p.width) / 2;
  p.top = (a.height - p.height) / 2;
  return true;
}

// A rectangle of the window's pixels, read back from the X server.
struct Watch {
  bool on = false;
  int x = 0, y = 0, width = 0, height = 0;  // window pixels
  long long timeoutNs = 0;
};

// The window's pixels over the watch as they are now; empty when the read
// failed (the window gone).
std::vector<char> readBack(Display* display, Window window, const Watch& w) {
  XImage* image = XGetImage(display, window, w.x, w.y, static_cast<unsigned>(w.width),
                            static_cast<unsigned>(w.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> bytes(image->data,
                          image->data + static_cast<std::size_t>(image->bytes_per_line) * w.height);
  XDestroyImage(image);
  return bytes;
}

// Reads the watch back until it differs from before; prints what it saw.
void awaitChange(Display* display, Window window, const Watch& w, const std::vector<char>& before,
                 long long sent) {
  long long lastUnchanged = sent;
  for (int reads = 1;; ++reads) {
    const long long start = monotonicNs();
    const std::vector<char> now = readBack(display, window, w);
    const long long end = monotonicNs();
    if (!now.empty() && now != before) {
      std::printf("shown %lld %lld %d\n", end, lastUnchanged, reads);
      return;
    }
    if (now.empty() || end - sent > w.timeoutNs) {
      std::printf("unseen %lld %d\n", end, reads);
      return;
    }
    lastUnchanged = start;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x_input WINDOW RATE < commands\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_input: no X display\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "x_input: the X server has no XTEST extension\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const long long step = static_cast<long long>(1e9 / std::atof(argv[2]));
  Picture picture;
  if (!pictureOf(display, window, picture)) {
    std::fprintf(stderr, "x_input: no window %s\n", argv[1]);
    return 1;
  }
  const int screen = DefaultScreen(display);

  long long next = monotonicNs();
  Watch watch;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "pause") {
      int ms = 0;
      in >> ms;
      next = std::max(next, monotonicNs()) + ms * 1000000LL;
      continue;
    }
    if (command == "watch") {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0, ms = 2000;
      in >> x1 >> y1 >> x2 >> y2;
      if (!(in >> ms)) ms = 2000;
      const auto left = [&](int x) {
        return static_cast<int>(picture.left + x * picture.width / 320);
      };
      const auto top = [&](int y) {
        return static_cast<int>(picture.top + y * picture.height / 200);
      };
      watch = {true,
               left(x1),
               top(y1),
               std::max(1, left(x2 + 1) - left(x1)),
               std::max(1, top(y2 + 1) - top(y1)),
               ms * 1000000LL};
      continue;
    }
    if (command.empty()) continue;
    sleepUntil(next);
    const long long sent = monotonicNs();
    if (command == "move") {
      int x = 0, y = 0;
      in >> x >> y;
      int wx = static_cast<int>(picture.left + (x + 0.5) * picture.width / 320);
      int wy = static_cast<int>(picture.top + (y + 0.5) * picture.height / 200);
      XTestFakeMotionEvent(display, screen, picture.rootX + wx, picture.rootY + wy, CurrentTime);
      XFlush(display);
      std::printf("move %lld %d %d\n", sent, x, y);
    } else if (command == "down" || command == "up") {
      XTestFakeButtonEvent(display, 1, command == "down", CurrentTime);
      XFlush(display);
      std::printf("%s %lld\n", command.c_str(), sent);
    } else if (command == "click") {
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      XFlush(display);
      std::printf("click %lld\n", sent);
    } else if (command == "close") {
      XEvent message{};
      message.xclient.type = ClientMessage;
      message.xclient.window = window;
      message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      message.xclient.format = 32;
      message.xclient.data.l[0] =
          static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      message.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &message);
      XFlush(display);
      std::printf("close %lld\n", sent);
    } else if (command == "key") {
      std::string name;
      in >> name;
      KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
      if (code == 0) {
        std::fprintf(stderr, "x_input: no key %s\n", name.c_str());
        return 1;
      }
      std::vector<char> before;
      if (watch.on) before = readBack(display, window, watch);
      const long long pressed = watch.on ? monotonicNs() : sent;
      XTestFakeKeyEvent(display, code, True, CurrentTime);
      XTestFakeKeyEvent(display, code, False, CurrentTime);
      XFlush(display);
      std::printf("key %lld %s\n", pressed, name.c_str());
      if (watch.on) awaitChange(display, window, watch, before, pressed);
    } else {
      std::fprintf(stderr, "x_input: unknown command %s\n", command.c_str());
      return 2;
    }
    next += step;
  }
  XCloseDisplay(display);
  return 0;
}
