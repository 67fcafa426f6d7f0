#include "platform/poll_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/pointer_arrow.h"

namespace platform {
namespace {

// A backend on a clock of its own: every sleep is noted and ends at its
// time (or, when input was due, at once, or at the input set to come at a
// moment), and events can be set to come during a present, as a window
// system's round trip reads them.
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
    presentedAtMs.push_back(ms);
    eventsWaiting += eventsDuringPresent;
    eventsDuringPresent = 0;
  }
  bool sleepUntil(std::optional<double> untilMs) override {
    sleeps.push_back(untilMs);
    if (inputAtMs && (!untilMs || *untilMs > *inputAtMs)) {
      ms = std::max(ms, *inputAtMs);
      inputAtMs.reset();
      ++eventsWaiting;
      if (input) input();
      return true;
    }
    if (eventDuringSleep) {
      eventDuringSleep = false;
      ++eventsWaiting;
      return true;
    }
    if (untilMs && *untilMs > ms) ms = *untilMs - sleepEndsEarlyMs;
    sleepEndsEarlyMs = 0;
    return false;
  }

  double ms = 1000;
  int eventsWaiting = 0;
  int eventsDuringPresent = 0;
  bool eventDuringSleep = false;    // the next sleep ends with an event
  double sleepEndsEarlyMs = 0;      // the next sleep ends this much early (a signal)
  std::optional<double> inputAtMs;  // a sleep over this moment ends there with input
  std::function<void()> input;      // what that input does to the driver state
  PointerPlace pointerNow;
  int presents = 0;
  std::vector<double> presentedAtMs;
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
  // Polls the mouse (or another kind) n times.
  void polls(int n, PollPolicy::Poll kind = PollPolicy::Poll::mouse) {
    for (int i = 0; i < n; ++i) policy.poll(kind);
  }
  // A key goes down now and is read; it repeats 250 ms later.
  void holdKey() {
    keyboard.keyDown(30, {KeyAction::keystroke, {'a', 0}}, false,
                     static_cast<std::uint64_t>(backend.ms));
    keyboard.pop();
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

// Which polls sleep: a mouse poll after the others found nothing, an idle
// one at once; never a refresh wait, nor a keyboard poll while keys wait,
// and a key repeat that fell due is something new.
TEST(PollPolicy, OnlyPollsThatFoundNothingNewSleep) {
  enum class Before { nothing, keyWaiting, repeatDue };
  struct Case {
    const char* what;
    PollPolicy::Poll kind;
    Before before;
    int polls;
    std::size_t sleeps;
  };
  constexpr int q = PollPolicy::quietPolls;
  const Case cases[] = {
      {"quiet mouse polls", PollPolicy::Poll::mouse, Before::nothing, q, 1},
      {"an idle poll", PollPolicy::Poll::idle, Before::nothing, 1, 1},
      {"refresh waits", PollPolicy::Poll::refresh, Before::nothing, 3 * q, 0},
      {"keyboard polls with a key waiting", PollPolicy::Poll::keyboard, Before::keyWaiting, 3 * q,
       0},
      {"mouse polls, the first adding a key repeat", PollPolicy::Poll::mouse, Before::repeatDue, q,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    if (c.before == Before::keyWaiting) {
      m.keyboard.keyDown(30, {KeyAction::keystroke, {'a', 0}}, false,
                         static_cast<std::uint64_t>(m.backend.ms));
    }
    if (c.before == Before::repeatDue) {
      m.holdKey();
      m.backend.ms += 260;
    }
    m.polls(c.polls, c.kind);
    EXPECT_EQ(m.backend.sleeps.size(), c.sleeps);
  }
}

TEST(PollPolicy, ASleepEndsAtTheFirstThingDue) {
  // What changed after this slot's present.
  enum class Changed { nothing, picture, pointer };
  struct Case {
    const char* what;
    float momentAfterS;  // wakeBy this far ahead; <0 none
    float laterMomentS;  // then wakeBy this far ahead as well; <0 none
    bool keyHeld;        // a key repeats (first repeat 250 ms after it went down)
    Changed changedInSlot;
    double expectedMs;  // from the start of the poll; <0 the next slot
  };
  const Case cases[] = {
      {"a named moment", 0.4f, -1, false, Changed::nothing, 400},
      {"the earlier of two moments named", 0.1f, 0.4f, false, Changed::nothing, 100},
      {"the key repeat before the moment", 0.4f, -1, true, Changed::nothing, 250},
      {"the moment before the key repeat", 0.1f, -1, true, Changed::nothing, 100},
      {"the next slot for a picture drawn after this slot's present", 0.4f, -1, false,
       Changed::picture, -1},
      {"the next slot for a pointer moved after this slot's present", 0.4f, -1, false,
       Changed::pointer, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.backend.ms = 16675;  // a whole millisecond inside slot 1000, as the key repeat counts
    const double start = m.backend.ms;
    if (c.keyHeld) m.holdKey();
    if (c.changedInSlot != Changed::nothing) {
      m.surface[0] = 1;
      m.polls(1);  // presented in this slot
      if (c.changedInSlot == Changed::picture) m.surface[0] = 2;
      if (c.changedInSlot == Changed::pointer) m.backend.pointerNow = {true, 5, 5};
    }
    float moment = 0;
    if (c.momentAfterS >= 0) {
      moment = static_cast<float>(m.backend.secondsSinceMidnight() + c.momentAfterS);
      m.policy.wakeBy(moment);
    }
    if (c.laterMomentS >= 0) {
      m.policy.wakeBy(static_cast<float>(m.backend.secondsSinceMidnight() + c.laterMomentS));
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

// A moment stays named until a sleep reaches it: a sleep that a signal ends
// early sleeps again until the moment. Once it is reached the program's loop
// gets its polls to act before the next sleep, which then has no end.
TEST(PollPolicy, AMomentHoldsUntilASleepReachesItAndTheLoopActsBeforeTheNextSleep) {
  Machine m;
  const double start = m.backend.ms;
  m.policy.wakeBy(static_cast<float>(m.backend.secondsSinceMidnight() + 0.4));
  m.backend.sleepEndsEarlyMs = 150;
  m.polls(PollPolicy::quietPolls);
  ASSERT_EQ(m.backend.sleeps.size(), 1u);
  m.polls(1);
  ASSERT_EQ(m.backend.sleeps.size(), 2u) << "the early end counted as the moment";
  ASSERT_TRUE(m.backend.sleeps[1].has_value()) << "the moment was forgotten";
  EXPECT_NEAR(*m.backend.sleeps[1], start + 400, 4);
  m.polls(PollPolicy::quietPolls - 1);
  EXPECT_EQ(m.backend.sleeps.size(), 2u) << "slept before the loop saw the moment";
  m.polls(1);
  ASSERT_EQ(m.backend.sleeps.size(), 3u);
  EXPECT_FALSE(m.backend.sleeps[2].has_value());
}

// The events that end a sleep are in the driver state when the poll
// returns, and the polls after it count afresh.
TEST(PollPolicy, TheEventsThatEndASleepAreTakenAtOnce) {
  Machine m;
  m.backend.eventDuringSleep = true;
  m.polls(PollPolicy::quietPolls);
  ASSERT_EQ(m.backend.sleeps.size(), 1u);
  EXPECT_EQ(m.backend.eventsWaiting, 0) << "the event that ended the sleep was left waiting";
  m.polls(PollPolicy::quietPolls - 1);
  EXPECT_EQ(m.backend.sleeps.size(), 1u);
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
  // The picture counts as new: the polls after it take the event before
  // any of them sleeps.
  m.polls(PollPolicy::quietPolls - 1);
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
  // The same picture again: an exposed window, or a new surface whose bytes
  // are the ones shown.
  m.backend.ms += PollPolicy::refreshPeriodMs;
  m.policy.redrawAll();
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 5) << "redrawAll";
  m.backend.ms += PollPolicy::refreshPeriodMs;
  std::array<std::uint8_t, screenBytes> copy = m.surface;
  m.policy.setSurface(copy.data());
  m.polls(1);
  EXPECT_EQ(m.backend.presents, 6) << "a new surface";
  // The constructor's first picture, then these.
  EXPECT_EQ(m.policy.presents(), 7);
}

// A picture drawn after this slot's comparison, in a slot with nothing
// shown yet, is shown by the poll that would sleep, which then does not.
TEST(PollPolicy, APictureDrawnAfterTheSlotsComparisonIsShownBeforeSleeping) {
  Machine m;
  m.polls(1);  // compared: nothing changed
  m.surface[7] = 3;
  m.polls(PollPolicy::quietPolls - 1);
  EXPECT_EQ(m.backend.presents, 1);
  EXPECT_TRUE(m.backend.sleeps.empty());
}

// What a present must draw again: the pixels changed since the last one
// (their bounding rectangle), the arrow where it was and where it is, and
// everything after a change of colours or a redraw asked for.
TEST(PollPolicy, ThePartToDrawAgainHoldsTheChangedPixelsAndBothArrows) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // x, y changed after the present
    PointerPlace pointer;                     // where it is now; it was visible at (40, 60)
    bool colours;
    SurfaceArea want;
  };
  const PointerPlace was{true, 40, 60};
  const int w = arrowWidth - 1, h = arrowHeight - 1;
  const SurfaceArea all{0, 0, screenWidth - 1, screenHeight - 1};
  for (const Case& c : std::vector<Case>{
           {"nothing", {}, was, false, SurfaceArea{}},
           {"one pixel", {{17, 33}}, was, false, {17, 33, 17, 33}},
           {"a pixel at each corner", {{0, 0}, {319, 199}}, was, false, all},
           {"two pixels", {{300, 10}, {3, 150}}, was, false, {3, 10, 300, 150}},
           {"the arrow moved", {}, {true, 100, 20}, false, {40, 20, 100 + w, 60 + h}},
           {"the arrow hidden", {}, {false, 100, 20}, false, {40, 60, 40 + w, 60 + h}},
           {"the arrow at the edge", {{5, 5}}, {true, 316, 195}, false, {5, 5, 319, 199}},
           {"the colours", {}, was, true, all},
       }) {
    Machine m;
    m.backend.pointerNow = was;
    m.backend.ms += PollPolicy::refreshPeriodMs;
    m.polls(1);
    ASSERT_EQ(m.policy.shownPointer(), was);
    for (auto [x, y] : c.pixels) ++m.surface[static_cast<std::size_t>(y * screenWidth + x)];
    if (c.colours) m.policy.coloursChanged();
    const SurfaceArea got = m.policy.changedSincePresent(c.pointer);
    EXPECT_EQ(got.empty(), c.want.empty()) << c.what;
    if (got.empty() || c.want.empty()) continue;
    EXPECT_EQ(got.left, c.want.left) << c.what;
    EXPECT_EQ(got.top, c.want.top) << c.what;
    EXPECT_EQ(got.right, c.want.right) << c.what;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.what;
  }
}

// The sheet's loop and its main menu as the program runs them: each pass
// of the sheet reads a key and then the mouse, blinks the cell box every
// 400 ms and names the next blink after those polls; the menu polls the
// same way but names nothing, so a blink falls due while it is open and
// its sleep forgets it. Esc opens the menu and Esc 500 ms later closes it.
// The next Esc on the sheet, 500 ms after that, is shown at once: the blink
// that fell due in the menu was drawn and shown when the sheet came back,
// not with the key, where it took the key's refresh slot.
TEST(PollPolicy, AKeyOnTheSheetAfterAMenuIsShownAtOnce) {
  struct Case {
    const char* what;
    bool pointerShown;       // the menu moves it to its item and back home
    int mouseReadsAfterKey;  // the menu's mouse polls after the key that closes it
  };
  // The closed menu is shown by the sheet's key poll (the pointer moved
  // back) or by the quiet poll that would sleep (the pointer hidden).
  const Case cases[] = {
      {"the pointer moved back, the mouse read once more", true, 1},
      {"the pointer hidden, the mouse read twice more", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.backend.ms += 5;  // inside a refresh slot
    const PointerPlace home{c.pointerShown, 100, 100};
    m.backend.pointerNow = home;
    auto clock = [&] { return static_cast<float>(m.backend.secondsSinceMidnight()); };
    float lastBlink = clock();
    auto escAt = [&](double ms) {
      m.backend.inputAtMs = ms;
      m.backend.input = [&] {
        m.keyboard.keyDown(1, {KeyAction::keystroke, {27, 1}}, false,
                           static_cast<std::uint64_t>(m.backend.ms));
        m.keyboard.keyUp(1);
      };
    };
    auto sheetPass = [&] {
      m.policy.poll(PollPolicy::Poll::keyboard);
      const bool key = m.keyboard.pop().has_value();
      m.policy.poll(PollPolicy::Poll::mouse);
      if (clock() - lastBlink >= 0.4f) {
        lastBlink = clock();
        m.surface[0] ^= 1;
      }
      m.policy.wakeBy(lastBlink + 0.4f);
      return key;
    };
    // The menu: its key read, then the mouse read until no button is down.
    auto openMenu = [&] {
      m.surface[1000] = 1;
      m.backend.pointerNow = {c.pointerShown, 60, 30};
    };
    auto menuUntilKey = [&] {
      for (int pass = 0; pass < 1000; ++pass) {
        m.policy.poll(PollPolicy::Poll::keyboard);
        const bool key = m.keyboard.pop().has_value();
        m.policy.poll(PollPolicy::Poll::mouse);
        if (key) {
          m.polls(c.mouseReadsAfterKey);
          return true;
        }
      }
      return false;
    };

    m.policy.wakeBy(lastBlink + 0.4f);
    openMenu();
    escAt(m.backend.ms + 500);
    ASSERT_TRUE(menuUntilKey());
    m.surface[1000] = 0;  // closed
    m.backend.pointerNow = home;
    const double keyMs = m.backend.ms + 500;
    escAt(keyMs);
    bool read = false;
    for (int pass = 0; pass < 1000 && !read; ++pass) read = sheetPass();
    ASSERT_TRUE(read);
    ASSERT_EQ(m.backend.ms, keyMs);

    const int before = m.backend.presents;
    openMenu();
    m.polls(PollPolicy::quietPolls);
    ASSERT_EQ(m.backend.presents, before + 1) << "the menu waited for the next refresh slot";
    EXPECT_EQ(m.backend.presentedAtMs.back(), keyMs);
  }
}

}  // namespace
}  // namespace platform
