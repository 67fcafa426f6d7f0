/*
 * Runs the whole program on a headless session in a directory of its own or one handed in, and
 * lets tests read its files and screen. The program object and the directory outlive the session
 * that uses them, and the destructor stops the session before the members go.
 */
#include "support/zorbit_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/startup.h"

namespace testing_support {

ZorbitSession::ZorbitSession(SessionSetup setup, const std::string& directory)
    : program_(std::make_unique<shell::Program>()) {
  if (directory.empty()) directory_.emplace("test");
  path_ = directory_ ? directory_->path() : directory;
  platform::HeadlessOptions options;
  options.directory = path_;
  options.commandTail = setup.commandTail;
  options.mousePresent = setup.mousePresent;
  session_ = std::make_unique<platform::Session>(
      [this, between = std::move(setup.between)](platform::Platform& io) {
        if (!between) return shell::run(*program_, io);
        // The probe is owned by this callback, so it lasts for the whole run and goes when the
        // program returns.
        std::unique_ptr<platform::Platform> probe = between(io);
        return shell::run(*program_, *probe);
      },
      options);
}

ZorbitSession::~ZorbitSession() { session_->stop(); }

bool ZorbitSession::fileExists(const std::string& name) const {
  struct stat st {};
  return ::stat((path_ + "/" + name).c_str(), &st) == 0;
}

void ZorbitSession::start() { session_->start(); }

void ZorbitSession::startPastInfoBoxes() {
  start();
  run("key Enter\nkey Enter");
}

void ZorbitSession::run(std::string_view script) {
  if (std::optional<platform::ScriptError> e = session_->run(script)) {
    ADD_FAILURE() << "script line " << e->line << ": " << e->message;
  }
}

void ZorbitSession::stop() { session_->stop(); }

std::vector<std::uint8_t> ZorbitSession::cellPixels(int cell) const {
  const sheet::Sheet& g = program_->sheet;
  // The extra 1 steps past the first line of each pitch. With 15 columns and a pitch of 21, cell
  // 37 is column 7, row 2, so its frame starts at (148, 43).
  int x0 = (cell % g.columns) * g.pitchX + 1, y0 = (cell / g.columns) * g.pitchY + 1;
  std::vector<std::uint8_t> out;
  for (int y = 0; y < g.frameHeight; ++y) {
    for (int x = 0; x < g.frameWidth; ++x)
      out.push_back(program_->surface.pixels[(y0 + y) * 320 + x0 + x]);
  }
  return out;
}

}  // namespace testing_support
