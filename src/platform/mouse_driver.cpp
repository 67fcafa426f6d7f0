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
  held_ = Held{nowhere, nowhere, driverCellsX / 2, driverCellsY / 2};
}

void MouseDriver::setRangeX(int minimum, int maximum) {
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
  latched_ = 0;
  return reading;
}

void MouseDriver::setPosition(int halfX, int y, int windowX, int windowY) {
  held_ = Held{windowX, windowY, clampHalfX(halfX), clampY(y)};
  pointerX_ = windowX;
  pointerY_ = windowY;
}

}  // namespace platform
