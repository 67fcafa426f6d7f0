// When the float clock first reads a moment: the sleep that waits for it
// must end neither before the program can see the moment nor a step later.
#include "platform/clock_reading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A quarter of the clock's step at a reading: less than any error that
// matters, more than the rounding of the sums.
double quarterStep(float reading) { return (std::nextafter(reading, 1e9f) - reading) / 4.0; }

TEST(ClockReading, WakesAtTheFirstReadingOfTheMoment) {
  struct Case {
    const char* name;
    double now;
    float moment;
  };
  const Case cases[] = {
      {"morning, 0.4 s ahead", 30000.0123, 30000.4123f},
      {"night, where a step is 8 ms", 80000.001, 80000.4f},
      {"just after midnight", 0.05, 0.45f},
      {"a moment one step ahead", 50000.0, std::nextafter(50000.0f, 1e9f)},
  };
  for (const Case& c : cases) {
    const double wait = platform::secondsUntilReading(c.moment, c.now);
    EXPECT_GE(static_cast<float>(c.now + wait + quarterStep(c.moment)), c.moment) << c.name;
    EXPECT_LT(static_cast<float>(c.now + wait - quarterStep(c.moment)), c.moment)
        << c.name << ": too late";
  }
}

TEST(ClockReading, AMomentAlreadyReadWaitsForTheNextStep) {
  for (double now : {30000.0123, 80000.001, 0.05}) {
    const float reading = static_cast<float>(now);
    for (float moment : {reading, std::nextafter(reading, 0.0f), reading - 1.0f}) {
      const double wait = platform::secondsUntilReading(moment, now);
      EXPECT_GT(static_cast<float>(now + wait + quarterStep(reading)), reading)
          << now << " " << moment;
      EXPECT_EQ(static_cast<float>(now + wait - quarterStep(reading)), reading)
          << now << ": past the next step";
    }
  }
}

}  // namespace
