// The real machine: an SDL window that shows the surface, and the SDL mouse
// and keyboard made to behave like the PC's mouse driver and keyboard buffer.
//
// Input flows one way: every mouseRead and readKeystroke first drains the SDL
// event queue into the driver's state (pointer position in window
// coordinates, buttons, the keyboard), and nothing above this backend sees an
// SDL type. The picture is presented from the program's surface bytes, the
// colour table and the pointer whenever one of them changed, at most once per
// display refresh. With a graphics card indices become colours in a
// 320 x 200 texture, the pointer arrow is composed over it there, the texture
// is enlarged by whole numbers without smoothing into an intermediate
// texture, and only the last step to the 4:3 rectangle in the window may
// smooth; without one the same picture is painted on the processor in one
// pass straight into the window's memory (frame_painter.h). A poll that
// finds nothing new several times in a row sleeps until an event or the
// next moment the program named, so that its polling loops cost next to
// nothing.
//
// The pieces that need no window live apart and are tested without one: the
// rectangle and its mapping and the sharp scaling (window_geometry.h), the
// one-pass painter (frame_painter.h), the keyboard buffer and repeat
// (keyboard_buffer.h), the arrow (pointer_arrow.h), the colour lookup
// (colour_lookup.h) and the key table (sdl_keys.h).
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/frame_painter.h"
#include "platform/keyboard_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/platform.h"
#include "platform/window_geometry.h"

namespace platform {

class SdlPlatform final : public Platform {
 public:
  // tail: the command-line tail, already upper case without leading blanks
  // (platform/command_tail.h). Nothing of SDL starts before mouseReset.
  explicit SdlPlatform(std::string tail);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Shows the window (opening it if leaveGraphics closed it) with the colour
  // table all black; the surface must stay valid until leaveGraphics.
  void enterGraphics(const std::uint8_t* surface) override;
  // Closes the window.
  void leaveGraphics() override;
  void setColour(int index, int red, int green, int blue) override;
  void waitRefresh() override;

  // Starts SDL's video and opens the window hidden; false when there is no
  // display. Hides the pointer (counter -1), puts it at the centre (320, 100)
  // until the real pointer moves, and sets the default ranges 0..639 and
  // 0..199.
  bool mouseReset() override;
  void mouseShow() override;
  void mouseHide() override;
  MouseReading mouseRead() override;
  void mouseSetPosition(int halfX, int y) override;
  void mouseRangeX(int minimum, int maximum) override;
  void mouseRangeY(int minimum, int maximum) override;

  std::optional<Keystroke> readKeystroke() override;
  void flushKeyboard() override;
  void setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) override;

  // Seconds since local midnight, to the microsecond before float rounding.
  float clock() override;
  // Polls sleep in the display connection until an event, the moment or a
  // tenth of a second at most (see Platform::wakeBy).
  void wakeBy(float clockSeconds) override;
  void idle() override;
  // Until the request is taken, the title says that it waits.
  bool takeCloseRequest() override;
  void setTitle(const std::string& text) override;
  // Also starts catching the end signals (platform/end_signals.h).
  void setEndHandler(EndHandler handler) override;
  Files& files() override { return files_; }
  std::string commandTail() override { return tail_; }

  // Told the name of every F12 screenshot written (a session recorder).
  void setScreenshotListener(std::function<void(const std::string& name)> listener) {
    screenshotListener_ = std::move(listener);
  }
  // How many pictures the window has shown so far (for measurements).
  std::int64_t presents() const { return presents_; }
  // Told of each picture right after it is shown (for measurements), the
  // picture's 64,000 indices given.
  void setPresentListener(std::function<void(const std::uint8_t* shown)> listener) {
    presentListener_ = std::move(listener);
  }
  // The window's own memory when the picture is painted straight into it
  // (no graphics card), else nullptr; for measurements.
  SDL_Surface* paintedWindowSurface() {
    return window_ != nullptr && onWindowSurface_ ? SDL_GetWindowSurface(window_) : nullptr;
  }
  void printLine(const std::string& text) override;
  void printNote(const std::string& text) override;

 private:
  using Clock = std::chrono::steady_clock;

  bool openWindow();
  // The close button (or the desktop) asks the program to quit.
  void requestClose();
  void closeWindow();
  // (Re)makes the textures for the current output size; false without a
  // renderer.
  bool prepareTextures();
  void updateLayout();

  // What is asking the backend to look at its events.
  enum class Poll {
    refresh,   // waitRefresh: never sleeps here
    mouse,     // mouseRead
    keyboard,  // readKeystroke: keys waiting count as something new
    idle,      // idle: sleeps at once unless something new came
  };
  // What presentIfDue found out about the picture.
  enum class Shown {
    upToDate,       // the window shows the surface as it is now, or shows nothing
    unchecked,      // this slot was presented or compared already: not looked at
    changeWaiting,  // a known change waits for a later slot
  };
  // Drains the event queue into the driver state, adds due key repeats and
  // presents when due. A poll that found nothing new, after quietPolls
  // others that found nothing either, sleeps (see sleepUntilDue).
  void pump(Poll poll);
  // Sleeps until an input event or the first moment something is due: a
  // changed picture's next refresh slot, the next key repeat, the moment the
  // program named with wakeBy, and at most idleLimit. shown: what this
  // poll's presentIfDue found.
  void sleepUntilDue(Shown shown);
  // The time at which clock() first reads at least the moment; when it
  // already does, the time at which its reading next changes.
  Clock::time_point whenClockReaches(float moment) const;
  // Seconds since local midnight, unrounded.
  static double secondsSinceMidnight();
  // Whether SDL must read the display now: on X11 only when the connection
  // has data, once per refresh slot (SDL's own timed work), and after
  // anything that may have read events off the connection; elsewhere always.
  // Reading an idle connection costs several system calls, which add up in
  // the program's polling loops.
  bool systemPumpDue();
  // Sleeps until input may be waiting or the time is up; true when woken.
  bool waitForInput(Clock::time_point until);
  // Handles every queued event, after letting SDL read the display first when
  // pumpSystem; true when there was any.
  bool drainEvents(bool pumpSystem);
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  // Alt+Enter: full screen through the desktop where it can, else by
  // covering the display with the window; again, the window as it was.
  void toggleFullScreen();
  // Queues the repeats due now; true when there were any.
  bool addRepeats();
  // Milliseconds since the backend started, on the steady clock.
  std::uint64_t millisecondsNow() const;

  // The two ways of showing the picture with the pointer at (pointerX, y).
  void presentWithTextures(bool visible, int pointerX, int y);
  void presentOnProcessor(bool visible, int pointerX, int y);
  // The surface rows that differ from the last present's, with those of the
  // arrow where it was and where it is now; first > last when none does.
  void changedRows(bool visible, int pointerX, int y, int* first, int* last) const;

  // The refresh slot a time falls in; one present per slot at most.
  std::int64_t slotAt(Clock::time_point t) const;
  // Presents if anything changed and this slot has no present yet.
  Shown presentIfDue();
  // Presents, as this slot's present.
  void presentInSlot(std::int64_t slot);
  void present();
  void saveScreenshot();

  std::string tail_;
  Files files_{".", ReadAhead::inBackground};

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 320 x 200, colours of the surface plus the pointer
  SDL_Texture* enlarged_ = nullptr;  // whole-number multiple, render target
  bool canUseTarget_ = false;
  // Without a graphics card the picture is painted on the processor in one
  // pass straight into the window's memory (onWindowSurface_, no renderer),
  // or, for a window of another pixel format, into a texture of the
  // destination's size that SDL's software renderer copies 1:1.
  bool scaleOnProcessor_ = false;
  bool onWindowSurface_ = false;
  SDL_Texture* direct_ = nullptr;
  FramePainter painter_;
  IntegerScale enlargedScale_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Viewport windowView_;  // in window coordinates (the mouse's)
  Viewport outputView_;  // in output pixels (the renderer's)
  // Full screen without a window manager: the window covers the display, and
  // windowed_ is where it was before.
  bool coversDisplay_ = false;
  SDL_Rect windowed_{};

  const std::uint8_t* surface_ = nullptr;
  std::array<std::uint8_t, screenBytes> presented_{};       // surface bytes at the last present
  std::array<std::array<std::uint8_t, 3>, 256> colours_{};  // 6-bit components
  PixelLookup pixels_;                                      // the colour table as window pixels
  bool coloursChanged_ = false;
  bool mustRedraw_ = false;  // layout changed or window exposed

  MouseDriver mouse_;  // in window coordinates (windowView_'s)
  bool presentedPointerVisible_ = false;
  int presentedPointerX_ = -1;
  int presentedPointerY_ = -1;

  Keyboard keyboard_;

  bool closeRequested_ = false;
  std::string title_ = "Zorbit";
  EndHandler endHandler_;
  std::function<void(const std::string& name)> screenshotListener_;
  std::function<void(const std::uint8_t* shown)> presentListener_;

  std::optional<float> wakeMoment_;  // the earliest named and not yet slept to
  int quietPolls_ = 0;               // polls in a row that found nothing new

  int displayFd_ = -1;  // X connection, or -1 (see systemPumpDue)
  bool forcePump_ = true;
  std::int64_t pumpedSlot_ = -1;

  Clock::time_point epoch_ = Clock::now();
  Clock::duration refreshPeriod_ = std::chrono::microseconds(16667);
  std::int64_t presentedSlot_ = -1;
  std::int64_t presents_ = 0;
  std::int64_t comparedSlot_ = -1;
};

}  // namespace platform
