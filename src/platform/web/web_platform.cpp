#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/frame_painter.h"
#include "platform/png_writer.h"
#include "platform/screenshot_name.h"
#include "platform/web/dom_keys.h"

// The JavaScript half, web_library.js.
extern "C" {
// Shows the canvas; the surface stays readable for the page's test hook.
void zorbit_web_enter(const std::uint8_t* surface);
void zorbit_web_leave();
// Copies up to max queued events into out; returns how many.
int zorbit_web_take_events(platform::WebEvent* out, int max);
// Makes the canvas width x height device pixels at (left, top) in the stage.
void zorbit_web_place(int left, int top, int width, int height);
// Puts the rectangle of columns x rows canvas pixels at (left, top) of the
// picture at pixels (width x height, bytes R, G, B, A each) on the canvas,
// which keeps the rest; startedMs: when making the picture began (for the
// page's measurements); the arrow's tip, when visible, is on screen pixel
// (pointerX, pointerY) (for the tests).
void zorbit_web_present(const std::uint32_t* pixels, int width, int height, int left, int top,
                        int columns, int rows, double startedMs, int pointerX, int pointerY,
                        int pointerVisible);
// Sleeps until an event arrives or, unless milliseconds is negative, the
// time is up (Asyncify); returns 1 when an event ended the sleep, else 0.
int zorbit_web_wait(int milliseconds);
// Sleeps until the browser's next animation frame (Asyncify).
void zorbit_web_wait_frame();
double zorbit_web_seconds_since_midnight();
void zorbit_web_print(const char* text);
void zorbit_web_toggle_full_screen();
void zorbit_web_set_title(const char* text);
void zorbit_web_ended();
// Takes in what the page's other tabs stored since the last call
// (stored_directory.js; Asyncify).
void zorbit_web_take_stored_changes();
}

namespace platform {
namespace {

static_assert(sizeof(WebEvent) == 68, "web_library.js writes events of 68 bytes");

// The canvas takes bytes R, G, B, A: a little-endian word 0xAABBGGRR.
std::uint32_t canvasPixelOf6(int red6, int green6, int blue6) {
  const std::uint32_t argb = opaquePixelOf6(red6, green6, blue6);
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

WebPlatform::WebPlatform(std::string tail) : tail_(std::move(tail)) {
  epochMs_ = emscripten_get_now();
  for (int i = 0; i < 256; ++i) pixels_.setColour(i, canvasPixelOf6(0, 0, 0));
  placePicture(areaWidth_, areaHeight_);
}

void WebPlatform::placePicture(int areaWidth, int areaHeight) {
  areaWidth_ = std::max(1, areaWidth);
  areaHeight_ = std::max(1, areaHeight);
  view_ = Viewport::fit(areaWidth_, areaHeight_);
  painter_.setSize(view_.width, view_.height);
  scaled_.assign(static_cast<std::size_t>(view_.width) * static_cast<std::size_t>(view_.height), 0);
  zorbit_web_place(view_.left, view_.top, view_.width, view_.height);
  policy_.redrawAll();
}

WebPlatform::~WebPlatform() { zorbit_web_ended(); }

// ---------------------------------------------------------------------------
// Display

void WebPlatform::enterGraphics(const std::uint8_t* surface) {
  surface_ = surface;
  for (int i = 0; i < 256; ++i) setColour(i, 0, 0, 0);
  policy_.setSurface(surface);
  zorbit_web_enter(surface);
}

void WebPlatform::leaveGraphics() {
  surface_ = nullptr;
  policy_.setSurface(nullptr);
  zorbit_web_leave();
}

void WebPlatform::setColour(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(red & 63),
                                   static_cast<std::uint8_t>(green & 63),
                                   static_cast<std::uint8_t>(blue & 63)};
  if (c == colours_[index]) return;
  colours_[index] = c;
  pixels_.setColour(index, canvasPixelOf6(c[0], c[1], c[2]));
  policy_.coloursChanged();
}

void WebPlatform::waitRefresh() {
  policy_.poll(PollPolicy::Poll::refresh);
  zorbit_web_wait_frame();
  policy_.afterRefresh();
}

double WebPlatform::nowMs() { return emscripten_get_now() - epochMs_; }

double WebPlatform::secondsSinceMidnight() { return zorbit_web_seconds_since_midnight(); }

PointerPlace WebPlatform::pointer() {
  int halfX = 0;
  int y = 0;
  mouse_.position(view_, &halfX, &y);
  return {mouse_.visible(), halfX / 2, y};
}

void WebPlatform::present(const PointerPlace& pointer) {
  const double started = emscripten_get_now();
  std::optional<FramePainter::Arrow> arrow;
  if (pointer.visible) arrow = FramePainter::Arrow{pointer.x, pointer.y};
  // The canvas keeps the last picture: only what shows the changed part of
  // the surface is painted and put.
  const SurfaceArea changed = policy_.changedSincePresent(pointer);
  FramePainter::Rows rows;
  FramePainter::Columns columns;
  if (!changed.empty()) {
    rows = painter_.paint(surface_, pixels_, arrow, scaled_.data(), view_.width, changed.top,
                          changed.bottom);
    columns = painter_.columnsShowing(changed.left, changed.right);
  }
  zorbit_web_present(scaled_.data(), view_.width, view_.height, columns.first, rows.first,
                     columns.count, rows.count, started, pointer.x, pointer.y,
                     pointer.visible ? 1 : 0);
}

void WebPlatform::saveScreenshot() {
  if (surface_ == nullptr) return;
  // The free name as the store has it now: another tab may have taken one.
  Files& disk = files();
  std::optional<std::string> name = nextScreenshotName(disk);
  if (!name) return;
  std::vector<std::uint8_t> png = encodeScreenPng(surface_, colours_);
  // The program's own boxes belong to the program; the page can only say
  // beside the canvas that a screenshot was not written.
  if (png.empty() || !disk.write(*name, png)) printLine("Zorbit: could not write " + *name);
}

// ---------------------------------------------------------------------------
// Events

bool WebPlatform::takeEvents(bool) { return drainEvents(); }

bool WebPlatform::sleepUntil(std::optional<double> untilMs) {
  // With nothing due the page sleeps until an event, with no timer; the
  // page's timers count whole milliseconds; a sleep of none still gives the
  // browser its turn.
  if (!untilMs) return zorbit_web_wait(-1) != 0;
  const double milliseconds = std::ceil(*untilMs - nowMs());
  return zorbit_web_wait(static_cast<int>(std::clamp(milliseconds, 0.0, 1e9))) != 0;
}

bool WebPlatform::drainEvents() {
  constexpr int batch = 32;
  std::array<WebEvent, batch> events;
  bool any = false;
  for (;;) {
    const int n = zorbit_web_take_events(events.data(), batch);
    for (int i = 0; i < n; ++i) handle(events[i]);
    any = any || n > 0;
    if (n < batch) break;
  }
  keyboard_.settleKeypad();
  return any;
}

void WebPlatform::handle(const WebEvent& event) {
  switch (event.type) {
    case WebEvent::pointerMove:
      mouse_.pointerAt(event.x, event.y);
      break;
    case WebEvent::buttonDown:
      if ((event.flags & WebEvent::relativeFlag) == 0) mouse_.pointerAt(event.x, event.y);
      mouse_.buttonsDown(event.buttons);
      break;
    case WebEvent::buttonUp:
      if ((event.flags & WebEvent::relativeFlag) == 0) mouse_.pointerAt(event.x, event.y);
      mouse_.buttonsUp(event.buttons);
      break;
    case WebEvent::pointerMoveBy:
      // The locked pointer stays in the stage, as a real one on its screen.
      mouse_.pointerAt(std::clamp(mouse_.pointerX() + event.x, 0, areaWidth_ - 1),
                       std::clamp(mouse_.pointerY() + event.y, 0, areaHeight_ - 1));
      break;
    case WebEvent::pointerLock:
      pointerLocked_ = event.x != 0;
      break;
    case WebEvent::keyDown:
      handleKeyDown(event);
      break;
    case WebEvent::keyUp:
      keyboard_.keyUp(domKeyId(event.code));
      break;
    case WebEvent::resize:
      placePicture(event.x, event.y);
      break;
    case WebEvent::focusLost:
      // Key and button releases may go to another window now.
      keyboard_.focusLost();
      mouse_.forgetButtons();
      break;
    default:
      break;
  }
}

void WebPlatform::handleKeyDown(const WebEvent& event) {
  // The browser's own repeats are ignored: the keyboard repeats on its own.
  if ((event.flags & WebEvent::repeatFlag) != 0) return;
  DomModifiers modifiers;
  modifiers.ctrl = (event.flags & WebEvent::ctrlFlag) != 0;
  modifiers.alt = (event.flags & WebEvent::altFlag) != 0;
  modifiers.meta = (event.flags & WebEvent::metaFlag) != 0;
  const std::string_view key(event.key, strnlen(event.key, sizeof event.key));
  const std::string_view code(event.code, strnlen(event.code, sizeof event.code));
  switch (domKeyDown(keyboard_, key, code, modifiers, static_cast<std::uint64_t>(nowMs()))) {
    case KeyAction::toggleFullScreen:
      zorbit_web_toggle_full_screen();
      break;
    case KeyAction::screenshot:
      saveScreenshot();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Mouse driver

bool WebPlatform::mouseReset() {
  mouse_.reset();
  return true;
}

void WebPlatform::mouseShow() { mouse_.show(); }

void WebPlatform::mouseHide() { mouse_.hide(); }

MouseReading WebPlatform::mouseRead() {
  policy_.poll(PollPolicy::Poll::mouse);
  return mouse_.read(view_);
}

void WebPlatform::mouseSetPosition(int halfX, int y) {
  if (!pointerLocked_) {
    mouse_.setPosition(halfX, y, mouse_.pointerX(), mouse_.pointerY());
    return;
  }
  // The locked pointer is the page's own: it moves there, as the window
  // moves the system pointer.
  if (mouse_.alreadyAt(view_, halfX, y)) return;
  halfX = mouse_.clampHalfX(halfX);
  y = mouse_.clampY(y);
  const int windowX = view_.windowXFor(halfX);
  const int windowY = view_.windowYFor(y);
  mouse_.pointerAt(windowX, windowY);
  mouse_.setPosition(halfX, y, windowX, windowY, true);
}

void WebPlatform::mouseRangeX(int minimum, int maximum) { mouse_.setRangeX(minimum, maximum); }

void WebPlatform::mouseRangeY(int minimum, int maximum) { mouse_.setRangeY(minimum, maximum); }

// ---------------------------------------------------------------------------
// Keyboard, clock, the rest

std::optional<Keystroke> WebPlatform::readKeystroke() {
  policy_.poll(PollPolicy::Poll::keyboard);
  return keyboard_.pop();
}

void WebPlatform::flushKeyboard() { keyboard_.clear(); }

void WebPlatform::setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) {
  keyboard_.setRate(delayMilliseconds, repeatsPerSecond);
}

float WebPlatform::clock() { return static_cast<float>(zorbit_web_seconds_since_midnight()); }

void WebPlatform::wakeBy(float clockSeconds) { policy_.wakeBy(clockSeconds); }

void WebPlatform::idle() { policy_.poll(PollPolicy::Poll::idle); }

Files& WebPlatform::files() {
  zorbit_web_take_stored_changes();
  return files_;
}

void WebPlatform::setTitle(const std::string& text) { zorbit_web_set_title(text.c_str()); }

void WebPlatform::printLine(const std::string& text) { zorbit_web_print(text.c_str()); }

}  // namespace platform
