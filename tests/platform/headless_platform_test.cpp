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

// A range moves the pointer into it for good, as the program's screens
// expect when they narrow the range and widen it again; a reset is the
// driver's, as in the window: hidden once, at the centre, the full ranges.
TEST(HeadlessPointer, ARangeMovesThePointerForGoodAndAResetPutsItAtTheCentre) {
  struct Case {
    const char* name;
    bool narrowX, narrowY, widen, reset;
    int halfX, y;
  };
  const Case cases[] = {
      {"x narrowed and widened again", true, false, true, false, 100, 150},
      {"y narrowed and widened again", false, true, true, false, 400, 20},
      {"a reset after both", true, true, true, true, 320, 100},
      {"a reset with both ranges narrow", true, true, false, true, 320, 100},
  };
  for (const Case& c : cases) {
    HeadlessPlatform machine;
    machine.mouseReset();
    machine.mouseShow();
    machine.mouseHide();
    machine.mouseHide();
    machine.movePointer(200, 150);
    if (c.narrowX) machine.mouseRangeX(0, 100);
    if (c.narrowY) machine.mouseRangeY(0, 20);
    if (c.widen) {
      machine.mouseRangeX(0, 639);
      machine.mouseRangeY(0, 199);
    }
    if (c.reset) machine.mouseReset();
    EXPECT_EQ(machine.pointerHalfX(), c.halfX) << c.name;
    EXPECT_EQ(machine.pointerY(), c.y) << c.name;
    // Hidden twice, or once again after the reset.
    const int shows = c.reset ? 1 : 2;
    for (int i = 0; i < shows; ++i) {
      EXPECT_FALSE(machine.pointerVisible()) << c.name;
      machine.mouseShow();
    }
    EXPECT_TRUE(machine.pointerVisible()) << c.name;
  }
}

}  // namespace
