// The mouse driver over a window system's pointer: counter, range, latched
// presses, and a set position that holds until the real pointer moves.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// 640 x 480 window points at (100, 50): one point per half pixel across,
// 2.4 points per pixel down.
constexpr Viewport view{100, 50, 640, 480};

TEST(MouseDriver, StartsHiddenAtTheCentreUntilThePointerMoves) {
  MouseDriver m;
  m.pointerAt(100, 50);
  m.reset();
  EXPECT_FALSE(m.visible());
  MouseReading r = m.read(view);
  EXPECT_EQ(r.halfX, 320);
  EXPECT_EQ(r.y, 100);
  m.pointerAt(100 + 41, 50 + 25);
  r = m.read(view);
  EXPECT_EQ(r.halfX, 41);
  EXPECT_EQ(r.y, 10);  // floor(25 * 200 / 480)
  m.show();
  EXPECT_TRUE(m.visible());
  m.show();  // the counter stops at 0
  m.hide();
  EXPECT_FALSE(m.visible());
  m.hide();
  m.show();
  EXPECT_FALSE(m.visible()) << "two hides need two shows";
  m.show();
  EXPECT_TRUE(m.visible());
}

TEST(MouseDriver, ClampsToItsRangeWhereverThePointerIs) {
  struct Case {
    int windowX, windowY;
    int halfX, y;
  };
  MouseDriver m;
  m.setRangeX(600, 40);  // either order
  m.setRangeY(20, 150);
  const Case cases[] = {
      {0, 0, 40, 20},  // left of and above the picture
      {100 + 300, 50 + 240, 300, 100},
      {2000, 2000, 600, 150},  // beyond the window
      {100 + 639, 50 + 479, 600, 150},
  };
  for (const Case& c : cases) {
    m.pointerAt(c.windowX, c.windowY);
    MouseReading r = m.read(view);
    EXPECT_EQ(r.halfX, c.halfX) << c.windowX << "," << c.windowY;
    EXPECT_EQ(r.y, c.y) << c.windowX << "," << c.windowY;
  }
}

TEST(MouseDriver, APressCountsAtTheNextReadEvenWhenReleased) {
  MouseDriver m;
  m.buttonsDown(1);
  m.buttonsUp(1);
  EXPECT_EQ(m.read(view).buttons, 1);
  EXPECT_EQ(m.read(view).buttons, 0);
  m.buttonsDown(2);
  EXPECT_EQ(m.read(view).buttons, 2);
  EXPECT_EQ(m.read(view).buttons, 2) << "still held";
  m.forgetButtons();
  EXPECT_EQ(m.read(view).buttons, 0);
}

TEST(MouseDriver, ASetPositionHoldsUntilThePointerLeavesItsPoint) {
  MouseDriver m;
  m.setRangeX(0, 639);
  m.setRangeY(0, 199);
  m.pointerAt(400, 300);
  m.setPosition(700, -5, 400, 300);  // clamped
  MouseReading r = m.read(view);
  EXPECT_EQ(r.halfX, 639);
  EXPECT_EQ(r.y, 0);
  m.pointerAt(400, 300);  // a button event at the same point
  EXPECT_EQ(m.read(view).halfX, 639);
  m.pointerAt(401, 300);
  r = m.read(view);
  EXPECT_EQ(r.halfX, 301);
  EXPECT_EQ(r.y, view.yAt(300));
}

// A backend asks before it moves the real pointer: only a position the real
// pointer already reads, or one it was moved to and still holds, needs no move.
TEST(MouseDriver, KnowsWhenASetPositionWouldChangeNothing) {
  MouseDriver m;
  m.pointerAt(100 + 41, 50 + 25);  // reads (41, 10)
  EXPECT_TRUE(m.alreadyAt(view, 41, 10));
  EXPECT_FALSE(m.alreadyAt(view, 42, 10));
  m.setRangeX(0, 40);
  EXPECT_FALSE(m.alreadyAt(view, 45, 10)) << "set at 40, clamped; the real pointer is at 41";

  m.setPosition(200, 100, 300, 290, false);  // the real pointer could not follow
  EXPECT_FALSE(m.alreadyAt(view, 200, 100)) << "it must be tried again";
  m.setRangeX(0, 639);
  m.setPosition(200, 100, 300, 290, true);
  EXPECT_TRUE(m.alreadyAt(view, 200, 100));
  EXPECT_FALSE(m.alreadyAt(view, 202, 100));
}

// A pointer that leaves the window reads the cell beyond the edge it left
// by, and a set position no longer holds.
TEST(MouseDriver, APointerLeavingTheWindowReadsBeyondItsEdge) {
  struct Case {
    int lastX, lastY;  // where the pointer was last seen
    int halfX, y;      // what the driver reads after it left (range 0..640, 0..200)
  };
  const Case cases[] = {
      {839, 200, 640, view.yAt(200)},  // off the right edge of an 840 wide window
      {0, 200, 0, view.yAt(200)},      // off the left: window x -1, left of the picture
      {300, 529, 200, 200},            // off the bottom of a 530 high window
      {300, 0, 200, 0},
  };
  for (const Case& c : cases) {
    MouseDriver m;
    m.setRangeX(0, 640);
    m.setRangeY(0, 200);
    m.pointerAt(c.lastX, c.lastY);
    m.setPosition(10, 10, c.lastX, c.lastY, true);
    m.pointerLeft(840, 530);
    MouseReading r = m.read(view);
    EXPECT_EQ(r.halfX, c.halfX) << c.lastX << "," << c.lastY;
    EXPECT_EQ(r.y, c.y) << c.lastX << "," << c.lastY;
  }
}

}  // namespace
}  // namespace platform
