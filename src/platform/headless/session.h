// The scripted session: a user's input, line by line, played into the real
// program on the headless machine.
//
// A script is plain text, one command a line, "#" starting a comment:
//   move X Y | press [left|right] | release [left|right] | click X Y [left|right]
//   key NAME | type TEXT | wait SECONDS | shot FILE.png
// The program runs on a thread of its own and the session hands it one
// command at a time: the program first runs until it waits for input; after
// each command it runs until it has polled the keyboard or the mouse at least
// three more times with the keyboard buffer empty and nothing on the screen
// changing between those polls (and, for wait, until the virtual clock has
// moved on by the time given). So a command's effect is complete, as it would
// be in the window, before the next command or a look at the screen. Only one of the two threads
// runs at any moment, so between commands the caller may read the program's
// state, the surface, the colour table and the files. When the script ends
// the session stops the program wherever it is, by unwinding it from its
// next input poll.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace platform {

struct ScriptCommand {
  enum class Kind { move, press, release, key, wait, shot };
  Kind kind = Kind::move;
  int x = 0, y = 0;
  int buttons = 1;        // press/release: the button's bit
  Keystroke keystroke{};  // key
  double seconds = 0;     // wait
  std::string file;       // shot
  int line = 0;           // where it stood in the script
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Translates one script into commands ("click" and "type" become several).
std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(std::string_view text);

// The keystroke a key NAME stands for, if the name is known.
std::optional<Keystroke> keystrokeNamed(std::string_view name);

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
  // Applies one command; false when the program has ended (before or during
  // it). The buttons and keystrokes of a click or a key go in as one step
  // each, so the program sees every press.
  bool apply(const ScriptCommand& command);
  // Parses and applies a whole script; an error names the line.
  std::optional<ScriptError> run(std::string_view script);
  // Stops the program wherever it is (at its next input poll).
  void stop();

  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }
  HeadlessPlatform& machine() { return machine_; }

  // Writes the screen as an indexed PNG into the session's directory.
  bool writeShot(const std::string& name);

 private:
  enum class Turn { program, controller };

  void beforeInput(HeadlessPlatform& machine) override;
  void handOver();  // controller side: let the program run until it yields
  bool settled() const;
  bool screenChanged();
  void applyNow(const ScriptCommand& command);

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
  std::int64_t pollsSinceCommand_ = 0;
  std::int64_t quietPolls_ = 0;
  std::vector<std::uint8_t> lastSurface_;
  std::array<std::array<std::uint8_t, 3>, 256> lastColours_{};
  bool lastPointerVisible_ = false;
  int lastPointerX_ = -1, lastPointerY_ = -1;
  std::int64_t waitUntilMs_ = 0;
};

}  // namespace platform
