#include "screen/timers.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "screen/screen.h"

namespace {

// A Screen on the headless machine; every clock reading moves on 1 ms.
struct TimerBench {
  platform::HeadlessPlatform machine;
  screen::Screen s;
  explicit TimerBench(std::int64_t startMs = 8 * 3600 * 1000)
      : machine(platform::HeadlessOptions{
            .directory = ".", .commandTail = "", .mousePresent = true, .clockStartMs = startMs}) {
    s.io = &machine;
    screen::intervalElapsed(s, 5, -1.0f);
  }
  // Lets time pass without reading the clock.
  void pass(int ms) {
    for (int i = 0; i < ms; ++i) machine.mouseRead();
  }
};

TEST(IntervalTimers, TheFirstCallArmsAndAnswersZero) {
  TimerBench t;
  EXPECT_EQ(screen::intervalElapsed(t.s, 0, 0.5f), 0);
  EXPECT_EQ(t.s.timers.timerArmed[0], 1);
}

TEST(IntervalTimers, FiresOncePerPeriodPlusOnePass) {
  TimerBench t;
  std::vector<std::int64_t> firedAt;
  for (int step = 0; step < 30; ++step) {
    if (screen::intervalElapsed(t.s, 1, 0.5f)) firedAt.push_back(t.machine.clockMs());
    t.pass(99);  // a call every 0.1 s
  }
  ASSERT_GE(firedAt.size(), 4u);
  for (std::size_t i = 1; i < firedAt.size(); ++i) {
    EXPECT_NEAR(firedAt[i] - firedAt[i - 1], 600, 2) << "interval " << i;
  }
}

TEST(IntervalTimers, AnotherPeriodRestartsTheSlot) {
  TimerBench t;
  screen::intervalElapsed(t.s, 2, 0.25f);
  t.pass(300);
  EXPECT_EQ(screen::intervalElapsed(t.s, 2, 0.3f), 0);
  t.pass(100);
  EXPECT_EQ(screen::intervalElapsed(t.s, 2, 0.3f), 0);
  t.pass(250);
  EXPECT_EQ(screen::intervalElapsed(t.s, 2, 0.3f), 1);
  // Slots are independent, and one never created answers 0.
  EXPECT_EQ(screen::intervalElapsed(t.s, 9, 0.1f), 0);
}

TEST(IntervalTimers, PassingMidnightFiresAnArmedSlotAtItsNextCall) {
  TimerBench t(24LL * 3600 * 1000 - 50);
  screen::intervalElapsed(t.s, 0, 10.0f);
  t.pass(100);  // the clock is back near 0
  EXPECT_EQ(screen::intervalElapsed(t.s, 0, 10.0f), 1);
}

}  // namespace
