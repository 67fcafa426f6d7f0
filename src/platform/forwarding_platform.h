// A platform that passes every call to another one: the base of probes that
// watch what the program does with a machine (measurements, tests), each
// overriding only the calls it watches.
#pragma once

#include <utility>

#include "platform/platform.h"

namespace platform {

// Each override hands its arguments to the wrapped platform and returns that platform's answer
// unchanged, keeping no state of its own beyond the reference. A derived class sees only calls
// made through itself: when the wrapped object calls one of its own methods, the call does not
// come back here. A virtual with a default body added to Platform needs a line here too, or it
// would run that default without reaching the wrapped object.
class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}
  void enterGraphics(const std::uint8_t* s) override { inner_.enterGraphics(s); }
  void leaveGraphics() override { inner_.leaveGraphics(); }
  void setColour(int i, int r, int g, int b) override { inner_.setColour(i, r, g, b); }
  void waitRefresh() override { inner_.waitRefresh(); }
  bool mouseReset() override { return inner_.mouseReset(); }
  void mouseShow() override { inner_.mouseShow(); }
  void mouseHide() override { inner_.mouseHide(); }
  MouseReading mouseRead() override { return inner_.mouseRead(); }
  void mouseSetPosition(int x, int y) override { inner_.mouseSetPosition(x, y); }
  void mouseRangeX(int a, int b) override { inner_.mouseRangeX(a, b); }
  void mouseRangeY(int a, int b) override { inner_.mouseRangeY(a, b); }
  std::optional<Keystroke> readKeystroke() override { return inner_.readKeystroke(); }
  void flushKeyboard() override { inner_.flushKeyboard(); }
  void setKeyRepeat(int d, int r) override { inner_.setKeyRepeat(d, r); }
  float clock() override { return inner_.clock(); }
  void wakeBy(float t) override { inner_.wakeBy(t); }
  void idle() override { inner_.idle(); }
  bool takeCloseRequest() override { return inner_.takeCloseRequest(); }
  void setTitle(const std::string& t) override { inner_.setTitle(t); }
  // The handler comes by value and is moved on, so nothing of it is kept here.
  void setEndHandler(EndHandler h) override { inner_.setEndHandler(std::move(h)); }
  // Hands out the wrapped platform's own object, so work done on it bypasses this class.
  Files& files() override { return inner_.files(); }
  std::string commandTail() override { return inner_.commandTail(); }
  void printLine(const std::string& t) override { inner_.printLine(t); }
  void printNote(const std::string& t) override { inner_.printNote(t); }
  bool waitsForBackgroundWrites() override { return inner_.waitsForBackgroundWrites(); }

 private:
  // Not owned: it must outlive this object. Being private, it is reached from a derived override
  // through ForwardingPlatform's version of the call.
  Platform& inner_;
};

}  // namespace platform
