// A platform that writes down every input the program takes from another
// one, as a script that zorbit-replay plays back on the headless machine.
//
// It sees what the program sees: the mouse readings (a line when the
// position the program works with, or a button, changes), the keystrokes the
// program read (keystrokes emptied from the buffer unread never reach it),
// and, told by the window, each F12 screenshot. Every line is preceded by
// "wait until T", T the seconds from the program's first input poll to the
// poll that found the input, to the millisecond: the replay keeps that
// timeline however long each step takes it. Positions the program sets
// itself are followed, so that only the user's moves are written. Every line
// is flushed at once, so a session that ends by a signal or a crash is
// written up to its last input.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/forwarding_platform.h"

namespace platform {

class RecordingPlatform final : public ForwardingPlatform {
 public:
  // Writes to out, which stays open as long as this platform; header is
  // written first as comment lines.
  RecordingPlatform(Platform& inner, std::FILE* out, const std::string& header);

  MouseReading mouseRead() override;
  void mouseSetPosition(int halfX, int y) override;
  void mouseRangeX(int minimum, int maximum) override;
  void mouseRangeY(int minimum, int maximum) override;
  std::optional<Keystroke> readKeystroke() override;

  // The window wrote a screenshot under this name.
  void noteScreenshot(const std::string& name);

 private:
  using Clock = std::chrono::steady_clock;

  void firstPoll();
  void line(const std::string& text);
  // The screen pixel the program takes for a driver x.
  static int pixelX(int halfX);
  void clampExpected();

  std::FILE* out_;
  std::optional<Clock::time_point> start_;
  long long writtenMs_ = -1;
  // The reading the program expects next if the user does nothing: at the
  // start, the screen's centre, where the replay's driver starts too.
  int halfX_ = 320, y_ = 100, buttons_ = 0;
  int minHalfX_ = 0, maxHalfX_ = 639, minY_ = 0, maxY_ = 199;
};

}  // namespace platform
