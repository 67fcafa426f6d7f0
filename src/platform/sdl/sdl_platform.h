// The real machine: an SDL window that shows the surface, and the SDL mouse
// and keyboard made to behave like the PC's mouse driver and keyboard buffer.
//
// Input flows one way: every mouseRead and readKeystroke first drains the SDL
// event queue into the driver's state (pointer position in window
// coordinates, buttons, the keyboard), and nothing above this backend sees an
// SDL type. The picture is presented from the program's surface bytes, the
// colour table and the pointer whenever one of them changed, at most once per
// display refresh (platform/poll_policy.h). The one painter (frame_painter.h)
// turns indices into colours with the pointer arrow over them: with a
// graphics card into a 320 x 200 texture, which is enlarged by whole numbers
// without smoothing into an intermediate texture, and only the last step to
// the 4:3 rectangle in the window may smooth; without one scaled in the same
// pass straight into the window's memory. A poll that
// finds nothing new several times in a row sleeps in the X connection until
// an event or the next moment something is due, and only then: a screen with
// nothing timed sleeps until the user does something.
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
#include "platform/poll_policy.h"
#include "platform/window_geometry.h"

namespace platform {

class SdlPlatform final : public Platform, private PollBackend {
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
  // Polls sleep in the display connection until an event or the first moment
  // something is due (see Platform::wakeBy and platform/poll_policy.h).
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
  std::int64_t presents() const { return policy_.presents(); }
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
  // Where the picture goes in that memory, and the window's update of a
  // rectangle of it as a present sends its rows; for measurements that write
  // the same memory another way.
  SDL_Rect pictureRect() const {
    return {outputView_.left, outputView_.top, outputView_.width, outputView_.height};
  }
  void sendWindowRect(const SDL_Rect& rect) {
    if (window_ != nullptr) SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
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

  // An input poll: first the end signals, then the shared rules.
  void pump(PollPolicy::Poll poll);

  // PollBackend: the window's clock, events, present and sleep.
  double nowMs() override;
  double secondsSinceMidnight() override;
  bool takeEvents(bool thorough) override;
  bool canPresent() override { return renderer_ != nullptr || onWindowSurface_; }
  PointerPlace pointer() override;
  void present(const PointerPlace& pointer) override;
  bool sleepUntil(std::optional<double> untilMs) override;

  // Whether SDL must read the display now: on X11 only when the connection
  // has data, once per refresh slot (SDL's own timed work), and after
  // anything that may have read events off the connection; elsewhere always.
  // Reading an idle connection costs several system calls, which add up in
  // the program's polling loops.
  bool systemPumpDue();
  // Handles every queued event, after letting SDL read the display first when
  // pumpSystem; true when there was any.
  bool drainEvents(bool pumpSystem);
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  // Alt+Enter: full screen through the desktop where it can, else by
  // covering the display with the window; again, the window as it was.
  void toggleFullScreen();

  // The two ways of showing the picture with the pointer.
  void presentWithTextures(const PointerPlace& pointer);
  void presentOnProcessor(const PointerPlace& pointer);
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
  FramePainter painter_;  // at the output's size on the processor, else 320 x 200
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
  std::array<std::array<std::uint8_t, 3>, 256> colours_{};  // 6-bit components
  PixelLookup pixels_;                                      // the colour table as window pixels

  MouseDriver mouse_;  // in window coordinates (windowView_'s)
  Keyboard keyboard_;
  PollPolicy policy_{*this, keyboard_};

  bool closeRequested_ = false;
  std::string title_ = "Zorbit";
  EndHandler endHandler_;
  std::function<void(const std::string& name)> screenshotListener_;
  std::function<void(const std::uint8_t* shown)> presentListener_;

  int displayFd_ = -1;  // X connection, or -1 (see systemPumpDue)
  bool forcePump_ = true;
  std::int64_t pumpedSlot_ = -1;

  Clock::time_point epoch_ = Clock::now();
};

}  // namespace platform
