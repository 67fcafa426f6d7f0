/*
 * Runs a dialog body on a headless session with its own Ui, and turns script errors into test
 * failures.
 */
#include "support/ui_harness.h"

#include <gtest/gtest.h>

namespace testing_support {

// The Ui is made before the session, whose callback uses it through this, and it is destroyed
// after the session.
UiHarness::UiHarness(std::function<void(dialogs::Ui&)> body)
    : ui_(std::make_unique<dialogs::Ui>()) {
  session_ = std::make_unique<platform::Session>(
      [this, body](platform::Platform& io) {
        // The mouse is set up before graphics start, and the pointer is shown only once the
        // machine has the surface's pixels.
        dialogs::Ui& ui = *ui_;
        ui.io = &io;
        screen::mouseService(ui, screen::mouseReset);
        screen::mouseService(ui, screen::mouseRangeX);
        screen::mouseService(ui, screen::mouseRangeY);
        io.enterGraphics(ui.surface.pixels.data());
        screen::intervalElapsed(ui, 5, -1.0f);
        screen::showPointer(ui);
        body(ui);
        return 0;
      },
      platform::HeadlessOptions{});
}

UiHarness::~UiHarness() { session_->stop(); }

void UiHarness::start() { session_->start(); }

void UiHarness::run(std::string_view script) {
  if (std::optional<platform::ScriptError> e = session_->run(script)) {
    ADD_FAILURE() << "script line " << e->line << ": " << e->message;
  }
}

}  // namespace testing_support
