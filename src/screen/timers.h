// Interval timers: numbered slots that a polling loop asks, on every pass,
// whether a number of seconds has passed since the slot was armed.
//
// A slot is idle or armed. Asking an idle slot (or one armed with another
// period) arms it and answers 0; an armed slot answers 1 once its period has
// run out, and is idle again. So a loop that asks every pass gets 1 once each
// period plus one pass. Times are the clock's seconds since midnight; the
// absolute difference is used, so midnight makes an armed slot fire early.
#pragma once

#include <vector>

namespace screen {

struct Screen;

struct TimerState {
  std::vector<int> timerArmed;
  std::vector<float> timerPeriod;
  std::vector<float> timerStart;
};

// seconds -1 creates slots 0..slot (all idle); otherwise see above. A slot
// that was never created answers 0.
int intervalElapsed(Screen& s, int slot, float seconds);

}  // namespace screen
