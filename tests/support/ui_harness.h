// Runs one dialog on the headless machine, as the program would, for tests
// of the dialogs on their own: a fresh Ui on a cleared screen, the body run
// on the program's thread, and the script of user input applied to it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "dialogs/ui.h"
#include "platform/headless/session.h"

namespace testing_support {

class UiHarness {
 public:
  // The body runs once the machine is set up like the program's start-up:
  // mouse reset and ranged, graphics entered, pointer shown.
  explicit UiHarness(std::function<void(dialogs::Ui&)> body);
  ~UiHarness();

  void start();
  void run(std::string_view script);
  bool finished() const { return session_->ended(); }

  dialogs::Ui& ui() { return *ui_; }
  platform::HeadlessPlatform& machine() { return session_->machine(); }
  int pixel(int x, int y) const { return ui_->surface.pixels[y * 320 + x]; }

 private:
  std::unique_ptr<dialogs::Ui> ui_;
  std::unique_ptr<platform::Session> session_;
};

}  // namespace testing_support
