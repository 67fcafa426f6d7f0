// The one interface between the editor and the machine it runs on.
//
// It gives the program what a PC gave it, and no more: a 320 x 200 display of
// palette indices with a 6-bit colour table, a mouse driver that counts x in
// half pixels and nests show and hide, a keyboard buffer of keystrokes, a clock
// in seconds since midnight, the files of the current directory and the
// command line. Three backends implement it: the SDL window (the real
// program), the browser page, and the headless machine that tests and the
// replay tool drive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

namespace platform {

inline constexpr int screenWidth = 320;
inline constexpr int screenHeight = 200;
inline constexpr int screenBytes = screenWidth * screenHeight;

inline constexpr const char* closeWaitingTitle =
    "Zorbit - close requested - leave this screen to answer";

// What the mouse driver reports: x in half pixels, y in pixels, button bits
// (bit 0 left, bit 1 right).
struct MouseReading {
  int halfX = 0;
  int y = 0;
  int buttons = 0;
};

// One keystroke as the keyboard buffer holds it: an ordinary key is its
// character code (1..255) with scan 0; an extended key has character 0 and the
// PC scan code in scan.
struct Keystroke {
  int character = 0;
  int scan = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Display. The surface is the program's 64,000 bytes of palette indices;
  // the backend reads it whenever it presents, and never writes it.
  virtual void enterGraphics(const std::uint8_t* surface) = 0;
  virtual void leaveGraphics() = 0;
  // One colour-table entry; only the low 6 bits of each component count.
  virtual void setColour(int index, int red, int green, int blue) = 0;
  // Returns at the next display refresh, with the latest picture shown.
  virtual void waitRefresh() = 0;

  // Mouse driver. reset answers whether a mouse is there; afterwards the
  // pointer is hidden once (one show makes it visible).
  virtual bool mouseReset() = 0;
  virtual void mouseShow() = 0;
  virtual void mouseHide() = 0;
  virtual MouseReading mouseRead() = 0;
  // Moves the pointer; the driver clamps it to its range.
  virtual void mouseSetPosition(int halfX, int y) = 0;
  virtual void mouseRangeX(int minimum, int maximum) = 0;
  virtual void mouseRangeY(int minimum, int maximum) = 0;

  // Keyboard: the next waiting keystroke, without waiting for one.
  virtual std::optional<Keystroke> readKeystroke() = 0;
  virtual void flushKeyboard() = 0;
  virtual void setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) = 0;

  // Seconds since midnight, finer than 1/18 s.
  virtual float clock() = 0;

  // Waiting without spinning. The program's loops poll the mouse, the
  // keyboard and the clock over and over until something happens; a backend
  // may let a poll that has found nothing new several times in a row sleep
  // until the next input event. wakeBy names a moment, on the clock's scale,
  // at which the loop will act even without input (a blink, a timer, a
  // repeat): no sleep lasts past the moment at which clock() first reads at
  // least that much. A sleep heeds the earliest moment named and not yet
  // slept to, which a sleep that ends at it forgets, so a loop names its
  // moments on every pass; with none named a sleep lasts until the next
  // input, so a loop that waits on the clock must name what it waits for.
  // idle sleeps as such a poll would, without reading any input, for a loop
  // that waits on the clock alone. A backend that cannot sleep ignores both.
  virtual void wakeBy(float clockSeconds) { (void)clockSeconds; }
  virtual void idle() {}

  // The window's close button (or the session's end) asks the program to
  // quit; taking the request clears it. While a request waits (the program
  // takes it only on the sheet), a window's title says closeWaitingTitle.
  virtual bool takeCloseRequest() = 0;

  // The window's title; a machine without a window ignores it.
  virtual void setTitle(const std::string& text) { (void)text; }

  // What the program does when the system tells it to end at once (a
  // logout, a closed terminal, a kill): the backend calls it from an input
  // poll, never from the signal itself, with the signal's name, and ends the
  // process afterwards. A machine that gets no such signals never calls it.
  using EndHandler = std::function<void(const std::string& reason)>;
  virtual void setEndHandler(EndHandler handler) { (void)handler; }

  // The files of the current directory.
  virtual Files& files() = 0;

  // The command-line tail, upper case, leading blanks removed.
  virtual std::string commandTail() = 0;
  // A line on the text screen (before graphics start or after they end).
  virtual void printLine(const std::string& text) = 0;
  // A note about the run or its environment (no display, a sheet that could
  // not be opened, where unsaved work went): standard error, apart from the
  // program's own text screen.
  virtual void printNote(const std::string& text) = 0;

  // Whether a write handed to a background writer must land before the
  // program's next poll: the headless machine's clock stands still while
  // the disk works, so that a scripted run is exactly repeatable.
  virtual bool waitsForBackgroundWrites() { return false; }
};

}  // namespace platform
