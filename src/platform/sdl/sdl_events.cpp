// The window's input: SDL's events into the mouse driver and the keyboard,
// the end signals, and the sleep of a quiet poll in the X connection.
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/end_signals.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_platform.h"

namespace platform {
namespace {

int buttonBit(std::uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

}  // namespace

void SdlPlatform::pump(PollPolicy::Poll poll) {
  if (const char* signal = takeEndSignal()) {
    if (endHandler_) endHandler_(signal);
    closeWindow();
    if (sdlStarted_) SDL_Quit();
    endBySignal();
  }
  if (sdlStarted_) policy_.poll(poll);
}

double SdlPlatform::nowMs() {
  return std::chrono::duration<double, std::milli>(Clock::now() - epoch_).count();
}

bool SdlPlatform::takeEvents(bool thorough) {
  // Events that an earlier call read off the connection (a present's or a
  // warp's round trip, a title, the full-screen probe) wait in Xlib's queue
  // and no longer make the connection readable: before a sleep, and after
  // one, SDL reads them whatever the connection says.
  if (thorough) forcePump_ = true;
  return drainEvents(systemPumpDue());
}

bool SdlPlatform::systemPumpDue() {
  if (displayFd_ < 0 || forcePump_) return true;
  if (PollPolicy::slotAt(nowMs()) != pumpedSlot_) return true;
  pollfd connection{displayFd_, POLLIN, 0};
  return ::poll(&connection, 1, 0) > 0;
}

bool SdlPlatform::sleepUntil(std::optional<double> untilMs) {
  if (displayFd_ < 0) {
    // Other video systems wait in SDL, to the millisecond, rounded up.
    int milliseconds = -1;
    if (untilMs) milliseconds = static_cast<int>(std::max(0.0, std::ceil(*untilMs - nowMs())));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) == 0) return false;
    handleEvent(event);
    return true;
  }
  timespec timeout{};
  if (untilMs) {
    const double left = std::max(0.0, *untilMs - nowMs());
    const auto nanoseconds = static_cast<long long>(left * 1e6);
    timeout = {static_cast<time_t>(nanoseconds / 1000000000),
               static_cast<long>(nanoseconds % 1000000000)};
  }
  // An end signal that came after this poll's look must not wait for the
  // next event: the signals are held until ppoll, which takes them
  // atomically with starting to wait, and one already noted ends the sleep
  // before it begins.
  sigset_t held, before;
  endSignalSet(&held);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  bool woken = false;
  if (!endSignalWaiting()) {
    pollfd connection{displayFd_, POLLIN, 0};
    woken = ::ppoll(&connection, 1, untilMs ? &timeout : nullptr, &before) > 0;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return woken;
}

bool SdlPlatform::drainEvents(bool pumpSystem) {
  if (pumpSystem) {
    SDL_PumpEvents();
    pumpedSlot_ = PollPolicy::slotAt(nowMs());
    forcePump_ = false;
  }
  SDL_Event event;
  bool any = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handleEvent(event);
    any = true;
  }
  keyboard_.settleKeypad();
  return any;
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_TEXTINPUT) keyboard_.settleKeypad();
  switch (event.type) {
    case SDL_QUIT:
      requestClose();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateLayout();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          policy_.redrawAll();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          // SDL clamps the pointer to the window and reports nothing once
          // it has left: one pixel beyond the edge it crossed, so that
          // pushing it off the right side reads x 640 as on the PC.
          mouse_.pointerLeft(windowWidth_, windowHeight_);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Key and button releases may go to the other window.
          keyboard_.focusLost();
          mouse_.forgetButtons();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      policy_.redrawAll();
      break;
    case SDL_RENDER_DEVICE_RESET:
      prepareTextures();
      break;
    case SDL_MOUSEMOTION:
      mouse_.pointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouse_.pointerAt(event.button.x, event.button.y);
      mouse_.buttonsDown(buttonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      mouse_.pointerAt(event.button.x, event.button.y);
      mouse_.buttonsUp(buttonBit(event.button.button));
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      keyboard_.keyUp(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      keyboard_.text(event.text.text);
      break;
    default:
      break;
  }
}

void SdlPlatform::handleKeyDown(const SDL_KeyboardEvent& key) {
  // The system's own repeats are ignored, with the text each one types.
  if (key.repeat != 0) {
    keyboard_.systemRepeat();
    return;
  }
  const KeyAction action =
      keyboard_.keyDown(key.keysym.scancode, meaningOfKey(key.keysym.sym, key.keysym.mod),
                        isModifierKey(key.keysym.sym), static_cast<std::uint64_t>(nowMs()));
  if (action == KeyAction::toggleFullScreen && window_ != nullptr) {
    toggleFullScreen();
  } else if (action == KeyAction::screenshot) {
    saveScreenshot();
  }
}

}  // namespace platform
