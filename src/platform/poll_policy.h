// When a backend's input polls sleep and when its picture is shown: the one
// set of rules for every machine that shows the program's surface in a
// window of some kind (the SDL window, the browser page).
//
// The program's loops poll the keyboard, the mouse and the clock without
// end. Every poll first takes the backend's events into the driver state and
// adds the key repeats that fell due; then the picture is shown when it
// changed (the surface bytes, the colour table, the pointer), at most once
// per refresh slot of 1/60 s. A poll that found nothing new, after
// quietPolls others that found nothing either (counted afresh from the last
// event, key repeat or picture shown), sleeps until an event or the first
// moment something falls due: a changed picture's next refresh slot,
// the next key repeat, the moment the program named with wakeBy. With none
// of them the sleep has no end but an event, so a screen with nothing timed
// costs nothing while the user does nothing.
//
// A backend supplies only what is its own (PollBackend): its clock, its
// events, its present and its way of sleeping.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/keyboard_buffer.h"
#include "platform/platform.h"

namespace platform {

// Where the backend would draw the pointer arrow now, in screen pixels. Two
// hidden pointers look the same wherever they are.
struct PointerPlace {
  bool visible = false;
  int x = -1;
  int y = -1;
  bool operator==(const PointerPlace& other) const {
    return visible == other.visible && (!visible || (x == other.x && y == other.y));
  }
};

// A rectangle of the surface in its pixels, edges included; empty when
// nothing is in it.
struct SurfaceArea {
  int left = screenWidth;
  int top = screenHeight;
  int right = -1;
  int bottom = -1;
  bool empty() const { return left > right || top > bottom; }
  // Grows to hold the pixels left..right, top..bottom, cut to the surface.
  void include(int fromX, int fromY, int toX, int toY);
};

class PollBackend {
 public:
  virtual ~PollBackend() = default;
  // Milliseconds on a steady clock (the key repeat's clock as well).
  virtual double nowMs() = 0;
  // The program's clock, unrounded: seconds since local midnight.
  virtual double secondsSinceMidnight() = 0;
  // Takes the waiting events into the driver state; true when there were
  // any. thorough: a sleep is about to start or has just ended, so events
  // the backend's own calls may have read already must be looked for too.
  virtual bool takeEvents(bool thorough) = 0;
  // Whether there is somewhere to show the picture (a window, a canvas).
  virtual bool canPresent() = 0;
  virtual PointerPlace pointer() = 0;
  // Shows the surface with the pointer now. PollPolicy::shown() still holds
  // what the previous present showed.
  virtual void present(const PointerPlace& pointer) = 0;
  // Sleeps until input may be waiting or, when given, until the time is up;
  // true when input ended it.
  virtual bool sleepUntil(std::optional<double> untilMs) = 0;
};

class PollPolicy {
 public:
  // A poll sleeps only after this many polls in a row found nothing new, so
  // that the loop that polls has seen the last input before it sleeps.
  static constexpr int quietPolls = 4;
  static constexpr double refreshPeriodMs = 1000.0 / 60.0;
  // Sleeps end this much after the clock reaches the moment asked for, so
  // that the program's clock reads past it.
  static constexpr double wakeMarginMs = 0.05;

  enum class Poll {
    refresh,   // waitRefresh: takes events and presents, never sleeps here
    mouse,     // mouseRead
    keyboard,  // readKeystroke: keys waiting count as something new
    idle,      // idle: sleeps at once unless something new came
  };

  PollPolicy(PollBackend& backend, Keyboard& keyboard) : backend_(backend), keyboard_(keyboard) {}

  // The program's surface, or nullptr while nothing is shown; a new one is
  // shown at the first poll.
  void setSurface(const std::uint8_t* surface);
  // The colour table changed, or the whole picture must be drawn again (a
  // new layout, an exposed window).
  void coloursChanged() { coloursChanged_ = true; }
  void redrawAll() { mustRedraw_ = true; }
  bool coloursChangedSincePresent() const { return coloursChanged_; }
  bool redrawDue() const { return mustRedraw_; }

  // One input poll of the given kind (see above).
  void poll(Poll poll);
  // The refresh wait's second half, after the backend waited for the
  // refresh: events, repeats and the picture.
  void afterRefresh();
  // The refresh slot that a moment on the backend's clock lies in.
  static std::int64_t slotAt(double ms);
  // When the next refresh slot begins, on the backend's clock.
  double nextSlotMs() const;
  // Shows the picture now if it changed and this slot has no present yet.
  void showIfDue() { presentIfDue(); }

  // Platform::wakeBy: the earliest named and not yet slept to counts.
  void wakeBy(float clockSeconds);

  // What a present with the pointer there must draw again of what the last
  // one showed: the changed pixels and the arrow's old and new places; the
  // whole surface after a change of colours or when a redraw is due.
  SurfaceArea changedSincePresent(const PointerPlace& pointer) const;

  // The surface bytes and the pointer at the last present.
  const std::array<std::uint8_t, screenBytes>& shown() const { return shown_; }
  const PointerPlace& shownPointer() const { return shownPointer_; }
  std::int64_t presents() const { return presents_; }

 private:
  // What presentIfDue found out about the picture.
  enum class Shown {
    upToDate,       // shown as it is now, or nothing to show
    unchecked,      // this slot was presented or compared already: not looked at
    changeWaiting,  // a known change waits for a later slot
  };
  bool takeInput(bool thorough);
  Shown presentIfDue();
  // Shows the picture with the pointer where the backend has it now.
  void presentInSlot(std::int64_t slot, const PointerPlace& pointer);
  // Sleeps until an event or the first moment something is due (see above).
  // shown: what this poll's presentIfDue found.
  void sleepUntilDue(Shown shown);

  PollBackend& backend_;
  Keyboard& keyboard_;

  const std::uint8_t* surface_ = nullptr;
  std::array<std::uint8_t, screenBytes> shown_{};
  PointerPlace shownPointer_;
  bool coloursChanged_ = false;
  bool mustRedraw_ = false;
  std::int64_t presentedSlot_ = -1;
  std::int64_t comparedSlot_ = -1;
  std::int64_t presents_ = 0;

  std::optional<float> wakeMoment_;  // the earliest named and not yet slept to
  int quietPolls_ = 0;               // polls in a row that found nothing new
};

}  // namespace platform
