// The keyboard as the program reads it: a window system's key and text
// events turned into the PC's keystrokes, held in its 15-keystroke type-ahead
// buffer, with our own key repeat.
//
// Nothing here knows a window system: a backend translates its key codes into
// a KeyMeaning and feeds the events in the order they came, so that the SDL
// window and the browser page type alike and the tests need no window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace platform {

// What a key going down means, before any text it also types.
enum class KeyAction {
  none,              // nothing, or a character that arrives as text input
  keystroke,         // the keystroke in KeyMeaning::keystroke
  keypad,            // the extended keystroke, unless the key types text (NumLock on)
  toggleFullScreen,  // Alt+Enter
  screenshot,        // F12
};

struct KeyMeaning {
  KeyAction action = KeyAction::none;
  Keystroke keystroke;
};

// The type-ahead buffer: first in, first out, 15 keystrokes; a keystroke
// that arrives while it is full is dropped.
class KeyBuffer {
 public:
  static constexpr int capacity = 15;

  // False (and the keystroke dropped) when the buffer is full.
  bool push(Keystroke keystroke);
  std::optional<Keystroke> pop();
  void clear();
  int size() const { return count_; }

 private:
  std::array<Keystroke, capacity> entries_{};
  int head_ = 0;
  int count_ = 0;
};

// Our own key repeat, fed with times in milliseconds. The key that went down
// last is the one that repeats, as on the PC: its first repeat falls due
// delay milliseconds after it went down, further ones perSecond times a
// second, each at press + delay + floor(n * 1000 / perSecond).
class Typematic {
 public:
  // Also forgets the held key. A rate of 0 or less turns repeating off.
  void setRate(int delayMilliseconds, int repeatsPerSecond);

  // A key (identified by its scancode) went down at nowMs. It repeats only
  // once it has a keystroke, given here or later through attach.
  void press(int scancode, std::optional<Keystroke> keystroke, std::uint64_t nowMs);
  // Gives the held key its keystroke when that came later (as text input);
  // does nothing when the key already has one or no key is held.
  void attach(Keystroke keystroke);
  // Stops the repeat if this is the held key.
  void release(int scancode);
  void stop();

  // How many repeats fell due after the last call and up to nowMs.
  int due(std::uint64_t nowMs);
  // When the next repeat falls due; none while no key repeats.
  std::optional<std::uint64_t> nextDueMs() const;
  std::optional<Keystroke> held() const { return keystroke_; }

 private:
  int delayMs_ = 250;
  int perSecond_ = 30;
  std::optional<int> scancode_;
  std::optional<Keystroke> keystroke_;
  std::uint64_t pressedAt_ = 0;
  std::int64_t reported_ = 0;
};

// The buffer and the repeat fed with key events. Keys are identified by the
// backend's scancodes (any number that tells physical keys apart); times are
// milliseconds on one steady clock.
class Keyboard {
 public:
  // A key went down (not a repeat the system made). Returns the meaning's
  // action so that the backend carries out the window's own keys
  // (toggleFullScreen, screenshot), which stop the repeat and type nothing.
  // isModifier: Shift, Ctrl, Alt and the like, which type nothing themselves.
  KeyAction keyDown(int scancode, const KeyMeaning& meaning, bool isModifier, std::uint64_t nowMs);
  // The system repeated the held key: the repeat and the text it types are
  // ignored, as the keyboard repeats on its own.
  void systemRepeat() { dropNextText_ = true; }
  // Text typed (UTF-8); only the printable ASCII characters count.
  void text(const char* utf8);
  void keyUp(int scancode) { typematic_.release(scancode); }
  // Key releases may go to another window now.
  void focusLost() { typematic_.stop(); }
  // Any event other than text, or the end of a batch of events: a keypad key
  // that no text followed gives its extended keystroke.
  void settleKeypad();
  // Queues the repeats that fell due up to nowMs.
  void addRepeats(std::uint64_t nowMs);
  // When addRepeats will next queue one; none while no key repeats.
  std::optional<std::uint64_t> nextRepeatMs() const { return typematic_.nextDueMs(); }

  std::optional<Keystroke> pop() { return keys_.pop(); }
  void clear() { keys_.clear(); }
  int size() const { return keys_.size(); }
  void setRate(int delayMilliseconds, int repeatsPerSecond) {
    typematic_.setRate(delayMilliseconds, repeatsPerSecond);
  }

 private:
  KeyBuffer keys_;
  Typematic typematic_;
  bool dropNextText_ = false;    // text of a repeat the system made
  bool textForHeldKey_ = false;  // the held key's keystroke comes as text
  struct KeypadPress {
    Keystroke keystroke;
    int scancode;
    std::uint64_t timeMs;
  };
  std::optional<KeypadPress> keypadPress_;  // waiting to see whether text follows
};

}  // namespace platform
