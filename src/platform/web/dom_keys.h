// The browser's keys in the PC's terms: what a keydown event's key name
// (KeyboardEvent.key) with the modifiers held means to the keyboard buffer.
//
// The browser has already applied the layout, Shift and NumLock: a keypad
// key arrives as "8" or as "ArrowUp", so no key waits for text here. Nothing
// in this file needs a browser; the web backend feeds its answers to the
// shared Keyboard.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard_buffer.h"

namespace platform {

struct DomModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// Ctrl+letter 1..26, Enter 13, Esc 27, Backspace 8, Tab 9, the navigation
// and function keys as extended keystrokes with the PC scan code, Alt+Enter
// full screen, F12 a screenshot. A printable character is KeyAction::none:
// its keystroke is the text domKeyText gives.
KeyMeaning meaningOfDomKey(std::string_view key, DomModifiers modifiers);

// The text the key types, for Keyboard::text: the key name itself when it is
// one printable ASCII character typed without Ctrl, Alt or the system key
// (Ctrl and Alt together are AltGr, which types), else empty.
std::string_view domKeyText(std::string_view key, DomModifiers modifiers);

// Shift, Control, Alt and the other keys that type nothing by themselves.
bool isDomModifierKey(std::string_view key);

// A number that tells physical keys (KeyboardEvent.code) apart, as the
// Keyboard's scancode.
int domKeyId(std::string_view code);

// Feeds a keydown event (not one of the browser's own repeats) to the
// keyboard: the key's meaning, then the text it types. Returns the action
// for the page to carry out (toggleFullScreen, screenshot) or another one.
KeyAction domKeyDown(Keyboard& keyboard, std::string_view key, std::string_view code,
                     DomModifiers modifiers, std::uint64_t nowMs);

}  // namespace platform
