/*
 * Checks how the screen layer turns the state of a simulated machine into mouse coordinates,
 * pointer visibility and key codes. Each test builds a bench, changes the machine or the Screen's
 * mouse fields, calls the screen functions and compares what comes back. The mouse fields serve as
 * both input and output of mouseService, so a position that was set has to be read again to see
 * what the driver made of it.
 */
#include "screen/input.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/keys.h"
#include "screen/screen.h"

namespace {

// The Screen points at the machine beside it, so a copied bench would still use the first one's
// machine. The pointer is set before the first mouse call.
struct InputBench {
  platform::HeadlessPlatform machine;
  screen::Screen s;
  InputBench() {
    s.io = &machine;
    screen::mouseService(s, screen::mouseReset);
    screen::mouseService(s, screen::mouseRangeX);
    screen::mouseService(s, screen::mouseRangeY);
  }
};

TEST(Mouse, XIsCountedInHalfPixelsAndRoundedToEven) {
  InputBench b;
  struct Case {
    int halfX, mouseX;
  };
  // Halves go to the even neighbour: 3 is 1.5 and gives 2, 5 is 2.5 and also gives 2. Thus 639, or
  // 319.5, gives 320, one past the last column.
  for (Case c : {Case{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {639, 320}, {640, 320}}) {
    b.machine.mouseSetPosition(c.halfX, 10);
    screen::mouseService(b.s, screen::mouseRead);
    EXPECT_EQ(b.s.mouse.mouseX, c.mouseX) << "half x " << c.halfX;
  }
}

TEST(Mouse, TheDriverClampsToItsRange) {
  InputBench b;
  b.s.mouse.mouseX = 400;
  b.s.mouse.mouseY = -5;
  screen::mouseService(b.s, screen::mouseSetPosition);
  screen::mouseService(b.s, screen::mouseRead);
  EXPECT_EQ(b.s.mouse.mouseX, 320);
  EXPECT_EQ(b.s.mouse.mouseY, 0);
}

TEST(Mouse, ShowAndHideNest) {
  InputBench b;
  EXPECT_FALSE(b.machine.pointerVisible()) << "hidden after reset";
  screen::showPointer(b.s);
  EXPECT_TRUE(b.machine.pointerVisible());
  // Were this show counted, the single hide below would leave the pointer visible.
  screen::showPointer(b.s);  // a show while visible does nothing
  screen::hidePointer(b.s);
  EXPECT_FALSE(b.machine.pointerVisible());
  screen::hidePointer(b.s);
  screen::showPointer(b.s);
  EXPECT_FALSE(b.machine.pointerVisible()) << "two hides need two shows";
  screen::showPointer(b.s);
  EXPECT_TRUE(b.machine.pointerVisible());
}

TEST(ReadKey, MergesKeysAndButtons) {
  InputBench b;
  EXPECT_EQ(screen::readKey(b.s), 0);
  b.machine.pressKey({'a', 0});
  EXPECT_EQ(screen::readKey(b.s), 'a');
  b.machine.pressKey({0, platform::scanUp});
  EXPECT_EQ(screen::readKey(b.s), -72);
  // A key pressed while a button is held is consumed and lost.
  b.machine.pressKey({13, 0});
  // The held button wins over the waiting Enter, and the 0 after its release proves the key is
  // gone.
  b.machine.setButtons(2);
  EXPECT_EQ(screen::readKey(b.s), 2);
  b.machine.setButtons(0);
  EXPECT_EQ(screen::readKey(b.s), 0);
}

TEST(Keyboard, FlushDropsTypeAheadAndTheBufferHoldsFifteen) {
  InputBench b;
  for (int i = 0; i < 20; ++i) b.machine.pressKey({'0' + i % 10, 0});
  EXPECT_EQ(b.machine.keysWaiting(), 15u);
  screen::flushKeyboard(b.s);
  EXPECT_EQ(screen::readKey(b.s), 0);
  screen::setupKeyboard(b.s);
  EXPECT_EQ(b.machine.keyRepeatDelayMs(), 250);
  EXPECT_EQ(b.machine.keyRepeatPerSecond(), 30);
}

}  // namespace
