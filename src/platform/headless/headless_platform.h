// The headless machine: display, mouse, keyboard and clock in memory.
//
// It is a working machine, not a stub: the colour table, the driver's
// pointer with its range and show/hide counter, the 15-keystroke buffer and
// the files of a real directory all behave as in the window. Time is virtual:
// the clock moves on by one millisecond at every input poll and every clock
// reading, so every loop that waits on the clock moves on and a run is
// exactly repeatable. A driver (the scripted session) is called before every
// input poll and may change the input state there, or stop the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/platform.h"

namespace platform {

struct HeadlessOptions {
  std::string directory = ".";
  std::string commandTail;
  bool mousePresent = true;
  // Where the virtual clock starts, in milliseconds since midnight.
  std::int64_t clockStartMs = 8 * 3600 * 1000;
};

class HeadlessPlatform;

// Called before every keyboard or mouse poll, on the program's thread.
class HeadlessDriver {
 public:
  virtual ~HeadlessDriver() = default;
  virtual void beforeInput(HeadlessPlatform& machine) = 0;
};

class HeadlessPlatform final : public Platform {
 public:
  static constexpr std::size_t keyboardCapacity = KeyBuffer::capacity;

  explicit HeadlessPlatform(HeadlessOptions options = {});

  void setDriver(HeadlessDriver* driver) { driver_ = driver; }

  // Platform.
  void enterGraphics(const std::uint8_t* surface) override;
  void leaveGraphics() override;
  void setColour(int index, int red, int green, int blue) override;
  void waitRefresh() override;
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
  float clock() override;
  bool takeCloseRequest() override;
  void setTitle(const std::string& text) override { title_ = text; }
  Files& files() override { return files_; }
  std::string commandTail() override { return options_.commandTail; }
  void printLine(const std::string& text) override { printed_.push_back(text); }
  void printNote(const std::string& text) override { notes_.push_back(text); }
  bool waitsForBackgroundWrites() override { return true; }

  // What the user does, as the driver applies it.
  // Moves the pointer to a screen pixel (the driver clamps it to its range).
  void movePointer(int x, int y);
  void setButtons(int buttons) { buttons_ = buttons; }
  // Queues a keystroke; false when the buffer is full and it was dropped.
  bool pressKey(Keystroke key);
  void requestClose() { closeRequested_ = true; }

  // What the machine shows.
  const std::uint8_t* surface() const { return surface_; }
  bool inGraphics() const { return surface_ != nullptr; }
  const std::array<std::array<std::uint8_t, 3>, 256>& colourTable() const { return colours_; }
  bool pointerVisible() const { return mouse_.visible(); }
  int pointerHalfX() const { return position().halfX; }
  int pointerY() const { return position().y; }
  int buttons() const { return buttons_; }
  std::size_t keysWaiting() const { return static_cast<std::size_t>(keys_.size()); }
  std::int64_t clockMs() const { return clockMs_; }
  std::int64_t inputPolls() const { return inputPolls_; }
  // The clock at the first keyboard or mouse poll (before it, the clock now).
  std::int64_t firstPollMs() const { return firstPollMs_ < 0 ? clockMs_ : firstPollMs_; }
  int refreshWaits() const { return refreshWaits_; }
  const std::vector<std::string>& printed() const { return printed_; }
  const std::vector<std::string>& notes() const { return notes_; }
  const std::string& title() const { return title_; }
  int keyRepeatDelayMs() const { return repeatDelayMs_; }
  int keyRepeatPerSecond() const { return repeatPerSecond_; }

 private:
  void poll();
  // The driver's position: always one it was set to, as no real pointer
  // moves here.
  MouseReading position() const;

  HeadlessOptions options_;
  Files files_;
  HeadlessDriver* driver_ = nullptr;

  const std::uint8_t* surface_ = nullptr;
  std::array<std::array<std::uint8_t, 3>, 256> colours_{};
  int refreshWaits_ = 0;

  bool mouseAnswered_ = false;
  // The shared driver's counter, ranges and set position; the buttons are
  // the script's as they are at each poll.
  MouseDriver mouse_;
  int buttons_ = 0;

  KeyBuffer keys_;
  int repeatDelayMs_ = 500, repeatPerSecond_ = 10;

  std::int64_t clockMs_;
  std::int64_t inputPolls_ = 0;
  std::int64_t firstPollMs_ = -1;
  bool closeRequested_ = false;
  std::vector<std::string> printed_;
  std::vector<std::string> notes_;
  std::string title_;
};

}  // namespace platform
