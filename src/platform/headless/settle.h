// A script command's input played into the headless machine, and the rule
// for when the program has taken it: the one way the scripted session and
// the fuzz harness both drive the program.
//
// After a command the program runs until it has polled the keyboard or the
// mouse at least three more times with the keyboard buffer empty and nothing
// shown changing between those polls (the surface, the colour table, the
// pointer), and, after a wait, until the virtual clock has moved on by the
// time given. So a command's effect is complete, as it would be in the
// window, before the next command or a look at the screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"

namespace platform {

class SettleDetector {
 public:
  // After this many polls a command counts as taken even if keystrokes are
  // still waiting or the screen keeps changing (a loop that reads only the
  // mouse never empties the buffer).
  static constexpr std::int64_t pollsBeforeGivingUp = 100000;

  // Called at every input poll; true once the program has settled since the
  // last restart.
  bool poll(const HeadlessPlatform& machine);
  // A new command was applied: the polls are counted from here.
  void restart();
  // The program cannot settle before the virtual clock reads `clockMs`.
  void holdUntil(std::int64_t clockMs) { waitUntilMs_ = clockMs; }

 private:
  bool screenChanged(const HeadlessPlatform& machine);

  std::int64_t pollsSinceCommand_ = 0;
  std::int64_t quietPolls_ = 0;
  std::int64_t waitUntilMs_ = 0;
  std::vector<std::uint8_t> lastSurface_;
  std::array<std::array<std::uint8_t, 3>, 256> lastColours_{};
  bool lastPointerVisible_ = false;
  int lastPointerX_ = -1, lastPointerY_ = -1;
};

// Applies a command's input to the machine: the pointer, the buttons, a
// keystroke; a wait holds the detector for its time. A shot is no input.
// Then the detector counts its polls from here.
void applyCommand(HeadlessPlatform& machine, const ScriptCommand& command, SettleDetector& settle);

}  // namespace platform
