// The program's clock is a float of seconds since midnight, so its reading
// moves in steps (about 2 ms in the morning, 8 ms at night): when a backend
// that sleeps must wake for the program to see a moment, it wakes at the step
// that first reads it.
#pragma once

namespace platform {

// Seconds from `now` (unrounded seconds since midnight) until the float
// reading of the clock first reaches `moment`; when it already has, until the
// reading next changes, since a loop still waiting can only see something new
// then. Never negative.
double secondsUntilReading(float moment, double now);

}  // namespace platform
