#include "screen/timers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/forwarding_platform.h"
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

TEST(IntervalTimers, AResetSlotArmsAfreshAtItsNextCallAndNamesNoMoment) {
  // The moments named while only resets happen.
  class Named final : public platform::ForwardingPlatform {
   public:
    using ForwardingPlatform::ForwardingPlatform;
    void wakeBy(float) override { ++count; }
    int count = 0;
  };
  TimerBench t;
  Named named(t.machine);
  t.s.io = &named;
  screen::intervalElapsed(t.s, 1, 0.15f);
  t.pass(100);
  named.count = 0;
  for (int i = 0; i < 50; ++i) screen::resetInterval(t.s, 1);
  EXPECT_EQ(named.count, 0);
  EXPECT_EQ(t.s.timers.timerArmed[1], 0);
  // Asked again 60 ms later, past the old period's end: armed from now.
  t.pass(60);
  EXPECT_EQ(screen::intervalElapsed(t.s, 1, 0.15f), 0);
  t.pass(100);
  EXPECT_EQ(screen::intervalElapsed(t.s, 1, 0.15f), 0);
  t.pass(50);
  EXPECT_EQ(screen::intervalElapsed(t.s, 1, 0.15f), 1);
  // A slot never created is left alone.
  screen::resetInterval(t.s, 9);
  screen::resetInterval(t.s, -1);
  EXPECT_EQ(t.s.timers.timerArmed.size(), 6u);
}

TEST(IntervalTimers, PassingMidnightFiresAnArmedSlotAtItsNextCall) {
  TimerBench t(24LL * 3600 * 1000 - 50);
  screen::intervalElapsed(t.s, 0, 10.0f);
  t.pass(100);  // the clock is back near 0
  EXPECT_EQ(screen::intervalElapsed(t.s, 0, 10.0f), 1);
}

// A machine that sleeps in its polls as long as the platform lets it: once
// four polls in a row found nothing, a poll lets the clock jump to the
// earliest moment named since the last sleep, or on by a tenth of a second
// when none was named. A loop that waits for a timer without naming its
// moment sees it late.
class SleepingMachine final : public platform::ForwardingPlatform {
 public:
  explicit SleepingMachine(platform::Platform& inner) : ForwardingPlatform(inner) {}
  float clock() override { return static_cast<float>(now_); }
  void wakeBy(float moment) override {
    if (!named_ || moment < *named_) named_ = moment;
  }
  platform::MouseReading mouseRead() override {
    poll();
    return ForwardingPlatform::mouseRead();
  }

 private:
  void poll() {
    if (++quietPolls_ < 4) return;
    if (named_ && *named_ <= now_ + 0.1 + 1e-6) {
      // A moment the clock reads already: the loop sees news only at the
      // clock's next step.
      const float reading = static_cast<float>(now_);
      now_ = *named_ > reading ? *named_ : std::nextafter(reading, 1e9f);
      quietPolls_ = 0;  // something is due: the loop runs before the next sleep
    } else {
      now_ += 0.1;
    }
    named_.reset();
  }
  double now_ = 8 * 3600.0;
  std::optional<float> named_;
  int quietPolls_ = 0;
};

TEST(IntervalTimers, NameTheirMomentSoAMachineThatSleepsFiresThemOnTime) {
  struct Case {
    float period;
  };
  for (Case c : {Case{0.15f}, Case{0.25f}, Case{0.5f}, Case{1.0f / 18.2f}}) {
    TimerBench t;
    SleepingMachine machine(t.machine);
    t.s.io = &machine;
    std::vector<double> firedAt;
    while (firedAt.size() < 6) {
      if (screen::intervalElapsed(t.s, 3, c.period)) firedAt.push_back(machine.clock());
      machine.mouseRead();
    }
    for (std::size_t i = 1; i < firedAt.size(); ++i) {
      EXPECT_NEAR(firedAt[i] - firedAt[i - 1], c.period, 0.005)
          << "period " << c.period << ", interval " << i;
    }
  }
}

// The moment a loop names for its wake is the first reading at which it
// finds the time up: not a float step before it (a wake that finds nothing
// and sleeps again), nor after it (a late blink).
TEST(IntervalTimers, TheFirstReadingAfterOrPastIsTheFirstTheComparisonFindsDue) {
  struct Case {
    float start;
    float seconds;
  };
  // Starts in the morning (steps of 2 ms to 4 ms), at night (8 ms), and the
  // sheet's blink at 21:00, where start + 0.4 rounds to a reading 398.4 ms on.
  for (Case c :
       {Case{1.5f, 0.4f}, Case{8 * 3600.0f, 0.4f}, Case{8 * 3600.0f, 1.0f / 18.2f},
        Case{21 * 3600.0f, 0.4f}, Case{21 * 3600.0f + 0.3f, 0.15f}, Case{86399.0f, 0.5f}}) {
    const float due = screen::firstReadingAfter(c.start, c.seconds);
    const float before = std::nextafter(due, 0.0f);
    EXPECT_GE(std::fabs(due - c.start), c.seconds) << c.start << " + " << c.seconds;
    EXPECT_LT(std::fabs(before - c.start), c.seconds) << c.start << " + " << c.seconds;
    // The loops that wait for more than the time (fabs(...) > seconds).
    const float past = screen::firstReadingPast(c.start, c.seconds);
    const float beforePast = std::nextafter(past, 0.0f);
    EXPECT_GT(std::fabs(past - c.start), c.seconds) << c.start << " + " << c.seconds << ", past";
    EXPECT_LE(std::fabs(beforePast - c.start), c.seconds)
        << c.start << " + " << c.seconds << ", past";
  }
  const float night = 21 * 3600.0f;
  EXPECT_LT(night + 0.4f - night, 0.4f) << "the case the function is for no longer arises";
}

}  // namespace
