// The script language of user input: plain text, one command a line, "#"
// starting a comment, translated into the commands the headless machine is
// given one at a time.
//   move X Y | press [left|right] | release [left|right] | click X Y [left|right]
//   key NAME | type TEXT | wait SECONDS | wait until SECONDS | shot FILE.png
// "wait until" counts its seconds from the program's first input poll, so a
// recorded session keeps its timing however long each step takes to settle.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct ScriptCommand {
  enum class Kind { move, press, release, key, wait, shot };
  Kind kind = Kind::move;
  int x = 0, y = 0;
  int buttons = 1;         // press/release: the button's bit
  Keystroke keystroke{};   // key
  double seconds = 0;      // wait
  bool fromStart = false;  // wait until: seconds since the first input poll
  std::string file;        // shot
  int line = 0;            // where it stood in the script
};

// The longest wait a script may ask for: a day of the virtual clock.
inline constexpr double maxWaitSeconds = 86400;

struct ScriptError {
  int line = 0;
  std::string message;
};

// Translates one script into commands ("click" and "type" become several).
std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(std::string_view text);

// The keystroke a key NAME stands for, if the name is known: a printable
// character, Enter Esc Backspace Tab Space, the arrows, Home End PageUp
// PageDown Insert Delete, F1..F12, and Ctrl+A..Ctrl+Z (character codes 1..26).
std::optional<Keystroke> keystrokeNamed(std::string_view name);
// The name `key` takes for a keystroke, if it has one (the inverse of
// keystrokeNamed).
std::optional<std::string> keystrokeName(Keystroke keystroke);

}  // namespace platform
