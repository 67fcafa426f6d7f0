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

// The first reading of the clock at which a loop that asks
// fabs(now - start) >= seconds finds the time up: the moment to name to
// Platform::wakeBy. start + seconds alone can round to a reading the
// comparison still finds short (by a step of the float, 8 ms at night),
// which would wake the loop once too early and again a step later.
float firstReadingAfter(float start, float seconds);
// The same for a loop that asks fabs(now - start) > seconds (more than the
// time: the chooser's tick, the editor's shift repeat).
float firstReadingPast(float start, float seconds);

// Makes the slot idle, so that the next ask of any period arms it afresh:
// what asking it with another period would do for that next ask, without
// arming it, which would name a moment to wake at that nothing waits for.
void resetInterval(Screen& s, int slot);

}  // namespace screen
