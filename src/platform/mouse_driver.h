// The PC's mouse driver over a window system's pointer: the show/hide
// counter, the range the position is clamped to, the buttons, and a set
// position that holds until the real pointer moves.
//
// A backend feeds it the real pointer's place in window points and the
// button events; the driver maps the place to its cells (x in half pixels)
// through the backend's Viewport, so that every backend that shows the
// picture in a 4:3 rectangle reports the same cell for the same place.
// Nothing here knows a window system.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "platform/window_geometry.h"

namespace platform {

class MouseDriver {
 public:
  MouseDriver() { reset(); }

  // As after the driver's reset: hidden once (counter -1; one show makes the
  // pointer visible), at the centre (320, 100) until the real pointer moves,
  // ranges 0..639 and 0..199, no buttons down.
  void reset();
  void show() {
    if (level_ < 0) ++level_;
  }
  void hide() { --level_; }
  bool visible() const { return level_ == 0; }
  void setRangeX(int minimum, int maximum);
  void setRangeY(int minimum, int maximum);

  // The real pointer is at this window point.
  void pointerAt(int windowX, int windowY);
  int pointerX() const { return pointerX_; }
  int pointerY() const { return pointerY_; }
  // Buttons by their bits (1 left, 2 right). A press counts at the next read
  // even when the button is up again by then.
  void buttonsDown(int bits) {
    down_ |= bits;
    latched_ |= bits;
  }
  void buttonsUp(int bits) { down_ &= ~bits; }
  // Releases may go to another window now.
  void forgetButtons() { down_ = 0; }
  // The real pointer left a window of this size: unless an event put it
  // outside already, it is taken past the edge it was last seen nearest,
  // so the driver reads that edge's cell until the pointer comes back.
  void pointerLeft(int windowWidth, int windowHeight);

  // The position the driver reports: the set position while it holds, else
  // the cell under the real pointer, clamped to the range either way.
  void position(const Viewport& view, int* halfX, int* y) const;
  // The position and the buttons, which also clears the latched presses.
  MouseReading read(const Viewport& view);
  // Sets the position (clamped to the range); it holds until the real
  // pointer is seen at another window point than (windowX, windowY), where
  // the backend moved the real pointer (realPointerMoved) or where it stays.
  void setPosition(int halfX, int y, int windowX, int windowY, bool realPointerMoved = false);
  // Whether setting (halfX, y), clamped, would change nothing: the driver
  // already reads it, from the real pointer or from a set position the real
  // pointer was moved to. A backend need not move the real pointer then.
  bool alreadyAt(const Viewport& view, int halfX, int y) const;
  // The position, clamped, that setPosition would keep.
  int clampHalfX(int halfX) const;
  int clampY(int y) const;

 private:
  int level_ = -1;
  int minHalfX_ = 0, maxHalfX_ = driverCellsX - 1;
  int minY_ = 0, maxY_ = driverCellsY - 1;
  int pointerX_ = 0, pointerY_ = 0;
  struct Held {
    int windowX, windowY, halfX, y;
    bool realPointerMoved;  // the backend moved the real pointer there
  };
  std::optional<Held> held_;
  int down_ = 0;
  int latched_ = 0;  // presses not yet read
};

}  // namespace platform
