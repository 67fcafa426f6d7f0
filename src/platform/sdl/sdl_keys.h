// The SDL window's key table: what an SDL key with its modifiers means to the
// program's keyboard.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/keyboard_buffer.h"

namespace platform {

// The meaning of an SDL key with the modifiers held (SDL_Keymod bits):
// Ctrl+letter 1..26, Enter 13, Esc 27, Backspace 8, Tab 9, navigation and
// function keys as extended keystrokes with the PC scan code. The keypad's
// digits and point are KeyAction::keypad with the scan code of the key printed
// beside the digit: which of the two they give depends on NumLock, and the
// text input that follows the key (or its absence) tells that more reliably
// than the modifier bits do. Printable characters are KeyAction::none: they
// come as text input.
KeyMeaning meaningOfKey(SDL_Keycode key, std::uint16_t modifiers);

// Shift, Ctrl, Alt, the system keys and the locks: keys that type nothing.
bool isModifierKey(SDL_Keycode key);

}  // namespace platform
