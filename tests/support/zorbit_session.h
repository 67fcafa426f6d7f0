// A user's session with the real program on the headless machine, for
// scenario tests: a fresh temporary directory, the program running in it,
// commands applied one at a time, and the program's state, the screen and
// the files open to inspection between them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/session.h"
#include "shell/program.h"
#include "support/scratch_directory.h"

namespace testing_support {

struct SessionSetup {
  std::string commandTail;
  bool mousePresent = true;
  // When given, what stands between the program and the machine (a probe
  // of what the program asks of it), made as the program starts.
  std::function<std::unique_ptr<platform::Platform>(platform::Platform& machine)> between = {};
};

class ZorbitSession {
 public:
  // directory: one to run in that outlives the session (a restart's);
  // empty for a fresh one of the session's own.
  explicit ZorbitSession(SessionSetup setup = {}, const std::string& directory = "");
  ~ZorbitSession();

  // Files to find in the directory; call before start.
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    writeFileBytes(path_ + "/" + name, bytes);
  }
  std::vector<std::uint8_t> readFile(const std::string& name) const {
    return readFileBytes(path_ + "/" + name);
  }
  bool fileExists(const std::string& name) const;
  const std::string& directory() const { return path_; }

  // Starts the program; it runs until it first polls its input.
  void start();
  // Starts the program and closes the two start-up info boxes.
  void startPastInfoBoxes();
  // Applies a script (a failure is recorded when it does not parse).
  void run(std::string_view script);
  void stop();

  bool ended() const { return session_->ended(); }
  int exitCode() const { return session_->exitCode(); }
  shell::Program& program() { return *program_; }
  platform::HeadlessPlatform& machine() { return session_->machine(); }
  platform::Session& session() { return *session_; }

  int pixel(int x, int y) const { return program_->surface.pixels[y * 320 + x]; }
  // The frame of a cell as rows of pixels, read from the screen.
  std::vector<std::uint8_t> cellPixels(int cell) const;

 private:
  // Removed after the session, which stops the program first; none when
  // the session runs in a directory it was given.
  std::optional<ScratchDirectory> directory_;
  std::string path_;
  std::unique_ptr<shell::Program> program_;
  std::unique_ptr<platform::Session> session_;
};

}  // namespace testing_support
