#include "platform/poll_policy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
namespace {

// A backend on a clock of its own: every sleep is noted and ends at its
// time (or, when input was due, at once), and events can be set to come
// during a present, as a window system's round trip reads them.
class FakeBackend final : public PollBackend {
 public:
  double nowMs() override { return ms; }
  double secondsSinceMidnight() override { return 8 * 3600 + ms / 1000; }
  bool takeEvents(bool) override {
    const bool any = eventsWaiting > 0;
    eventsWaiting = 0;
    return any;
  }
  bool canPresent() override { return true; }
  PointerPlace pointer() override { return pointerNow; }
  void present(const PointerPlace&) override {
    ++presents;
    eventsWaiting += eventsDuringPresent;
    eventsDuringPresent = 0;
  }
  bool sleepUntil(std::optional<double> untilMs) override {
    sleeps.push_back(untilMs);
    if (untilMs && *untilMs > ms) ms = *untilMs;
    return false;
  }

  double ms = 1000;
  int eventsWaiting = 0;
  int eventsDuringPresent = 0;
  PointerPlace pointerNow;
  int presents = 0;
  std::vector<std::optional<double>> sleeps;
};

struct Machine {
  FakeBackend backend;
  Keyboard keyboard;
  PollPolicy policy{backend, keyboard};
  std::array<std::uint8_t, screenBytes> surface{};

  // The first picture shown at a poll that found input, then the next
  // slot begins.
  Machine() {
    policy.setSurface(surface.data());
    backend.eventsWaiting = 1;
    policy.poll(PollPolicy::Poll::mouse);
    backend.presents = 0;
    backend.ms += PollPolicy::refreshPeriodMs;
  }
  // Polls the mouse n times.
  void polls(int n) {
    for (int i = 0; i < n; ++i) policy.poll(PollPolicy::Poll::mouse);
  }
};

TEST(PollPolicy, AQuietPollSleepsOnlyAfterOthersFoundNothingAndThenWithoutEndWhenNothingIsDue) {
  Machine m;
  m.polls(PollPolicy::quietPolls - 1);
  EXPECT_TRUE(m.backend.sleeps.empty());
  m.polls(1);
  ASSERT_EQ(m.backend.sleeps.size(), 1u);
  EXPECT_FALSE(m.backend.sleeps[0].has_value()) << "a screen with nothing timed must not wake";
  // An event resets the count.
  m.backend.eventsWaiting = 1;
  m.polls(PollPolicy::quietPolls - 1);
  EXPECT_EQ(m.backend.sleeps.size(), 1u);
}

TEST(PollPolicy, ASleepEndsAtTheFirstThingDue) {
  struct Case {
    const char* what;
    float momentAfterS;  // wakeBy this far ahead; <0 none
    bool keyHeld;        // a key repeats (first repeat 250 ms after it went down)
    bool pictureChangedInSlot;
    double expectedMs;  // from the start of the poll
  };
  const Case cases[] = {
      {"a named moment", 0.4f, false, false, 400},
      {"the key repeat before the moment", 0.4f, true, false, 250},
      {"the moment before the key repeat", 0.1f, true, false, 100},
      {"the next slot for a picture drawn after this slot's present", 0.4f, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.backend.ms = 16675;  // a whole millisecond inside slot 1000, as the key repeat counts
    const double start = m.backend.ms;
    if (c.keyHeld) {
      m.keyboard.keyDown(30, {KeyAction::keystroke, {'a', 0}}, false,
                         static_cast<std::uint64_t>(start));
      m.keyboard.pop();
    }
    if (c.pictureChangedInSlot) {
      m.surface[0] = 1;
      m.polls(1);  // presented in this slot
      m.surface[0] = 2;
    }
    float moment = 0;
    if (c.momentAfterS >= 0) {
      moment = static_cast<float>(m.backend.secondsSinceMidnight() + c.momentAfterS);
      m.policy.wakeBy(moment);
    }
    m.polls(PollPolicy::quietPolls);
    ASSERT_FALSE(m.backend.sleeps.empty());
    ASSERT_TRUE(m.backend.sleeps[0].has_value());
    const double expected =
        c.expectedMs >= 0 ? start + c.expectedMs : 1001 * PollPolicy::refreshPeriodMs;
    const double until = *m.backend.sleeps[0];
    const bool forMoment = c.expectedMs >= 0 && c.expectedMs != 250;
    if (forMoment) {
      // The moment is met at the clock's first float step that reads it.
      EXPECT_NEAR(until, expected, 4);
      m.backend.ms = until;
      EXPECT_GE(static_cast<float>(m.backend.secondsSinceMidnight()), moment);
      m.backend.ms = until - 0.1;
      EXPECT_LT(static_cast<float>(m.backend.secondsSinceMidnight()), moment);
    } else {
      EXPECT_NEAR(until, expected, 0.01);
    }
  }
}

TEST(PollPolicy, EventsReadDuringAPresentAreTakenBeforeTheSleep) {
  Machine m;
  m.polls(PollPolicy::quietPolls - 1);
  // The last quiet poll shows a changed picture; the present's round trip
  // reads an event (a close request) off the connection.
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.surface[5] = 9;
  m.backend.eventsDuringPresent = 1;
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 1);
  EXPECT_TRUE(m.backend.sleeps.empty()) << "slept with an event taken off the connection";
  EXPECT_EQ(m.backend.eventsWaiting, 0);
}

TEST(PollPolicy, APictureIsShownWhenItChangesAtMostOncePerSlotAndAHiddenPointerNeverCounts) {
  Machine m;
  m.surface[0] = 1;
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 1);
  m.surface[0] = 2;
  m.polls(2);
  EXPECT_EQ(m.backend.presents, 1) << "two presents in one slot";
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 2);
  // A hidden pointer that moves changes nothing shown.
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.backend.pointerNow = {false, 10, 10};
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 2);
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.backend.pointerNow = {true, 10, 10};
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 3);
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.policy.coloursChanged();
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 4);
}

}  // namespace
}  // namespace platform
