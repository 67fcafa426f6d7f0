#include "platform/keyboard_buffer.h"

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------------------
// KeyBuffer

bool KeyBuffer::push(Keystroke keystroke) {
  if (count_ == capacity) return false;
  entries_[(head_ + count_) % capacity] = keystroke;
  ++count_;
  return true;
}

std::optional<Keystroke> KeyBuffer::pop() {
  if (count_ == 0) return std::nullopt;
  Keystroke k = entries_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  return k;
}

void KeyBuffer::clear() {
  head_ = 0;
  count_ = 0;
}

// ---------------------------------------------------------------------------
// Typematic

void Typematic::setRate(int delayMilliseconds, int repeatsPerSecond) {
  delayMs_ = std::max(0, delayMilliseconds);
  perSecond_ = repeatsPerSecond;
  stop();
}

void Typematic::press(int scancode, std::optional<Keystroke> keystroke, std::uint64_t nowMs) {
  scancode_ = scancode;
  keystroke_ = keystroke;
  pressedAt_ = nowMs;
  reported_ = 0;
}

void Typematic::attach(Keystroke keystroke) {
  if (scancode_ && !keystroke_) keystroke_ = keystroke;
}

void Typematic::release(int scancode) {
  if (scancode_ && *scancode_ == scancode) stop();
}

void Typematic::stop() {
  scancode_.reset();
  keystroke_.reset();
  reported_ = 0;
}

int Typematic::due(std::uint64_t nowMs) {
  if (!keystroke_ || perSecond_ <= 0) return 0;
  std::uint64_t firstAt = pressedAt_ + static_cast<std::uint64_t>(delayMs_);
  if (nowMs < firstAt) return 0;
  // Repeat n (from 0) falls due when floor(n * 1000 / perSecond) <= elapsed,
  // that is for n < (elapsed + 1) * perSecond / 1000 (a ceiling division).
  auto elapsed = static_cast<std::int64_t>(nowMs - firstAt);
  std::int64_t count = ((elapsed + 1) * perSecond_ + 999) / 1000;
  std::int64_t fresh = count - reported_;
  reported_ = count;
  return static_cast<int>(std::clamp<std::int64_t>(fresh, 0, 1 << 30));
}

std::optional<std::uint64_t> Typematic::nextDueMs() const {
  if (!keystroke_ || perSecond_ <= 0) return std::nullopt;
  // Repeat n falls due at press + delay + floor(n * 1000 / perSecond); the
  // next one is number reported_.
  return pressedAt_ + static_cast<std::uint64_t>(delayMs_) +
         static_cast<std::uint64_t>(reported_ * 1000 / perSecond_);
}

// ---------------------------------------------------------------------------
// Keyboard

KeyAction Keyboard::keyDown(int scancode, const KeyMeaning& meaning, bool isModifier,
                            std::uint64_t nowMs) {
  dropNextText_ = false;
  textForHeldKey_ = false;
  switch (meaning.action) {
    case KeyAction::toggleFullScreen:
    case KeyAction::screenshot:
      typematic_.stop();
      break;
    case KeyAction::keystroke:
      keys_.push(meaning.keystroke);
      typematic_.press(scancode, meaning.keystroke, nowMs);
      break;
    case KeyAction::keypad:
      keypadPress_ = KeypadPress{meaning.keystroke, scancode, nowMs};
      break;
    case KeyAction::none:
      // A character key's keystroke comes as the text that follows; a
      // modifier going down stops the repeat of the key held before it.
      typematic_.press(scancode, std::nullopt, nowMs);
      textForHeldKey_ = !isModifier;
      break;
  }
  return meaning.action;
}

void Keyboard::text(const char* utf8) {
  if (dropNextText_) {
    dropNextText_ = false;
    return;
  }
  if (keypadPress_) {
    // NumLock is on: the keypad key types its digit or point.
    typematic_.press(keypadPress_->scancode, std::nullopt, keypadPress_->timeMs);
    textForHeldKey_ = true;
    keypadPress_.reset();
  }
  for (const char* p = utf8; *p != '\0'; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    if (byte < 32 || byte > 126) continue;  // control codes and UTF-8 beyond ASCII
    Keystroke k{byte, 0};
    keys_.push(k);
    if (textForHeldKey_) {
      typematic_.attach(k);
      textForHeldKey_ = false;
    }
  }
}

void Keyboard::settleKeypad() {
  if (!keypadPress_) return;
  keys_.push(keypadPress_->keystroke);
  typematic_.press(keypadPress_->scancode, keypadPress_->keystroke, keypadPress_->timeMs);
  keypadPress_.reset();
}

void Keyboard::addRepeats(std::uint64_t nowMs) {
  int n = std::min(typematic_.due(nowMs), KeyBuffer::capacity);
  std::optional<Keystroke> k = typematic_.held();
  for (int i = 0; k && i < n; ++i) keys_.push(*k);
}

}  // namespace platform
