/*
 * Translates one browser key event into a press on the shared Keyboard, holding no state of its
 * own. The key name goes through two independent readings, one for a command or keystroke and one
 * for typed text, and domKeyDown passes on the text only when the keyboard answers the press with
 * no action. The physical code serves just to identify the key, so a release must be hashed from
 * the same code as its press.
 */
#include "platform/web/dom_keys.h"

#include <array>
#include <string>

#include "platform/keys.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  Keystroke keystroke;
};

// The keys with a name rather than a character, and their keystrokes (F12
// takes the screenshot instead).
constexpr std::array<NamedKey, 25> namedKeys = {{
    {"Enter", {13, 0}},
    {"Escape", {27, 0}},
    {"Backspace", {8, 0}},
    {"Tab", {9, 0}},
    {"ArrowUp", {0, scanUp}},
    {"ArrowDown", {0, scanDown}},
    {"ArrowLeft", {0, scanLeft}},
    {"ArrowRight", {0, scanRight}},
    {"Home", {0, scanHome}},
    {"End", {0, scanEnd}},
    {"PageUp", {0, scanPageUp}},
    {"PageDown", {0, scanPageDown}},
    {"Insert", {0, scanInsert}},
    {"Delete", {0, scanDelete}},
    {"F1", {0, functionKeyScan(1)}},
    {"F2", {0, functionKeyScan(2)}},
    {"F3", {0, functionKeyScan(3)}},
    {"F4", {0, functionKeyScan(4)}},
    {"F5", {0, functionKeyScan(5)}},
    {"F6", {0, functionKeyScan(6)}},
    {"F7", {0, functionKeyScan(7)}},
    {"F8", {0, functionKeyScan(8)}},
    {"F9", {0, functionKeyScan(9)}},
    {"F10", {0, functionKeyScan(10)}},
    {"F11", {0, functionKeyScan(11)}},
}};

constexpr std::array<std::string_view, 11> modifierKeys = {
    "Shift", "Control",  "Alt",     "AltGraph",   "Meta",  "OS",
    "Hyper", "CapsLock", "NumLock", "ScrollLock", "Super",
};

bool isPrintableAscii(std::string_view key) {
  return key.size() == 1 && key[0] >= 32 && key[0] <= 126;
}

}  // namespace

KeyMeaning meaningOfDomKey(std::string_view key, DomModifiers modifiers) {
  // Must precede the table, whose Enter entry matches whatever modifiers are held.
  if (key == "Enter" && modifiers.alt) return {KeyAction::toggleFullScreen, {}};
  if (key == "F12") return {KeyAction::screenshot, {}};
  for (const NamedKey& k : namedKeys) {
    if (k.name == key) return {KeyAction::keystroke, k.keystroke};
  }
  // Shift or CapsLock changes the letter's case, so both ranges count: "c" and "C" each give 3.
  // Ctrl with a digit falls through and, as domKeyText refuses it too, types nothing.
  if (modifiers.ctrl && !modifiers.alt && key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return {KeyAction::keystroke, {c - 'a' + 1, 0}};
    if (c >= 'A' && c <= 'Z') return {KeyAction::keystroke, {c - 'A' + 1, 0}};
  }
  return {};
}

std::string_view domKeyText(std::string_view key, DomModifiers modifiers) {
  if (!isPrintableAscii(key) || modifiers.meta) return {};
  // Unequal means exactly one is held; AltGr sets both and passes.
  if (modifiers.ctrl != modifiers.alt) return {};
  return key;
}

bool isDomModifierKey(std::string_view key) {
  for (std::string_view m : modifierKeys) {
    if (m == key) return true;
  }
  return false;
}

int domKeyId(std::string_view code) {
  // FNV-1a, folded into the positive ints.
  std::uint32_t h = 2166136261u;
  for (char c : code) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Clearing the top bit keeps the id non-negative; an empty code gives 18652613.
  return static_cast<int>(h & 0x7FFFFFFFu);
}

KeyAction domKeyDown(Keyboard& keyboard, std::string_view key, std::string_view code,
                     DomModifiers modifiers, std::uint64_t nowMs) {
  const KeyAction action = keyboard.keyDown(domKeyId(code), meaningOfDomKey(key, modifiers),
                                            isDomModifierKey(key), nowMs);
  // The copy supplies the terminating zero that a string_view need not have.
  const std::string text(domKeyText(key, modifiers));
  if (action == KeyAction::none && !text.empty()) keyboard.text(text.c_str());
  return action;
}

}  // namespace platform
