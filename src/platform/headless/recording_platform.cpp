/*
 * Forwards calls to the wrapped platform and writes the user's part as script lines: a keystroke
 * once it is read, a pointer or button change when a reading differs from the expected state. The
 * reading calls fix the start time before they forward, so that line() can count from it. Readings
 * replace the expected pointer, while the program's own moves and ranges change it without a line.
 */
#include "platform/headless/recording_platform.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/script.h"

namespace platform {

RecordingPlatform::RecordingPlatform(Platform& inner, std::FILE* out, const std::string& header)
    : ForwardingPlatform(inner), out_(out) {
  // An empty header writes nothing, and a final line feed adds no blank comment line.
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    std::fprintf(out_, "# %s\n", header.substr(start, end - start).c_str());
    start = end + 1;
  }
  std::fflush(out_);
}

void RecordingPlatform::firstPoll() {
  if (!start_) start_ = Clock::now();
}

// Needs start_ to be set, so callers run firstPoll() first. Inputs in the same millisecond share
// one wait line; writtenMs_ starts at -1 so that even an input at 0 ms gets its own. At 1234 ms
// the line is "wait until 1.234".
void RecordingPlatform::line(const std::string& text) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const long long ms = duration_cast<milliseconds>(Clock::now() - *start_).count();
  if (ms > writtenMs_) {
    std::fprintf(out_, "wait until %lld.%03lld\n", ms / 1000, ms % 1000);
    writtenMs_ = ms;
  }
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

int RecordingPlatform::pixelX(int halfX) {
  // As the mouse driver's reader rounds: halves to the even neighbour.
  return static_cast<int>(std::nearbyint(halfX / 2.0));
}

// std::clamp needs its bounds in order, which the range setters ensure with min and max.
void RecordingPlatform::clampExpected() {
  halfX_ = std::clamp(halfX_, minHalfX_, maxHalfX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

MouseReading RecordingPlatform::mouseRead() {
  firstPoll();
  MouseReading r = ForwardingPlatform::mouseRead();
  // Compared as pixels: 320 and 321 both round to 160, so that step writes no line.
  if (pixelX(r.halfX) != pixelX(halfX_) || r.y != y_) {
    line("move " + std::to_string(pixelX(r.halfX)) + " " + std::to_string(r.y));
  }
  halfX_ = r.halfX;
  y_ = r.y;
  // Buttons follow the move, so that a replayed press lands at the new position.
  for (int bit : {1, 2}) {
    if ((r.buttons & bit) != (buttons_ & bit)) {
      line(std::string((r.buttons & bit) ? "press " : "release ") + (bit == 1 ? "left" : "right"));
    }
  }
  buttons_ = r.buttons;
  return r;
}

void RecordingPlatform::mouseSetPosition(int halfX, int y) {
  ForwardingPlatform::mouseSetPosition(halfX, y);
  halfX_ = halfX;
  y_ = y;
  clampExpected();
}

void RecordingPlatform::mouseRangeX(int minimum, int maximum) {
  ForwardingPlatform::mouseRangeX(minimum, maximum);
  minHalfX_ = std::min(minimum, maximum);
  maxHalfX_ = std::max(minimum, maximum);
  clampExpected();
}

void RecordingPlatform::mouseRangeY(int minimum, int maximum) {
  ForwardingPlatform::mouseRangeY(minimum, maximum);
  minY_ = std::min(minimum, maximum);
  maxY_ = std::max(minimum, maximum);
  clampExpected();
}

std::optional<Keystroke> RecordingPlatform::readKeystroke() {
  firstPoll();
  std::optional<Keystroke> k = ForwardingPlatform::readKeystroke();
  if (!k) return k;
  if (std::optional<std::string> name = keystrokeName(*k)) {
    line("key " + *name);
  } else {
    // parseScript skips this as a comment line, so the replay goes on without the keystroke.
    line("# a keystroke the script cannot name: character " + std::to_string(k->character) +
         ", scan " + std::to_string(k->scan));
  }
  return k;
}

void RecordingPlatform::noteScreenshot(const std::string& name) {
  firstPoll();
  line("shot " + name);
}

}  // namespace platform
