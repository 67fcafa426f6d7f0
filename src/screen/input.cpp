/*
 * Turns command numbers into platform calls and merges mouse and keyboard into one polled code.
 * Reads pass through mouseService, which stores the result in s.mouse, where readKey and
 * waitRelease then look. s.io must be set before any call.
 */
#include "screen/input.h"

#include "screen/rounding.h"
#include "screen/screen.h"

namespace screen {

bool mouseService(Screen& s, int command) {
  platform::Platform& io = *s.io;
  MouseState& m = s.mouse;
  switch (command) {
    case mouseReset:
      return io.mouseReset();
    case mouseShow:
      io.mouseShow();
      break;
    case mouseHide:
      io.mouseHide();
      break;
    case mouseRead: {
      platform::MouseReading r = io.mouseRead();
      m.mouseButtons = r.buttons;
      // Halves go to the even pixel: 5 half pixels become 2, and 7 become 4.
      m.mouseX = roundEven(r.halfX / 2.0);
      m.mouseY = r.y;
      break;
    }
    case mouseSetPosition:
      io.mouseSetPosition(m.mouseX * 2, m.mouseY);
      break;
    case mouseRangeX:
      io.mouseRangeX(0, mouseHalfXMax);
      break;
    case mouseRangeY:
      io.mouseRangeY(0, mouseYMax);
      break;
    case mouseReadButtons:
      m.mouseButtons = io.mouseRead().buttons;
      break;
    default:
      break;
  }
  return true;
}

void hidePointer(Screen& s) { mouseService(s, mouseHide); }
void showPointer(Screen& s) { mouseService(s, mouseShow); }

int readKey(Screen& s) {
  int code = 0;
  if (std::optional<platform::Keystroke> k = s.io->readKeystroke()) {
    // A zero character marks an extended key, told apart by its negative code.
    code = k->character != 0 ? k->character : -k->scan;
  }
  // The keystroke is already taken from the platform here, so a pressed button discards it.
  mouseService(s, mouseRead);
  return s.mouse.mouseButtons != 0 ? s.mouse.mouseButtons : code;
}

void waitRelease(Screen& s) {
  // Reading before testing keeps an old button state from deciding.
  do {
    mouseService(s, mouseRead);
  } while (s.mouse.mouseButtons != 0);
}

void flushKeyboard(Screen& s) { s.io->flushKeyboard(); }

void setupKeyboard(Screen& s) { s.io->setKeyRepeat(250, 30); }

}  // namespace screen
