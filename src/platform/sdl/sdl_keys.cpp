/*
 * Translates one SDL key press into an action and a keystroke by fixed tables, keeping no state
 * between calls. SdlPlatform::handleKeyDown asks both functions about each press that is not a
 * system repeat and hands the two answers to the keyboard together. The keyboard then returns the
 * action that decides on full screen or a screenshot.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/keys.h"

namespace platform {

// The first match wins: named keys, then the keypad, then Ctrl with a letter. Modifiers count only
// for Enter and the letters, so Shift+Tab is still 9 and Ctrl+Up is still the plain arrow.
KeyMeaning meaningOfKey(SDL_Keycode key, std::uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // A keystroke is a pair: a character has scan code 0, an extended key has character 0 and its
  // scan code second.
  auto character = [](int c) { return KeyMeaning{KeyAction::keystroke, {c, 0}}; };
  auto extended = [](int scan) { return KeyMeaning{KeyAction::keystroke, {0, scan}}; };

  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return alt ? KeyMeaning{KeyAction::toggleFullScreen, {}} : character(13);
    case SDLK_ESCAPE:
      return character(27);
    case SDLK_BACKSPACE:
      return character(8);
    case SDLK_TAB:
      return character(9);
    case SDLK_F12:
      return {KeyAction::screenshot, {}};
    case SDLK_UP:
      return extended(scanUp);
    case SDLK_DOWN:
      return extended(scanDown);
    case SDLK_LEFT:
      return extended(scanLeft);
    case SDLK_RIGHT:
      return extended(scanRight);
    case SDLK_HOME:
      return extended(scanHome);
    case SDLK_END:
      return extended(scanEnd);
    case SDLK_PAGEUP:
      return extended(scanPageUp);
    case SDLK_PAGEDOWN:
      return extended(scanPageDown);
    case SDLK_INSERT:
      return extended(scanInsert);
    case SDLK_DELETE:
      return extended(scanDelete);
    case SDLK_F1:
      return extended(functionKeyScan(1));
    case SDLK_F2:
      return extended(functionKeyScan(2));
    case SDLK_F3:
      return extended(functionKeyScan(3));
    case SDLK_F4:
      return extended(functionKeyScan(4));
    case SDLK_F5:
      return extended(functionKeyScan(5));
    case SDLK_F6:
      return extended(functionKeyScan(6));
    case SDLK_F7:
      return extended(functionKeyScan(7));
    case SDLK_F8:
      return extended(functionKeyScan(8));
    case SDLK_F9:
      return extended(functionKeyScan(9));
    case SDLK_F10:
      return extended(functionKeyScan(10));
    case SDLK_F11:
      return extended(functionKeyScan(11));
    default:
      break;
  }

  // The keypad's digits and point, as the navigation keys printed on them
  // (5 has none).
  auto keypad = [](int scan) { return KeyMeaning{KeyAction::keypad, {0, scan}}; };
  switch (key) {
    case SDLK_KP_8:
      return keypad(scanUp);
    case SDLK_KP_2:
      return keypad(scanDown);
    case SDLK_KP_4:
      return keypad(scanLeft);
    case SDLK_KP_6:
      return keypad(scanRight);
    case SDLK_KP_7:
      return keypad(scanHome);
    case SDLK_KP_1:
      return keypad(scanEnd);
    case SDLK_KP_9:
      return keypad(scanPageUp);
    case SDLK_KP_3:
      return keypad(scanPageDown);
    case SDLK_KP_0:
      return keypad(scanInsert);
    case SDLK_KP_PERIOD:
      return keypad(scanDelete);
    default:
      break;
  }

  // SDL's letter keycodes are the lower-case ASCII codes whatever Shift does, so Ctrl+C and
  // Ctrl+Shift+C both give 99 - 97 + 1 = 3. With Alt held as well, the letter falls through to the
  // empty meaning.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) return character(key - SDLK_a + 1);
  return {};
}

// These keys get the same empty meaning as printable ones from meaningOfKey, so this separate
// answer is what tells the two apart.
bool isModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace platform
