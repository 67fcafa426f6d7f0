#include "platform/headless/settle.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using platform::HeadlessPlatform;
using platform::ScriptCommand;
using platform::SettleDetector;

// A machine in graphics with the pointer shown, as the program leaves it
// while it waits for input.
struct Machine {
  Machine() {
    io.mouseReset();
    io.mouseRangeX(0, 639);
    io.mouseRangeY(0, 199);
    io.enterGraphics(surface.data());
    io.mouseShow();
  }
  // One input poll of the program, and what the detector makes of it.
  bool poll() {
    io.mouseRead();
    return settle.poll(io);
  }
  // Polls until settled; how many polls that took (0 when it did not).
  int pollsToSettle(int most = 50) {
    for (int n = 1; n <= most; ++n) {
      if (poll()) return n;
    }
    return 0;
  }

  std::array<std::uint8_t, platform::screenBytes> surface{};
  HeadlessPlatform io;
  SettleDetector settle;
};

// Anything the user would see change between two polls (the pixels, the
// colours, the pointer) starts the count of quiet polls again; so does a
// keystroke the program has not read.
TEST(SettleDetector, EveryChangeTheUserWouldSeeStartsTheQuietCountAgain) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> change;
  };
  const Case cases[] = {
      {"a pixel", [](Machine& m) { m.surface[12345] = 7; }},
      {"a colour of the table", [](Machine& m) { m.io.setColour(200, 1, 2, 3); }},
      {"the pointer moved", [](Machine& m) { m.io.movePointer(100, 50); }},
      {"the pointer hidden", [](Machine& m) { m.io.mouseHide(); }},
      {"graphics left", [](Machine& m) { m.io.leaveGraphics(); }},
  };
  for (const Case& c : cases) {
    Machine m;
    // The first poll sees the screen for the first time; three quiet ones
    // follow.
    ASSERT_EQ(m.pollsToSettle(), 4) << c.name;
    m.settle.restart();
    ASSERT_FALSE(m.poll()) << c.name;
    ASSERT_FALSE(m.poll()) << c.name;
    c.change(m);
    EXPECT_FALSE(m.poll()) << c.name << ": the poll that sees the change";
    EXPECT_EQ(m.pollsToSettle(), 3) << c.name;
  }
}

TEST(SettleDetector, AKeystrokeWaitingHoldsItUntilReadOrUntilItGivesUp) {
  Machine m;
  ASSERT_GT(m.pollsToSettle(), 0);
  m.settle.restart();
  m.io.pressKey({'a', 0});
  EXPECT_EQ(m.pollsToSettle(), 0) << "settled with a keystroke in the buffer";
  m.io.readKeystroke();
  EXPECT_EQ(m.pollsToSettle(), 3);

  // A loop that never reads the keyboard still lets the next command come.
  m.settle.restart();
  m.io.pressKey({'b', 0});
  EXPECT_EQ(m.pollsToSettle(SettleDetector::pollsBeforeGivingUp),
            SettleDetector::pollsBeforeGivingUp);
}

TEST(SettleDetector, CommandsReachTheMachineAndAWaitHoldsForItsTime) {
  Machine m;
  auto command = [](ScriptCommand::Kind kind) {
    ScriptCommand c;
    c.kind = kind;
    return c;
  };
  ScriptCommand move = command(ScriptCommand::Kind::move);
  move.x = 30;
  move.y = 40;
  platform::applyCommand(m.io, move, m.settle);
  EXPECT_EQ(m.io.pointerHalfX(), 60);
  EXPECT_EQ(m.io.pointerY(), 40);

  ScriptCommand press = command(ScriptCommand::Kind::press);
  press.buttons = 2;
  platform::applyCommand(m.io, press, m.settle);
  press.buttons = 1;
  platform::applyCommand(m.io, press, m.settle);
  EXPECT_EQ(m.io.buttons(), 3);
  ScriptCommand release = command(ScriptCommand::Kind::release);
  release.buttons = 2;
  platform::applyCommand(m.io, release, m.settle);
  EXPECT_EQ(m.io.buttons(), 1);

  ScriptCommand key = command(ScriptCommand::Kind::key);
  key.keystroke = {0, 72};
  platform::applyCommand(m.io, key, m.settle);
  ASSERT_EQ(m.io.keysWaiting(), 1u);
  m.io.readKeystroke();
  ASSERT_GT(m.pollsToSettle(), 0);

  // Half a second: not settled before the clock has moved on by it, and
  // settled within three polls after.
  ScriptCommand wait = command(ScriptCommand::Kind::wait);
  wait.seconds = 0.5;
  const std::int64_t start = m.io.clockMs();
  platform::applyCommand(m.io, wait, m.settle);
  const int polls = m.pollsToSettle(1000);
  ASSERT_GT(polls, 0);
  EXPECT_GE(m.io.clockMs() - start, 500);
  EXPECT_LE(m.io.clockMs() - start, 503);
}

}  // namespace
