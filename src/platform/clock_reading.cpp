#include "platform/clock_reading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// The smallest unrounded time whose nearest float is at least `value`:
// halfway between value and the float below it.
double firstTimeReading(float value) {
  const float below = std::nextafter(value, -std::numeric_limits<float>::infinity());
  return (static_cast<double>(below) + static_cast<double>(value)) / 2;
}

}  // namespace

double secondsUntilReading(float moment, double now) {
  const float reading = static_cast<float>(now);
  const float target =
      reading >= moment ? std::nextafter(reading, std::numeric_limits<float>::infinity()) : moment;
  return std::max(0.0, firstTimeReading(target) - now);
}

}  // namespace platform
