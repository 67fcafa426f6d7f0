#include "platform/headless/settle.h"

#include <cmath>
#include <cstring>

namespace platform {

bool SettleDetector::screenChanged(const HeadlessPlatform& m) {
  const std::uint8_t* surface = m.surface();
  bool changed = m.colourTable() != lastColours_ || m.pointerVisible() != lastPointerVisible_ ||
                 m.pointerHalfX() != lastPointerX_ || m.pointerY() != lastPointerY_;
  if (surface) {
    if (lastSurface_.empty() ||
        std::memcmp(surface, lastSurface_.data(), lastSurface_.size()) != 0) {
      lastSurface_.assign(surface, surface + screenBytes);
      changed = true;
    }
  } else if (!lastSurface_.empty()) {
    lastSurface_.clear();
    changed = true;
  }
  lastColours_ = m.colourTable();
  lastPointerVisible_ = m.pointerVisible();
  lastPointerX_ = m.pointerHalfX();
  lastPointerY_ = m.pointerY();
  return changed;
}

bool SettleDetector::poll(const HeadlessPlatform& m) {
  ++pollsSinceCommand_;
  const bool givingUp = pollsSinceCommand_ >= pollsBeforeGivingUp;
  // Until a wait's time is up the run cannot settle: no need to look at the
  // screen on every poll. (The first look afterwards compares with an older
  // screen, which can only count a quiet poll as changed, never the reverse.)
  if (m.clockMs() < waitUntilMs_ && !givingUp) {
    quietPolls_ = 0;
    return false;
  }
  // A poll counts as quiet when nothing is waiting in the keyboard buffer and
  // the screen, colours and pointer are as they were at the previous poll.
  if (screenChanged(m) || m.keysWaiting() > 0) {
    quietPolls_ = 0;
  } else {
    ++quietPolls_;
  }
  return givingUp || (quietPolls_ >= 3 && m.clockMs() >= waitUntilMs_);
}

void SettleDetector::restart() {
  pollsSinceCommand_ = 0;
  quietPolls_ = 0;
}

void applyCommand(HeadlessPlatform& m, const ScriptCommand& c, SettleDetector& settle) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::move:
      m.movePointer(c.x, c.y);
      break;
    case Kind::press:
      m.setButtons(m.buttons() | c.buttons);
      break;
    case Kind::release:
      m.setButtons(m.buttons() & ~c.buttons);
      break;
    case Kind::key:
      m.pressKey(c.keystroke);
      break;
    case Kind::wait: {
      const std::int64_t from = c.fromStart ? m.firstPollMs() : m.clockMs();
      settle.holdUntil(from + static_cast<std::int64_t>(std::llround(c.seconds * 1000)));
      break;
    }
    case Kind::shot:
      break;
  }
  settle.restart();
}

}  // namespace platform
