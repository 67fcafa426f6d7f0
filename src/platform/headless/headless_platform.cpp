#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace platform {
namespace {
// The display's refresh in this mode: about 70 a second.
constexpr std::int64_t refreshMs = 14;
constexpr std::int64_t dayMs = 24LL * 3600 * 1000;
}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)), files_(options_.directory), clockMs_(options_.clockStartMs) {}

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
  // As the window's and the page's driver: hidden once, at the screen's
  // centre, over the whole screen.
  pointerCounter_ = -1;
  minHalfX_ = 0;
  maxHalfX_ = 639;
  minY_ = 0;
  maxY_ = 199;
  halfX_ = 320;
  y_ = 100;
  return mouseAnswered_;
}

void HeadlessPlatform::mouseShow() { pointerCounter_ = std::min(pointerCounter_ + 1, 0); }

void HeadlessPlatform::mouseHide() { --pointerCounter_; }

void HeadlessPlatform::poll() {
  ++inputPolls_;
  ++clockMs_;
  if (firstPollMs_ < 0) firstPollMs_ = clockMs_;
  if (driver_) driver_->beforeInput(*this);
}

MouseReading HeadlessPlatform::mouseRead() {
  poll();
  return {halfX_, y_, buttons_};
}

void HeadlessPlatform::mouseSetPosition(int halfX, int y) {
  halfX_ = std::clamp(halfX, minHalfX_, maxHalfX_);
  y_ = std::clamp(y, minY_, maxY_);
}

void HeadlessPlatform::mouseRangeX(int minimum, int maximum) {
  minHalfX_ = std::min(minimum, maximum);
  maxHalfX_ = std::max(minimum, maximum);
  mouseSetPosition(halfX_, y_);
}

void HeadlessPlatform::mouseRangeY(int minimum, int maximum) {
  minY_ = std::min(minimum, maximum);
  maxY_ = std::max(minimum, maximum);
  mouseSetPosition(halfX_, y_);
}

void HeadlessPlatform::movePointer(int x, int y) {
  // A point far off the screen (a script may name any) would overflow twice
  // its x; the driver clamps it to its range all the same.
  mouseSetPosition(
      static_cast<int>(std::clamp<std::int64_t>(2 * std::int64_t{x}, minHalfX_, maxHalfX_)), y);
}

std::optional<Keystroke> HeadlessPlatform::readKeystroke() {
  poll();
  if (keys_.empty()) return std::nullopt;
  Keystroke k = keys_.front();
  keys_.pop_front();
  return k;
}

bool HeadlessPlatform::pressKey(Keystroke key) {
  if (keys_.size() >= keyboardCapacity) return false;
  keys_.push_back(key);
  return true;
}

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
