/*
 * Runs the program on its own thread and plays script commands into it, with turn_ deciding which
 * side may run. apply() leaves a command in pending_ and hands over the turn. The program thread,
 * parked in beforeInput(), wakes, applies the command to the machine itself and runs on until
 * settle_ reports quiet, then gives the turn back. Both sides wait on turnChanged_ under mutex_.
 * Shots need no turn, since the program is parked while they are taken.
 */
#include "platform/headless/session.h"

#include <variant>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/frame_painter.h"
#include "platform/png_writer.h"
#include "platform/window_geometry.h"

namespace platform {

Session::Session(Program program, HeadlessOptions options)
    : program_(std::move(program)), machine_(std::move(options)) {
  machine_.setDriver(this);
}

// The thread uses machine_, mutex_ and the other members, so it must be joined before they are
// destroyed.
Session::~Session() { stop(); }

void Session::start() {
  if (started_) return;
  started_ = true;
  // Set before the thread exists, so the wait below cannot mistake the initial controller turn for
  // the program's answer.
  turn_ = Turn::program;
  thread_ = std::thread([this] {
    int code = 0;
    try {
      code = program_(machine_);
    } catch (const SessionEnded&) {
      // The session stopped the program; nothing of it runs any more.
    }
    // Reached on a normal return and on a stop alike; a stopped program leaves exitCode_ at 0.
    std::lock_guard lock(mutex_);
    ended_ = true;
    exitCode_ = code;
    turn_ = Turn::controller;
    turnChanged_.notify_all();
  });
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [&] { return turn_ == Turn::controller; });
}

void Session::beforeInput(HeadlessPlatform&) {
  std::unique_lock lock(mutex_);
  // Throws again if the program swallowed the first SessionEnded and went on to poll.
  if (stopRequested_) throw SessionEnded{};
  if (!settle_.poll(machine_)) return;

  turn_ = Turn::controller;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [&] { return turn_ == Turn::program; });
  // Unwinding releases the lock, which the thread's closing block needs to take again.
  if (stopRequested_) throw SessionEnded{};
  if (pending_) {
    applyCommand(machine_, *pending_, settle_);
    pending_.reset();
  } else {
    settle_.restart();
  }
}

void Session::handOver() {
  std::unique_lock lock(mutex_);
  turn_ = Turn::program;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [&] { return turn_ == Turn::controller; });
}

bool Session::apply(const ScriptCommand& command) {
  if (!started_) start();
  if (ended_) return false;
  // A shot after the program has ended is never written, because the check above comes first.
  if (command.kind == ScriptCommand::Kind::shot) return writeShot(command.file);
  {
    std::lock_guard lock(mutex_);
    pending_ = command;
  }
  handOver();
  return !ended_;
}

std::optional<ScriptError> Session::run(std::string_view script) {
  auto parsed = parseScript(script);
  if (auto* e = std::get_if<ScriptError>(&parsed)) return *e;
  for (const ScriptCommand& c : std::get<std::vector<ScriptCommand>>(parsed)) {
    if (apply(c)) continue;
    // Without a shotFailure_ the program simply ended: the remaining commands are dropped and no
    // error is returned.
    if (shotFailure_) return ScriptError{c.line, "shot " + c.file + ": " + *shotFailure_};
    break;
  }
  return std::nullopt;
}

void Session::stop() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    if (!ended_) {
      stopRequested_ = true;
      turn_ = Turn::program;
      turnChanged_.notify_all();
      turnChanged_.wait(lock, [&] { return ended_; });
    }
  }
  thread_.join();
}

void Session::setShotWindow(int width, int height) {
  // Both sizes become 0 together, so writeShot() need test only the width.
  const bool sized = width > 0 && height > 0;
  shotWindowWidth_ = sized ? width : 0;
  shotWindowHeight_ = sized ? height : 0;
}

bool Session::writeShot(const std::string& name) {
  shotFailure_.reset();
  if (!machine_.surface()) {
    shotFailure_ = "the program shows no screen";
    return false;
  }
  std::vector<std::uint8_t> png;
  if (shotWindowWidth_ > 0) {
    PixelLookup lookup;
    for (int i = 0; i < 256; ++i) {
      const auto& c = machine_.colourTable()[i];
      lookup.setColour(i, opaquePixelOf6(c[0], c[1], c[2]));
    }
    const Viewport view = Viewport::fit(shotWindowWidth_, shotWindowHeight_);
    std::optional<FramePainter::Arrow> arrow;
    if (machine_.pointerVisible()) arrow = {machine_.pointerHalfX() / 2, machine_.pointerY()};
    const std::size_t width = static_cast<std::size_t>(shotWindowWidth_);
    std::vector<std::uint32_t> window(width * static_cast<std::size_t>(shotWindowHeight_),
                                      opaquePixelOf6(0, 0, 0));
    FramePainter painter;
    painter.setSize(view.width, view.height);
    // The target starts at the view's top left corner but steps by whole window rows: in a window
    // 800 wide, top 60 and left 0 start at pixel 48000. What lies outside the view keeps its black
    // fill.
    painter.paint(machine_.surface(), lookup, arrow,
                  window.data() + static_cast<std::size_t>(view.top) * width + view.left,
                  shotWindowWidth_);
    png = encodeRgbPng(window.data(), shotWindowWidth_, shotWindowHeight_);
  } else {
    png = encodeScreenPng(machine_.surface(), machine_.colourTable());
  }
  if (png.empty()) {
    shotFailure_ = "the picture could not be encoded";
    return false;
  }
  if (machine_.files().write(name, png)) return true;
  shotFailure_ = describe(machine_.files().lastFailure());
  return false;
}

}  // namespace platform
