// The scripted session: a user's input, line by line, played into the real
// program on the headless machine.
//
// The program runs on a thread of its own and the session hands it one
// command (script.h) at a time: the program first runs until it waits for
// input; after each command it runs until it has settled (settle.h), so a
// command's effect is complete, as it would be in the window, before the
// next command or a look at the screen. Only one of the two threads runs at
// any moment, so between commands the caller may read the program's
// state, the surface, the colour table and the files. When the script ends
// the session stops the program wherever it is, by unwinding it from its
// next input poll.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/headless/headless_platform.h"
#include "platform/headless/script.h"
#include "platform/headless/settle.h"

namespace platform {

// Thrown through the program from an input poll when the session stops it.
struct SessionEnded {};

class Session final : private HeadlessDriver {
 public:
  using Program = std::function<int(Platform&)>;

  Session(Program program, HeadlessOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the program and returns when it first polls its input (or ends).
  void start();
  // Applies one command; false when the script cannot go on: the program
  // has ended (before or during it), or a shot could not be written
  // (shotFailure says why). The buttons and keystrokes of a click or a key
  // go in as one step each, so the program sees every press.
  bool apply(const ScriptCommand& command);
  // Parses and applies a whole script; an error names the line: a script
  // that does not parse, or a shot that could not be written.
  std::optional<ScriptError> run(std::string_view script);
  // Stops the program wherever it is (at its next input poll).
  void stop();

  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }
  HeadlessPlatform& machine() { return machine_; }

  // Writes the screen as an indexed PNG into the session's directory; false
  // when it could not be written, and shotFailure then says why.
  bool writeShot(const std::string& name);
  // From now on a shot is the picture as a window of this size shows it
  // instead: the 4:3 rectangle scaled as the window scales it, with the
  // pointer's arrow where the program shows the pointer, black around it, as
  // a PNG of colours. A size that is not positive goes back to indexed shots.
  void setShotWindow(int width, int height);
  // Why the last shot was not written (the system's reason, as the files
  // word it); nothing while every shot was.
  const std::optional<std::string>& shotFailure() const { return shotFailure_; }

 private:
  enum class Turn { program, controller };

  void beforeInput(HeadlessPlatform& machine) override;
  void handOver();  // controller side: let the program run until it yields

  Program program_;
  HeadlessPlatform machine_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  Turn turn_ = Turn::controller;
  bool started_ = false;
  bool stopRequested_ = false;
  bool ended_ = false;
  int exitCode_ = 0;

  std::optional<ScriptCommand> pending_;
  SettleDetector settle_;
  std::optional<std::string> shotFailure_;
  int shotWindowWidth_ = 0, shotWindowHeight_ = 0;
};

}  // namespace platform
