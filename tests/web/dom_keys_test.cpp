// The browser's keys in the PC's terms: key names and modifiers to
// keystrokes, the text they type, and whole key presses fed to the shared
// keyboard as the page feeds them.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace platform {
namespace {

// Checks the browser key translation in two stages. Tables first pin down the pure lookups: a key
// name and its modifiers to an action, to typed text, to a modifier flag, and a physical key code
// to a number. The last test then runs whole presses through domKeyDown into one Keyboard, moving
// time forward by hand through millisecond arguments and emptying the buffer with drain between
// steps. The steps of that test share the keyboard's state, so their order and times matter.
constexpr DomModifiers none{};
constexpr DomModifiers ctrl{true, false, false};
constexpr DomModifiers alt{false, true, false};
// AltGr is Ctrl and Alt set together, so code that tests Ctrl alone would take an AltGr character
// for a control key.
constexpr DomModifiers altGr{true, true, false};
constexpr DomModifiers meta{false, false, true};

TEST(DomKeys, NamesAndModifiersBecomeTheWindowsKeystrokes) {
  struct Case {
    const char* key;
    DomModifiers modifiers;
    KeyAction action;
    // Keystroke rows fill one of the two and leave the other 0. With Ctrl a letter gives its place
    // in the alphabet, whatever its case: "a" is 1, "Z" is 26.
    int character, scan;
  };
  const Case cases[] = {
      {"Enter", none, KeyAction::keystroke, 13, 0},
      {"Enter", alt, KeyAction::toggleFullScreen, 0, 0},
      {"Escape", none, KeyAction::keystroke, 27, 0},
      {"Backspace", none, KeyAction::keystroke, 8, 0},
      {"Tab", none, KeyAction::keystroke, 9, 0},
      {"ArrowUp", none, KeyAction::keystroke, 0, scanUp},
      {"ArrowDown", none, KeyAction::keystroke, 0, scanDown},
      {"ArrowLeft", none, KeyAction::keystroke, 0, scanLeft},
      {"ArrowRight", ctrl, KeyAction::keystroke, 0, scanRight},
      {"Home", none, KeyAction::keystroke, 0, scanHome},
      {"End", none, KeyAction::keystroke, 0, scanEnd},
      {"PageUp", none, KeyAction::keystroke, 0, scanPageUp},
      {"PageDown", none, KeyAction::keystroke, 0, scanPageDown},
      {"Insert", none, KeyAction::keystroke, 0, scanInsert},
      {"Delete", none, KeyAction::keystroke, 0, scanDelete},
      {"F1", none, KeyAction::keystroke, 0, 59},
      {"F10", none, KeyAction::keystroke, 0, 68},
      {"F11", none, KeyAction::keystroke, 0, 133},
      {"F12", none, KeyAction::screenshot, 0, 0},
      {"a", ctrl, KeyAction::keystroke, 1, 0},
      {"Z", ctrl, KeyAction::keystroke, 26, 0},
      // Printable characters are typed as text; AltGr's characters too.
      {"a", none, KeyAction::none, 0, 0},
      {"A", none, KeyAction::none, 0, 0},
      {"@", altGr, KeyAction::none, 0, 0},
      {"a", altGr, KeyAction::none, 0, 0},
      {"1", ctrl, KeyAction::none, 0, 0},
      {"Shift", none, KeyAction::none, 0, 0},
      {"Clear", none, KeyAction::none, 0, 0},  // keypad 5 without NumLock
      {"Unidentified", none, KeyAction::none, 0, 0},
  };
  for (const Case& c : cases) {
    const KeyMeaning m = meaningOfDomKey(c.key, c.modifiers);
    EXPECT_EQ(m.action, c.action) << c.key;
    // In rows with another action the two zeros are only fillers, so the keystroke is not compared
    // there.
    if (c.action == KeyAction::keystroke) {
      EXPECT_EQ(m.keystroke.character, c.character) << c.key;
      EXPECT_EQ(m.keystroke.scan, c.scan) << c.key;
    }
  }
}

TEST(DomKeys, OnlyPrintableAsciiTypedWithoutCtrlOrAltIsText) {
  struct Case {
    const char* key;
    DomModifiers modifiers;
    const char* text;
  };
  const Case cases[] = {
      {"a", none, "a"},    {"A", none, "A"},    {" ", none, " "},
      {"~", none, "~"},    {"@", altGr, "@"},   {"a", ctrl, ""},
      {"a", alt, ""},      {"a", meta, ""},     {"\xc3\xa9", none, ""},  // é: beyond ASCII
      {"Enter", none, ""}, {"Shift", none, ""}, {"Dead", none, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(domKeyText(c.key, c.modifiers)), c.text) << c.key;
  }
}

TEST(DomKeys, ModifierKeysAndKeyIds) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "NumLock"}) {
    EXPECT_TRUE(isDomModifierKey(key)) << key;
  }
  // "ShiftLeft" is a physical code, not a key name, so it must not match; nor may an empty name.
  for (const char* key : {"a", "Enter", "ShiftLeft", "F1", ""}) {
    EXPECT_FALSE(isDomModifierKey(key)) << key;
  }
  // Physical keys apart, the same key always the same number.
  const std::vector<const char*> codes = {
      "KeyA", "KeyB", "Numpad8", "ArrowUp", "ShiftLeft", "ShiftRight", "Enter", "NumpadEnter", ""};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // The empty code needs a valid number of its own too.
    EXPECT_GE(domKeyId(codes[i]), 0) << codes[i];
    // The std::string copy holds the same characters at another address, so the number must come
    // from the text, not from the pointer.
    EXPECT_EQ(domKeyId(codes[i]), domKeyId(std::string(codes[i]))) << codes[i];
    // Starting at i + 1 compares each pair once and never a code with itself.
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      EXPECT_NE(domKeyId(codes[i]), domKeyId(codes[j])) << codes[i] << " " << codes[j];
    }
  }
}

// Empties the buffer into plain ints. Scan codes are negated so that they can't be mistaken for
// characters: Ctrl+A comes out as 1, an up arrow as -scanUp.
std::vector<int> drain(Keyboard& k) {
  std::vector<int> out;
  while (auto s = k.pop()) out.push_back(s->character != 0 ? s->character : -s->scan);
  return out;
}

TEST(DomKeys, KeyPressesReachTheBufferAndRepeatAsInTheWindow) {
  Keyboard k;
  k.setRate(250, 30);
  EXPECT_EQ(domKeyDown(k, "Shift", "ShiftLeft", none, 0), KeyAction::none);
  EXPECT_EQ(domKeyDown(k, "T", "KeyT", none, 0), KeyAction::none);
  // A release names the key by its physical code, so it matches the press whatever character that
  // press typed.
  k.keyUp(domKeyId("KeyT"));
  EXPECT_EQ(domKeyDown(k, "a", "KeyA", ctrl, 10), KeyAction::keystroke);
  k.keyUp(domKeyId("KeyA"));
  EXPECT_EQ(domKeyDown(k, "Enter", "Enter", alt, 20), KeyAction::toggleFullScreen);
  EXPECT_EQ(domKeyDown(k, "F12", "F12", none, 30), KeyAction::screenshot);
  // "T" returned KeyAction::none yet its text is in the buffer, while Alt+Enter and F12 left
  // nothing there.
  EXPECT_EQ(drain(k), (std::vector<int>{'T', 1}));

  // A held character repeats its text: first after 250 ms, then 30 a second.
  domKeyDown(k, "x", "KeyX", none, 1000);
  // The key went down at 1000, so 1249 is one millisecond short of the first repeat and the buffer
  // holds just the press itself.
  k.addRepeats(1249);
  EXPECT_EQ(drain(k), (std::vector<int>{'x'}));
  k.addRepeats(1250);
  EXPECT_EQ(drain(k), (std::vector<int>{'x'}));
  k.addRepeats(1250 + 1000);
  EXPECT_EQ(drain(k).size(), 15u) << "a second's 30 repeats fill the 15-key buffer";
  k.keyUp(domKeyId("KeyX"));
  k.addRepeats(5000);
  EXPECT_TRUE(drain(k).empty());

  // A held arrow repeats its extended keystroke; another key takes over.
  domKeyDown(k, "ArrowDown", "ArrowDown", none, 6000);
  k.addRepeats(6250);
  domKeyDown(k, "ArrowUp", "ArrowUp", none, 6260);
  // Releasing the key that no longer repeats must not stop the newer one: the up arrow, pressed at
  // 6260, still repeats at 6510.
  k.keyUp(domKeyId("ArrowDown"));
  k.addRepeats(6510);
  EXPECT_EQ(drain(k), (std::vector<int>{-scanDown, -scanDown, -scanUp, -scanUp}));
}

}  // namespace
}  // namespace platform
