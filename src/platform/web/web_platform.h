// The browser page's machine: a canvas that shows the surface, the page's
// pointer and key events made to behave like the PC's mouse driver and
// keyboard buffer, and the files of a directory kept in the browser's storage.
//
// The JavaScript half (web_library.js) queues the page's events and draws
// the picture; this half drains the queue into the driver's state at every
// input poll, exactly as the SDL window does with its events: the pointer's
// place comes from the same Viewport mapping, the keys go through the same
// Keyboard (15-keystroke buffer, 30 repeats a second after 250 ms), and the
// picture with the same arrow composed over it is placed and scaled as the
// window does it (Viewport::fit and FramePainter, in the stage's device
// pixels) and handed to the canvas, one canvas pixel per device pixel.
//
// The program's loops poll without end; the browser can only show a picture
// or deliver an event once the program gives control back. The rules of
// polling, sleeping and presenting are the window's (platform/poll_policy.h):
// a poll that finds nothing new after several others that found nothing
// either sleeps, here through Asyncify, until the next event or the first
// moment something falls due (a picture waiting for its refresh slot, a key
// repeat, the moment the program named with wakeBy), with no timer when
// nothing is; the refresh wait sleeps until the browser's next animation
// frame. A poll that found something new never sleeps. A present puts on
// the canvas only the rectangle that shows what changed.
//
// The current directory is the page's stored directory (stored_directory.js),
// shared by all its tabs: what the program writes reaches the browser's
// storage a file at a time, a save's flushes wait for it (and fail as a full
// disk when the storage is exhausted), and each look at the files first
// takes in what other tabs stored. Each tab is a process of its own
// (tab_process.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/frame_painter.h"
#include "platform/keyboard_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "platform/poll_policy.h"
#include "platform/window_geometry.h"

namespace platform {

// One event of the page, as web_library.js hands it over (keep the two in
// step).
struct WebEvent {
  enum Type : std::int32_t {
    pointerMove = 1,  // x, y in the stage's device pixels from its top left
    buttonDown = 2,   // buttons: the button's bits; x, y as for a move unless
                      // flags has relativeFlag (the pointer is locked)
    buttonUp = 3,
    keyDown = 4,  // key, code; flags
    keyUp = 5,    // code
    resize = 6,   // x, y: the stage's size in device pixels
    focusLost = 7,
    pointerMoveBy = 8,  // x, y: a locked pointer's move in device pixels
    pointerLock = 9,    // x: 1 when the pointer is locked to the canvas, else 0
  };
  static constexpr std::int32_t ctrlFlag = 1, altFlag = 2, metaFlag = 4, repeatFlag = 8;
  static constexpr std::int32_t relativeFlag = 1;  // of a button event

  std::int32_t type = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t buttons = 0;
  std::int32_t flags = 0;
  char key[24] = {};   // KeyboardEvent.key, cut to fit
  char code[24] = {};  // KeyboardEvent.code, cut to fit
};

class WebPlatform final : public Platform, private PollBackend {
 public:
  // tail: the command-line tail (platform/command_tail.h) of the page's
  // arguments: the sheet named in its address.
  explicit WebPlatform(std::string tail);
  // Tells the page that the program has ended.
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  void enterGraphics(const std::uint8_t* surface) override;
  void leaveGraphics() override;
  void setColour(int index, int red, int green, int blue) override;
  void waitRefresh() override;

  // The browser always has a pointer. Hides it (counter -1), puts it at the
  // centre (320, 100) until the real pointer moves, and sets the default
  // ranges 0..639 and 0..199.
  bool mouseReset() override;
  void mouseShow() override;
  void mouseHide() override;
  MouseReading mouseRead() override;
  // A page cannot move the user's pointer: the driver reports the set
  // position (and draws the arrow there) until the real pointer moves. A
  // locked pointer (in full screen) is the page's own, and moves there.
  void mouseSetPosition(int halfX, int y) override;
  void mouseRangeX(int minimum, int maximum) override;
  void mouseRangeY(int minimum, int maximum) override;

  std::optional<Keystroke> readKeystroke() override;
  void flushKeyboard() override;
  void setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) override;

  // Seconds since local midnight, to the millisecond.
  float clock() override;
  // Polls sleep until an event or the first moment something is due (see
  // Platform::wakeBy and platform/poll_policy.h).
  void wakeBy(float clockSeconds) override;
  void idle() override;
  // The page has no close button of its own: leaving it asks the browser's
  // question instead.
  bool takeCloseRequest() override { return false; }
  // The page's title; a leading "*" (unsaved changes) also makes leaving the
  // page ask the browser's question.
  void setTitle(const std::string& text) override;
  // The stored directory with what the page's other tabs stored since the
  // program last looked: a sheet saved in one tab is listed, found and
  // asked about in every other.
  Files& files() override;
  std::string commandTail() override { return tail_; }
  void printLine(const std::string& text) override;
  void printNote(const std::string& text) override { printLine(text); }

 private:
  // PollBackend: the page's clock, events, present and sleep.
  double nowMs() override;
  double secondsSinceMidnight() override;
  bool takeEvents(bool thorough) override;
  bool canPresent() override { return true; }
  PointerPlace pointer() override;
  void present(const PointerPlace& pointer) override;
  bool sleepUntil(std::optional<double> untilMs) override;

  bool drainEvents();
  void handle(const WebEvent& event);
  void handleKeyDown(const WebEvent& event);
  // Places the picture in a stage of this many device pixels.
  void placePicture(int areaWidth, int areaHeight);
  void saveScreenshot();

  std::string tail_;
  Files files_{"."};

  const std::uint8_t* surface_ = nullptr;
  std::array<std::array<std::uint8_t, 3>, 256> colours_{};  // 6-bit components
  PixelLookup pixels_;  // the colour table as canvas pixels (bytes R, G, B, A)

  // The stage's size in device pixels, and the picture's rectangle in it,
  // placed as the window places its own; pointer positions come in the
  // same units. The picture is scaled there as in the window.
  int areaWidth_ = 4 * screenWidth, areaHeight_ = 3 * screenWidth;
  Viewport view_ = Viewport::fit(areaWidth_, areaHeight_);
  FramePainter painter_;
  std::vector<std::uint32_t> scaled_;
  bool pointerLocked_ = false;

  MouseDriver mouse_;
  Keyboard keyboard_;
  PollPolicy policy_{*this, keyboard_};

  double epochMs_ = 0;
};

}  // namespace platform
