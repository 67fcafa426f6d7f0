#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {
// The display's refresh in this mode: about 70 a second.
constexpr std::int64_t refreshMs = 14;
constexpr std::int64_t dayMs = 24LL * 3600 * 1000;
}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)), files_(options_.directory), clockMs_(options_.clockStartMs) {}

MouseReading HeadlessPlatform::position() const {
  MouseReading r;
  mouse_.position(Viewport{}, &r.halfX, &r.y);
  r.buttons = buttons_;
  return r;
}

void HeadlessPlatform::enterGraphics(const std::uint8_t* surface) {
  surface_ = surface;
  colours_ = {};
}

void HeadlessPlatform::leaveGraphics() { surface_ = nullptr; }

void HeadlessPlatform::setColour(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  colours_[index] = {static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                     static_cast<std::uint8_t>(blue & 63)};
}

void HeadlessPlatform::waitRefresh() {
  ++refreshWaits_;
  clockMs_ = (clockMs_ / refreshMs + 1) * refreshMs;
}

bool HeadlessPlatform::mouseReset() {
  mouseAnswered_ = options_.mousePresent;
  // The shared driver's reset, as in the window and the page: the pointer
  // at the screen's centre, so that a script that does not move the mouse
  // first gives the same screens in all three.
  mouse_.reset();
  return mouseAnswered_;
}

void HeadlessPlatform::mouseShow() { mouse_.show(); }

void HeadlessPlatform::mouseHide() { mouse_.hide(); }

void HeadlessPlatform::poll() {
  ++inputPolls_;
  ++clockMs_;
  if (firstPollMs_ < 0) firstPollMs_ = clockMs_;
  if (driver_) driver_->beforeInput(*this);
}

MouseReading HeadlessPlatform::mouseRead() {
  poll();
  return position();
}

void HeadlessPlatform::mouseSetPosition(int halfX, int y) { mouse_.setPosition(halfX, y, 0, 0); }

// A new range moves the pointer into it for good: a later, wider range
// leaves it where the narrower one put it.
void HeadlessPlatform::mouseRangeX(int minimum, int maximum) {
  mouse_.setRangeX(minimum, maximum);
  const MouseReading r = position();
  mouseSetPosition(r.halfX, r.y);
}

void HeadlessPlatform::mouseRangeY(int minimum, int maximum) {
  mouse_.setRangeY(minimum, maximum);
  const MouseReading r = position();
  mouseSetPosition(r.halfX, r.y);
}

void HeadlessPlatform::movePointer(int x, int y) {
  // Twice the x of a point far off the screen (a script may name any) would
  // overflow an int; the driver clamps it to its range all the same.
  constexpr std::int64_t least = std::numeric_limits<int>::min();
  constexpr std::int64_t most = std::numeric_limits<int>::max();
  mouseSetPosition(static_cast<int>(std::clamp(2 * std::int64_t{x}, least, most)), y);
}

std::optional<Keystroke> HeadlessPlatform::readKeystroke() {
  poll();
  return keys_.pop();
}

bool HeadlessPlatform::pressKey(Keystroke key) { return keys_.push(key); }

void HeadlessPlatform::flushKeyboard() { keys_.clear(); }

void HeadlessPlatform::setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) {
  repeatDelayMs_ = delayMilliseconds;
  repeatPerSecond_ = repeatsPerSecond;
}

float HeadlessPlatform::clock() {
  ++clockMs_;
  return static_cast<float>(static_cast<double>(clockMs_ % dayMs) / 1000.0);
}

bool HeadlessPlatform::takeCloseRequest() {
  bool was = closeRequested_;
  closeRequested_ = false;
  return was;
}

}  // namespace platform
