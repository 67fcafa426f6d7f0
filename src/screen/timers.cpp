/*
 * Tells a loop that polls numbered slots whether a period has run out, and names to the platform
 * the moment worth waking for. The slot state is three vectors of equal length in the Screen, so
 * slots must be created with seconds -1 before they are asked.
 */
#include "screen/timers.h"

#include <cmath>
#include <limits>

#include "screen/screen.h"

namespace screen {

int intervalElapsed(Screen& s, int slot, float seconds) {
  TimerState& t = s.timers;
  if (seconds == -1.0f) {
    // Slot 3 makes 4 entries; a negative slot makes none, and later asks then answer 0.
    std::size_t n = slot < 0 ? 0 : static_cast<std::size_t>(slot) + 1;
    t.timerArmed.assign(n, 0);
    t.timerPeriod.assign(n, 0.0f);
    t.timerStart.assign(n, 0.0f);
    return 0;
  }
  if (slot < 0 || static_cast<std::size_t>(slot) >= t.timerArmed.size()) return 0;
  if (t.timerPeriod[slot] != seconds) t.timerArmed[slot] = 0;
  float now = s.io->clock();
  if (t.timerArmed[slot] == 0) {
    t.timerStart[slot] = now;
    t.timerPeriod[slot] = seconds;
    t.timerArmed[slot] = 1;
    s.io->wakeBy(firstReadingAfter(now, seconds));
    return 0;
  }
  if (std::fabs(now - t.timerStart[slot]) >= seconds) {
    t.timerArmed[slot] = 0;
    return 1;
  }
  // The loop asks again on its next pass; the platform may sleep till then.
  s.io->wakeBy(firstReadingAfter(t.timerStart[slot], seconds));
  return 0;
}

namespace {

// Steps up one float at a time until the loop's own comparison holds, so both must subtract and
// compare alike. With seconds 0 the strict form moves one step past start; the other returns
// start.
float firstReadingWhere(float start, float seconds, bool strictlyMore) {
  float due = start + seconds;
  auto isDue = [&] {
    const float passed = std::fabs(due - start);
    return strictlyMore ? passed > seconds : passed >= seconds;
  };
  while (!isDue()) due = std::nextafter(due, std::numeric_limits<float>::infinity());
  return due;
}

}  // namespace

float firstReadingAfter(float start, float seconds) {
  return firstReadingWhere(start, seconds, false);
}

float firstReadingPast(float start, float seconds) {
  return firstReadingWhere(start, seconds, true);
}

void resetInterval(Screen& s, int slot) {
  TimerState& t = s.timers;
  if (slot >= 0 && static_cast<std::size_t>(slot) < t.timerArmed.size()) t.timerArmed[slot] = 0;
}

}  // namespace screen
