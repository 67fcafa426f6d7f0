/*
 * Turns window pointer events into the position and buttons a program reads. A position the
 * program set is kept in held_ and overrides the real pointer until that pointer is seen at
 * another window point; otherwise the viewport converts the last window point. Either way the
 * result is clamped to the current range.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <limits>

namespace platform {

void MouseDriver::reset() {
  level_ = -1;
  minHalfX_ = 0;
  maxHalfX_ = driverCellsX - 1;
  minY_ = 0;
  maxY_ = driverCellsY - 1;
  down_ = 0;
  latched_ = 0;
  // No real pointer event comes from this point, so the centre holds until
  // the first one.
  constexpr int nowhere = std::numeric_limits<int>::min();
  held_ = Held{nowhere, nowhere, driverCellsX / 2, driverCellsY / 2, false};
}

void MouseDriver::setRangeX(int minimum, int maximum) {
  // Bounds given in reverse are swapped, because std::clamp requires the lower one first.
  minHalfX_ = std::min(minimum, maximum);
  maxHalfX_ = std::max(minimum, maximum);
}

void MouseDriver::setRangeY(int minimum, int maximum) {
  minY_ = std::min(minimum, maximum);
  maxY_ = std::max(minimum, maximum);
}

void MouseDriver::pointerAt(int windowX, int windowY) {
  pointerX_ = windowX;
  pointerY_ = windowY;
  if (held_ && (held_->windowX != windowX || held_->windowY != windowY)) held_.reset();
}

int MouseDriver::clampHalfX(int halfX) const { return std::clamp(halfX, minHalfX_, maxHalfX_); }

int MouseDriver::clampY(int y) const { return std::clamp(y, minY_, maxY_); }

// Held values are clamped again because the range may have changed since they were set; held_
// itself stays as it was.
void MouseDriver::position(const Viewport& view, int* halfX, int* y) const {
  if (held_) {
    *halfX = held_->halfX;
    *y = held_->y;
  } else {
    *halfX = view.halfXAt(pointerX_);
    *y = view.yAt(pointerY_);
  }
  *halfX = clampHalfX(*halfX);
  *y = clampY(*y);
}

MouseReading MouseDriver::read(const Viewport& view) {
  MouseReading reading;
  position(view, &reading.halfX, &reading.y);
  reading.buttons = down_ | latched_;
  // Latched buttons are reported once: with down_ 0 and latched_ 1, this read gives 1 and the next
  // 0.
  latched_ = 0;
  return reading;
}

void MouseDriver::pointerLeft(int windowWidth, int windowHeight) {
  int x = pointerX_;
  int y = pointerY_;
  if (x <= 0) x = -1;
  // A pointer last seen on an edge pixel is placed just outside: in a window 640 wide, x 639
  // becomes 640.
  if (x >= windowWidth - 1) x = windowWidth;
  if (y <= 0) y = -1;
  if (y >= windowHeight - 1) y = windowHeight;
  if (x == pointerX_ && y == pointerY_) return;
  pointerX_ = x;
  pointerY_ = y;
  held_.reset();
}

void MouseDriver::setPosition(int halfX, int y, int windowX, int windowY, bool realPointerMoved) {
  held_ = Held{windowX, windowY, clampHalfX(halfX), clampY(y), realPointerMoved};
  pointerX_ = windowX;
  pointerY_ = windowY;
}

bool MouseDriver::alreadyAt(const Viewport& view, int halfX, int y) const {
  halfX = clampHalfX(halfX);
  y = clampY(y);
  // A held position whose real pointer did not move never counts as already there, even when the
  // coordinates match.
  if (held_) return held_->realPointerMoved && held_->halfX == halfX && held_->y == y;
  return view.halfXAt(pointerX_) == halfX && view.yAt(pointerY_) == y;
}

}  // namespace platform
