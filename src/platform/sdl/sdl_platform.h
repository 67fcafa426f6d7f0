// The real machine: an SDL window that shows the surface, and the SDL mouse
// and keyboard made to behave like the PC's mouse driver and keyboard buffer.
//
// Input flows one way: every mouseRead and readKeystroke first drains the SDL
// event queue into the driver's state (pointer position in window
// coordinates, buttons, the 15-keystroke buffer, our own key repeat), and
// nothing above this backend sees an SDL type. The picture is presented from
// the program's surface bytes, the colour table and the pointer whenever one
// of them changed, at most once per display refresh: indices become colours in
// a 320 x 200 texture, the pointer arrow is composed over it there, the
// texture is enlarged by whole numbers without smoothing into an intermediate
// texture, and only the last step to the 4:3 rectangle in the window may
// smooth. A poll that finds nothing to do waits a few milliseconds for the
// next event, so that the program's polling loops cost next to nothing.
//
// The pure pieces (the window rectangle and its mapping, the key table, the
// keyboard buffer and the repeat timing) are declared here apart from the
// class so that they can be tested without a window.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/platform.h"
#include "platform/png_writer.h"

namespace platform {

// Mouse driver cells across and down: x counts half pixels.
inline constexpr int driverCellsX = 2 * screenWidth;
inline constexpr int driverCellsY = screenHeight;

// The 4:3 rectangle that shows the surface inside a window, and the mapping
// between window points and driver cells (x in half pixels, y in pixels).
struct Viewport {
  int left = 0;
  int top = 0;
  int width = 4;
  int height = 3;

  // The largest rectangle of exactly 4:3 shape (width a multiple of 4)
  // centred in an area of the given size; never smaller than 4 x 3, even for
  // a smaller area.
  static Viewport fit(int areaWidth, int areaHeight);

  // The same rectangle in an area measured in other units (a HiDPI window's
  // output pixels for its window coordinates): each edge is scaled and rounded
  // to the nearest unit. Sizes must be positive.
  Viewport scaledTo(int fromWidth, int fromHeight, int toWidth, int toHeight) const;

  // The driver cell under a window point: floor((x - left) * 640 / width) and
  // floor((y - top) * 200 / height). Points outside the rectangle give cells
  // outside 0..639 and 0..199; the driver clamps them to its range.
  int halfXAt(int windowX) const;
  int yAt(int windowY) const;

  // A window point for a driver cell: the pixel at the cell's centre, moved
  // into the cell where the centre falls on a pixel that starts in the next
  // one. Where the rectangle has at least one window pixel per cell in that
  // direction, halfXAt(windowXFor(h)) == h and yAt(windowYFor(y)) == y.
  int windowXFor(int halfX) const;
  int windowYFor(int y) const;
};

// Whole-number enlargement of the 320 x 200 picture for the intermediate
// texture: the smallest factors that make it at least as large as the
// destination in each direction, at least 1, and at most what keeps the
// texture within maxTextureSide (when that is positive).
struct IntegerScale {
  int x = 1;
  int y = 1;
};
IntegerScale integerScaleFor(int destinationWidth, int destinationHeight, int maxTextureSide);

// The same sharp scaling done on the processor, one axis at a time: output
// position o shows source position `source`, blended with the next one by
// nextWeight / 256, exactly as enlarging by the smallest whole multiple that
// covers the output and then averaging down to the output size would.
struct ScaleTap {
  int source = 0;
  int nextWeight = 0;
};
std::vector<ScaleTap> sharpScaleTaps(int sourceSize, int outputSize);
// Scales a picture of 0xAARRGGBB pixels with the taps of each axis; rows of
// out are outPitch pixels apart. hrows is scratch space, reused between calls.
void scaleSharp(const std::uint32_t* in, int inWidth, int inHeight,
                const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                std::uint32_t* out, int outPitch, std::vector<std::uint32_t>& hrows);

// What a key going down means, before any text it also types.
enum class KeyAction {
  none,              // nothing, or a character that arrives as text input
  keystroke,         // the keystroke in KeyMeaning::keystroke
  keypad,            // the extended keystroke, unless the key types text (NumLock on)
  toggleFullScreen,  // Alt+Enter
  screenshot,        // F12
};

struct KeyMeaning {
  KeyAction action = KeyAction::none;
  Keystroke keystroke;
};

// The meaning of an SDL key with the modifiers held (SDL_Keymod bits):
// Ctrl+letter 1..26, Enter 13, Esc 27, Backspace 8, Tab 9, navigation and
// function keys as extended keystrokes with the PC scan code. The keypad's
// digits and point are KeyAction::keypad with the scan code of the key printed
// beside the digit: which of the two they give depends on NumLock, and the
// text input that follows the key (or its absence) tells that more reliably
// than the modifier bits do. Printable characters are KeyAction::none: they
// come as text input.
KeyMeaning meaningOfKey(SDL_Keycode key, std::uint16_t modifiers);

// The type-ahead buffer: first in, first out, 15 keystrokes; a keystroke
// that arrives while it is full is dropped.
class KeyBuffer {
 public:
  static constexpr int capacity = 15;

  // False (and the keystroke dropped) when the buffer is full.
  bool push(Keystroke keystroke);
  std::optional<Keystroke> pop();
  void clear();
  int size() const { return count_; }

 private:
  std::array<Keystroke, capacity> entries_{};
  int head_ = 0;
  int count_ = 0;
};

// Our own key repeat, fed with times in milliseconds. The key that went down
// last is the one that repeats, as on the PC: its first repeat falls due
// delay milliseconds after it went down, further ones perSecond times a
// second, each at press + delay + floor(n * 1000 / perSecond).
class Typematic {
 public:
  // Also forgets the held key. A rate of 0 or less turns repeating off.
  void setRate(int delayMilliseconds, int repeatsPerSecond);

  // A key (identified by its scancode) went down at nowMs. It repeats only
  // once it has a keystroke, given here or later through attach.
  void press(int scancode, std::optional<Keystroke> keystroke, std::uint64_t nowMs);
  // Gives the held key its keystroke when that came later (as text input);
  // does nothing when the key already has one or no key is held.
  void attach(Keystroke keystroke);
  // Stops the repeat if this is the held key.
  void release(int scancode);
  void stop();

  // How many repeats fell due after the last call and up to nowMs.
  int due(std::uint64_t nowMs);
  std::optional<Keystroke> held() const { return keystroke_; }

 private:
  int delayMs_ = 250;
  int perSecond_ = 30;
  std::optional<int> scancode_;
  std::optional<Keystroke> keystroke_;
  std::uint64_t pressedAt_ = 0;
  std::int64_t reported_ = 0;
};

class SdlPlatform final : public Platform {
 public:
  // tail: the command-line tail, already upper case without leading blanks
  // (see tailFromArgs). Nothing of SDL starts before mouseReset.
  explicit SdlPlatform(std::string tail);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // argv[1..] joined with single blanks, upper-cased, leading blanks removed.
  static std::string tailFromArgs(int argc, char** argv);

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
  bool takeCloseRequest() override;
  Files& files() override { return files_; }
  std::string commandTail() override { return tail_; }

  // How many pictures the window has shown so far (for measurements).
  std::int64_t presents() const { return presents_; }
  void printLine(const std::string& text) override;

 private:
  using Clock = std::chrono::steady_clock;

  bool openWindow();
  void closeWindow();
  // (Re)makes the textures for the current output size; false without a
  // renderer.
  bool prepareTextures();
  void updateLayout();

  // Drains the event queue into the driver state, adds due key repeats and
  // presents when due. With mayWait, a poll that found no event and nothing
  // to show waits up to idleWaitMs for the next event.
  void pump(bool mayWait);
  // Whether SDL must read the display now: on X11 only when the connection
  // has data, once per refresh slot (SDL's own timed work), and after
  // anything that may have read events off the connection; elsewhere always.
  // Reading an idle connection costs several system calls, which add up in
  // the program's polling loops.
  bool systemPumpDue();
  // Sleeps until input may be waiting or the time is up; true when woken.
  bool waitForInput(int milliseconds);
  // Handles every queued event, after letting SDL read the display first when
  // pumpSystem; true when there was any.
  bool drainEvents(bool pumpSystem);
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);
  // Queues the keypad key that went down, as its extended keystroke, when no
  // text followed it.
  void settleKeypad();
  void addRepeats();

  // The driver's position from the real pointer (or the last set position
  // while the pointer has not moved away from it), clamped to the range.
  void driverPosition(int* halfX, int* y) const;
  bool pointerVisible() const { return cursorLevel_ == 0; }
  // The two ways of showing the picture with the pointer at (pointerX, y).
  void presentWithTextures(bool visible, int pointerX, int y);
  void presentOnProcessor(bool visible, int pointerX, int y);
  // The real pointer is at this window point (from a motion or button event).
  void pointerAt(int windowX, int windowY);
  // SDL clamps the pointer to the window and reports nothing once it has
  // left: a pointer that left across an edge counts as one pixel beyond it,
  // so that pushing it off the right side reads x 640 as on the PC.
  void pointerLeft();

  // The refresh slot a time falls in; one present per slot at most.
  std::int64_t slotAt(Clock::time_point t) const;
  // Presents if anything changed and this slot has no present yet. Returns
  // whether a known change still waits for a later slot.
  bool presentIfDue();
  void present();
  void saveScreenshot();

  std::string tail_;
  Files files_{"."};

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // 320 x 200, colours of the surface plus the pointer
  SDL_Texture* enlarged_ = nullptr;  // whole-number multiple, render target
  bool canUseTarget_ = false;
  // Without a graphics card the picture is scaled on the processor straight
  // into a texture of the destination's size, copied 1:1 to the window.
  bool scaleOnProcessor_ = false;
  SDL_Texture* direct_ = nullptr;
  std::vector<std::uint32_t> composed_;  // 320 x 200 with the pointer
  std::vector<ScaleTap> columnTaps_, rowTaps_;
  std::vector<std::uint32_t> scaledRows_;
  IntegerScale enlargedScale_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Viewport windowView_;  // in window coordinates (the mouse's)
  Viewport outputView_;  // in output pixels (the renderer's)

  const std::uint8_t* surface_ = nullptr;
  std::array<std::uint8_t, screenBytes> presented_{};       // surface bytes at the last present
  std::array<std::array<std::uint8_t, 3>, 256> colours_{};  // 6-bit components
  PixelLookup pixels_;                                      // the colour table as window pixels
  bool coloursChanged_ = false;
  bool mustRedraw_ = false;  // layout changed or window exposed

  int cursorLevel_ = -1;
  int minHalfX_ = 0;
  int maxHalfX_ = driverCellsX - 1;
  int minY_ = 0;
  int maxY_ = driverCellsY - 1;
  int pointerWindowX_ = 0;
  int pointerWindowY_ = 0;
  struct Warp {
    int windowX, windowY, halfX, y;
  };
  std::optional<Warp> warp_;  // the last set position while the pointer stays there
  int buttonsDown_ = 0;
  int buttonsLatched_ = 0;  // presses not yet read
  bool presentedPointerVisible_ = false;
  int presentedPointerX_ = -1;
  int presentedPointerY_ = -1;

  KeyBuffer keys_;
  Typematic typematic_;
  bool dropNextText_ = false;    // text of a repeat the system made
  bool textForHeldKey_ = false;  // the held key's keystroke comes as text
  struct KeypadPress {
    Keystroke keystroke;
    int scancode;
    std::uint64_t timeMs;
  };
  std::optional<KeypadPress> keypadPress_;  // waiting to see whether text follows

  bool closeRequested_ = false;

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
