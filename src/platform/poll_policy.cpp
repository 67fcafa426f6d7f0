#include "platform/poll_policy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/clock_reading.h"
#include "platform/pointer_arrow.h"

namespace platform {
namespace {

// Whether two runs of n bytes (rows of the surface, or all of it) are the
// same, eight at a time: some C libraries (the browser page's) compare a
// byte at a time, and the surface is compared at every wake.
static_assert(screenWidth % 8 == 0, "rows are compared in words of eight bytes");
bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void SurfaceArea::include(int fromX, int fromY, int toX, int toY) {
  left = std::min(left, std::max(fromX, 0));
  top = std::min(top, std::max(fromY, 0));
  right = std::max(right, std::min(toX, screenWidth - 1));
  bottom = std::max(bottom, std::min(toY, screenHeight - 1));
}

SurfaceArea PollPolicy::changedSincePresent(const PointerPlace& pointer) const {
  SurfaceArea area;
  if (surface_ == nullptr) return area;
  if (coloursChanged_ || mustRedraw_) {
    area.include(0, 0, screenWidth - 1, screenHeight - 1);
    return area;
  }
  for (int row = 0; row < screenHeight; ++row) {
    const std::uint8_t* was = shown_.data() + static_cast<std::ptrdiff_t>(row) * screenWidth;
    const std::uint8_t* is = surface_ + static_cast<std::ptrdiff_t>(row) * screenWidth;
    if (sameBytes(was, is, screenWidth)) continue;
    int from = 0, to = screenWidth - 1;
    while (was[from] == is[from]) ++from;
    while (was[to] == is[to]) --to;
    area.include(from, row, to, row);
  }
  const PointerPlace& before = shownPointer_;
  if (pointer == before) return area;
  for (const PointerPlace* p : {&before, &pointer}) {
    if (p->visible) area.include(p->x, p->y, p->x + arrowWidth - 1, p->y + arrowHeight - 1);
  }
  return area;
}

void PollPolicy::setSurface(const std::uint8_t* surface) {
  surface_ = surface;
  mustRedraw_ = true;
  presentedSlot_ = -1;
  comparedSlot_ = -1;
}

std::int64_t PollPolicy::slotAt(double ms) {
  return static_cast<std::int64_t>(std::floor(ms / refreshPeriodMs));
}

double PollPolicy::nextSlotMs() const {
  return static_cast<double>(slotAt(backend_.nowMs()) + 1) * refreshPeriodMs;
}

void PollPolicy::wakeBy(float clockSeconds) {
  if (!wakeMoment_ || clockSeconds < *wakeMoment_) wakeMoment_ = clockSeconds;
}

bool PollPolicy::takeInput(bool thorough) {
  bool fresh = backend_.takeEvents(thorough);
  const int before = keyboard_.size();
  keyboard_.addRepeats(static_cast<std::uint64_t>(backend_.nowMs()));
  return keyboard_.size() != before || fresh;
}

void PollPolicy::poll(Poll poll) {
  const bool fresh = takeInput(false);
  const Shown shown = presentIfDue();
  if (poll == Poll::refresh) return;
  if (fresh || (poll == Poll::keyboard && keyboard_.size() > 0)) {
    quietPolls_ = 0;
    return;
  }
  if (poll != Poll::idle && ++quietPolls_ < quietPolls) return;
  sleepUntilDue(shown);
}

void PollPolicy::afterRefresh() {
  takeInput(false);
  presentIfDue();
}

PollPolicy::Shown PollPolicy::presentIfDue() {
  if (surface_ == nullptr || !backend_.canPresent()) return Shown::upToDate;
  const PointerPlace pointer = backend_.pointer();
  const bool known = coloursChanged_ || mustRedraw_ || pointer != shownPointer_;
  const std::int64_t slot = slotAt(backend_.nowMs());
  if (slot == presentedSlot_) return known ? Shown::changeWaiting : Shown::unchecked;
  bool changed = known;
  if (!changed) {
    // The surface bytes are compared once per slot while the program is
    // busy drawing; the sleep looks again before it starts.
    if (slot == comparedSlot_) return Shown::unchecked;
    comparedSlot_ = slot;
    changed = !sameBytes(shown_.data(), surface_, screenBytes);
  }
  if (changed) presentInSlot(slot, pointer);
  return Shown::upToDate;
}

void PollPolicy::presentInSlot(std::int64_t slot, const PointerPlace& pointer) {
  backend_.present(pointer);
  std::memcpy(shown_.data(), surface_, screenBytes);
  shownPointer_ = pointer;
  coloursChanged_ = false;
  mustRedraw_ = false;
  presentedSlot_ = slot;
  comparedSlot_ = slot;
  ++presents_;
  // A new picture is something new: the loop that drew it may not be the
  // one whose polls were counted (the sheet's, once a menu closed) and
  // names what it waits for only after its own polls. A moment reached in
  // the other loop's sleep was forgotten, and a sleep before the loop named
  // it again would last until the next key, whose present then waits a
  // slot behind the overdue one.
  quietPolls_ = 0;
}

void PollPolicy::sleepUntilDue(Shown shown) {
  const double now = backend_.nowMs();
  bool changeWaiting = shown == Shown::changeWaiting;
  // A picture drawn since this slot's comparison (a blink drawn right after
  // the wake for it) is shown before sleeping when the slot has no present
  // yet, and waits for the next slot only after one. A poll that has just
  // compared or presented knows the picture to be up to date.
  if (shown == Shown::unchecked && surface_ != nullptr &&
      !sameBytes(shown_.data(), surface_, screenBytes)) {
    const std::int64_t slot = slotAt(now);
    if (slot != presentedSlot_) {
      // Shown now; the loop's next quiet polls sleep, after it has seen
      // that this one returned.
      presentInSlot(slot, backend_.pointer());
      return;
    }
    changeWaiting = true;
  }
  std::optional<double> until;
  auto dueAt = [&](double ms) { until = until ? std::min(*until, ms) : ms; };
  if (changeWaiting) dueAt(static_cast<double>(slotAt(now) + 1) * refreshPeriodMs);
  if (std::optional<std::uint64_t> repeatMs = keyboard_.nextRepeatMs()) {
    dueAt(static_cast<double>(*repeatMs));
  }
  // A moment further away than this sleep's end stays named: a loop that
  // polls twice a pass (keys, then the mouse) names it once, and the second
  // sleep must still end there.
  bool forMoment = false;
  if (wakeMoment_) {
    const double moment =
        now + 1000.0 * secondsUntilReading(*wakeMoment_, backend_.secondsSinceMidnight()) +
        wakeMarginMs;
    if (!until || moment <= *until) {
      until = moment;
      forMoment = true;
    }
  }
  // What came since this poll took its events (read off the connection by
  // its present, say) would not end the sleep: it is taken first.
  if (takeInput(true)) {
    quietPolls_ = 0;
    return;
  }
  if (backend_.sleepUntil(until)) {
    takeInput(true);
    quietPolls_ = 0;
    return;
  }
  // The program acts at this moment: let its loop see the clock before the
  // next sleep, which forgets the moment; one not reached yet stays named.
  if (forMoment && backend_.nowMs() >= *until - wakeMarginMs) {
    wakeMoment_.reset();
    quietPolls_ = 0;
  }
}

}  // namespace platform
