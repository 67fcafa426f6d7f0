#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::HeadlessPlatform;

// A script may move the pointer to any point, however far off the screen;
// the driver puts it on the nearest edge of its range.
TEST(HeadlessPointer, APointFarOffTheScreenLandsOnTheEdgeOfTheRange) {
  constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    int x, y;
    int halfX, expectedY;
  };
  const Case cases[] = {
      {"on the screen", 100, 50, 200, 50},
      {"just right of it", 321, 200, 640, 199},
      {"twice x beyond int", 1317027888, 9999, 640, 199},
      {"the largest int", most, most, 640, 199},
      {"the least int", least, least, 0, 0},
  };
  for (const Case& c : cases) {
    HeadlessPlatform machine;
    machine.mouseReset();
    machine.mouseRangeX(0, 640);
    machine.mouseRangeY(0, 199);
    machine.movePointer(c.x, c.y);
    EXPECT_EQ(machine.pointerHalfX(), c.halfX) << c.name;
    EXPECT_EQ(machine.pointerY(), c.expectedY) << c.name;
  }
}

}  // namespace
