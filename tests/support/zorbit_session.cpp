#include "support/zorbit_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/startup.h"

namespace testing_support {

ZorbitSession::ZorbitSession(SessionSetup setup) : program_(std::make_unique<shell::Program>()) {
  std::string base = (std::filesystem::temp_directory_path() / "zorbit-test-XXXXXX").string();
  if (!mkdtemp(base.data())) ADD_FAILURE() << "cannot make a temporary directory";
  directory_ = base;
  platform::HeadlessOptions options;
  options.directory = directory_;
  options.commandTail = setup.commandTail;
  options.mousePresent = setup.mousePresent;
  session_ = std::make_unique<platform::Session>(
      [this](platform::Platform& io) { return shell::run(*program_, io); }, options);
}

ZorbitSession::~ZorbitSession() {
  session_->stop();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void ZorbitSession::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(directory_ + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ZorbitSession::readFile(const std::string& name) const {
  std::ifstream in(directory_ + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ZorbitSession::fileExists(const std::string& name) const {
  return std::filesystem::exists(directory_ + "/" + name);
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
  int x0 = (cell % g.columns) * g.pitchX + 1, y0 = (cell / g.columns) * g.pitchY + 1;
  std::vector<std::uint8_t> out;
  for (int y = 0; y < g.frameHeight; ++y) {
    for (int x = 0; x < g.frameWidth; ++x)
      out.push_back(program_->surface.pixels[(y0 + y) * 320 + x0 + x]);
  }
  return out;
}

}  // namespace testing_support
