// Tests of the SDL window's pieces that need no window: the key table, the
// command tail and the clock.
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_keys.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Keys

TEST(KeyTable, TranslatesKeysWithModifiers) {
  // One row of the key table. The character and scan values count only in rows whose action is
  // keystroke or keypad; the zeros in the other rows are fillers that nothing checks.
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    KeyAction action;
    int character, scan;
  };
  using A = KeyAction;
  // A plain key carries its value in character with scan 0, and an extended key has character 0
  // and its code in scan. Ctrl with a letter gives the letter's place in the alphabet, so A is 1
  // and Z is 26; Shift changes nothing there, but adding Alt turns the result into none. F1, F5
  // and F10 lie on one run, 59, 63 and 68, while F11 jumps to 133.
  const Case cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, A::keystroke, 13, 0},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, A::keystroke, 13, 0},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, A::toggleFullScreen, 0, 0},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, A::toggleFullScreen, 0, 0},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, A::keystroke, 27, 0},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, A::keystroke, 8, 0},
      {"Tab", SDLK_TAB, KMOD_NONE, A::keystroke, 9, 0},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, A::keystroke, 1, 0},
      {"Ctrl+B", SDLK_b, KMOD_RCTRL, A::keystroke, 2, 0},
      {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, A::keystroke, 26, 0},
      {"Ctrl+Alt+A types text", SDLK_a, KMOD_LCTRL | KMOD_LALT, A::none, 0, 0},
      {"Ctrl+1 is nothing", SDLK_1, KMOD_LCTRL, A::none, 0, 0},
      {"a types text", SDLK_a, KMOD_NONE, A::none, 0, 0},
      {"Shift+a types text", SDLK_a, KMOD_LSHIFT, A::none, 0, 0},
      {"space types text", SDLK_SPACE, KMOD_NONE, A::none, 0, 0},
      {"minus types text", SDLK_MINUS, KMOD_NONE, A::none, 0, 0},
      {"Up", SDLK_UP, KMOD_NONE, A::keystroke, 0, 72},
      {"Down", SDLK_DOWN, KMOD_NONE, A::keystroke, 0, 80},
      {"Left", SDLK_LEFT, KMOD_NONE, A::keystroke, 0, 75},
      {"Right", SDLK_RIGHT, KMOD_NONE, A::keystroke, 0, 77},
      {"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, A::keystroke, 0, 77},
      {"Home", SDLK_HOME, KMOD_NONE, A::keystroke, 0, 71},
      {"End", SDLK_END, KMOD_NONE, A::keystroke, 0, 79},
      {"PageUp", SDLK_PAGEUP, KMOD_NONE, A::keystroke, 0, 73},
      {"PageDown", SDLK_PAGEDOWN, KMOD_NONE, A::keystroke, 0, 81},
      {"Insert", SDLK_INSERT, KMOD_NONE, A::keystroke, 0, 82},
      {"Delete", SDLK_DELETE, KMOD_NONE, A::keystroke, 0, 83},
      {"F1", SDLK_F1, KMOD_NONE, A::keystroke, 0, 59},
      {"F5", SDLK_F5, KMOD_NONE, A::keystroke, 0, 63},
      {"F10", SDLK_F10, KMOD_NONE, A::keystroke, 0, 68},
      {"F11", SDLK_F11, KMOD_NONE, A::keystroke, 0, 133},
      {"F12", SDLK_F12, KMOD_NONE, A::screenshot, 0, 0},
      // The keypad's digits give the extended key unless text follows.
      {"keypad 8", SDLK_KP_8, KMOD_NONE, A::keypad, 0, 72},
      {"keypad 8 with NumLock", SDLK_KP_8, KMOD_NUM, A::keypad, 0, 72},
      {"keypad 2", SDLK_KP_2, KMOD_NONE, A::keypad, 0, 80},
      {"keypad 4", SDLK_KP_4, KMOD_NONE, A::keypad, 0, 75},
      {"keypad 6", SDLK_KP_6, KMOD_NONE, A::keypad, 0, 77},
      {"keypad 7", SDLK_KP_7, KMOD_NONE, A::keypad, 0, 71},
      {"keypad 1", SDLK_KP_1, KMOD_NONE, A::keypad, 0, 79},
      {"keypad 9", SDLK_KP_9, KMOD_NONE, A::keypad, 0, 73},
      {"keypad 3", SDLK_KP_3, KMOD_NONE, A::keypad, 0, 81},
      {"keypad 0", SDLK_KP_0, KMOD_NONE, A::keypad, 0, 82},
      {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, A::keypad, 0, 83},
      {"keypad 5", SDLK_KP_5, KMOD_NONE, A::none, 0, 0},
      {"keypad plus types text", SDLK_KP_PLUS, KMOD_NUM, A::none, 0, 0},
      {"left Shift", SDLK_LSHIFT, KMOD_LSHIFT, A::none, 0, 0},
  };
  for (const Case& c : cases) {
    KeyMeaning m = meaningOfKey(c.key, c.modifiers);
    // A failed expectation doesn't end the loop, so one run reports every wrong row by its name.
    EXPECT_EQ(m.action, c.action) << c.name;
    if (c.action == A::keystroke || c.action == A::keypad) {
      EXPECT_EQ(m.keystroke.character, c.character) << c.name;
      EXPECT_EQ(m.keystroke.scan, c.scan) << c.name;
    }
  }
}

// ---------------------------------------------------------------------------
// Command tail and clock

TEST(Clock, CountsSecondsSinceMidnightFinerThanATick) {
  SdlPlatform machine("");
  // Late in the day a float can only step by 1/128 s, about 0.008, so each reading may be off by
  // half of that. The tolerance below has to leave room for it.
  float first = machine.clock();
  // The accepted difference runs from 0.005 to 0.055 s. Whole seconds would give 0 or 1, and ticks
  // of 1/18 s would give 0 or 0.056, all outside the band. The sleep may last longer than asked,
  // and the upper end allows about 25 ms for that.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  float second = machine.clock();
  ASSERT_GE(first, 0.0f);
  ASSERT_LT(second, 86400.0f);
  // Past midnight the count starts again near 0 and the difference would be hugely negative. The
  // range checks come first, so they still hold on such a run.
  if (second < first) GTEST_SKIP() << "midnight passed during the test";
  // A clock counting whole seconds or BIOS ticks (1/18 s) would fail here.
  EXPECT_NEAR(second - first, 0.030f, 0.025f);
  EXPECT_GT(second - first, 0.0f);
}

}  // namespace
}  // namespace platform
