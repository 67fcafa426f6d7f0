// Mouse and keyboard: the mouse driver's state and the one input code that
// every interactive loop polls.
//
// `mouseService` wraps the driver and keeps the mouse state in screen pixels
// (the driver counts x in half pixels). `readKey` merges the next keystroke and
// the buttons into one code: 0 nothing, 1..3 a button state (it replaces a key
// read in the same call), 1..255 a character, minus the scan code for an
// extended key. A caller that moves the pointer stores the new `mouseX`,
// `mouseY` itself and then calls command 4.
#pragma once

#include "platform/keys.h"

namespace screen {

struct Screen;

struct MouseState {
  int mouseX = 0;        // 0..320
  int mouseY = 0;        // 0..199
  int mouseButtons = 0;  // bit 0 left, bit 1 right
};

// The driver's range, in its own units, set once at start-up.
inline constexpr int mouseHalfXMax = 640;
inline constexpr int mouseYMax = 199;

enum MouseCommand : int {
  mouseReset = 0,
  mouseShow = 1,
  mouseHide = 2,
  mouseRead = 3,          // position and buttons
  mouseSetPosition = 4,   // to mouseX, mouseY
  mouseRangeX = 7,        // 0..640 half pixels
  mouseRangeY = 8,        // 0..199
  mouseReadButtons = 27,  // buttons only
};

// One driver call. Only the reset can fail: false when there is no mouse.
bool mouseService(Screen& s, int command);
void hidePointer(Screen& s);
void showPointer(Screen& s);

// The input codes of the keys the screens handle: a character's own code,
// an extended key's scan code negated.
inline constexpr int keyBackspace = 8, keyEnter = 13, keyEsc = 27;
inline constexpr int keyUp = -platform::scanUp, keyDown = -platform::scanDown;
inline constexpr int keyLeft = -platform::scanLeft, keyRight = -platform::scanRight;

// The next input code, without waiting; also refreshes the mouse state.
int readKey(Screen& s);
// Reads the mouse until no button is down.
void waitRelease(Screen& s);
// Discards every keystroke waiting in the keyboard buffer.
void flushKeyboard(Screen& s);
// The keyboard's repeat: 30 a second after 250 ms.
void setupKeyboard(Screen& s);

}  // namespace screen
