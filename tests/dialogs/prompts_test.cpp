#include "dialogs/prompts.h"

#include <gtest/gtest.h>

#include "dialogs/text.h"
#include "support/ui_harness.h"

namespace {

using testing_support::UiHarness;

struct NumberEntry {
  std::string prompt = "Enter Sprite Width  3 - 64";
  int minimum = 3, maximum = 64;
  int result = -99;
  UiHarness harness{[this](dialogs::Ui& ui) {
    screen::hidePointer(ui);
    result = dialogs::askNumber(ui, prompt, minimum, maximum);
    for (;;) screen::readKey(ui);
  }};
};

TEST(AskNumber, AcceptsOnlyNumbersInRange) {
  struct Case {
    const char* input;
    int minimum, maximum;
    int result;  // -99: still asking
  };
  const Case cases[] = {
      {"type 2\nkey Enter", 3, 64, -99},
      {"type 2\nkey Enter\nkey Backspace\ntype 5\nkey Enter", 3, 64, 5},
      {"type 70\nkey Enter", 3, 64, -99},
      {"type 64\nkey Enter", 3, 64, 64},
      {"type 9999999\nkey Enter", 1, 1000000, 999999},  // the seventh digit is ignored
      {"type 999999\nkey Enter", 1, 255, -99},
      {"type 5-\nkey Enter", 0, 10, 5},
      {"type -\nkey Enter", 0, 10, 0},
      {"type -7\nkey Enter", -10, 10, -7},
      {"key Enter", 0, 10, 0},
      {"key Esc", 3, 64, 0},
      {"type 12\nkey Esc", 3, 64, 0},
      {"type 1x2\nkey Enter", 0, 100, 12},  // letters are not typed
      {"key Backspace\nkey Backspace\ntype 42\nkey Enter", 0, 100, 42},
  };
  for (const Case& c : cases) {
    NumberEntry e;
    e.minimum = c.minimum;
    e.maximum = c.maximum;
    e.harness.start();
    e.harness.run(c.input);
    EXPECT_EQ(e.result, c.result) << c.input;
  }
}

TEST(AskNumber, TheBoxFitsThePromptAndPutsTheScreenBack) {
  NumberEntry e;
  e.prompt = "Enter attribute for cursor";
  e.minimum = 1;
  e.maximum = 255;
  UiHarness& h = e.harness;
  h.start();
  // 26 characters: (10, 10)-(226, 42); the field starts at x 94 on row 26.
  EXPECT_EQ(h.pixel(226, 20), 15);
  EXPECT_EQ(h.pixel(227, 20), 0);
  EXPECT_EQ(h.pixel(20, 42), 8);
  EXPECT_EQ(h.pixel(20, 43), 0);
  // The cursor "_" in colour 1 under one position of the field (the glyph
  // cell of position k covers x 95 + 8 (k - 1) to 102 + 8 (k - 1)).
  auto cursorAt = [&](int position) {
    bool shown = false;
    for (int x = 95 + 8 * (position - 1); x <= 102 + 8 * (position - 1); ++x) {
      shown |= h.pixel(x, 33) == 1;
    }
    return shown;
  };
  EXPECT_TRUE(cursorAt(1));
  h.run("type 7");
  // The cursor moves on, and none is left under the digit.
  EXPECT_FALSE(cursorAt(1));
  EXPECT_TRUE(cursorAt(2));
  for (int x = 95; x <= 102; ++x) {
    EXPECT_EQ(h.pixel(x, 33), 7) << "the old cursor gives way to the box's face at " << x;
  }
  // The digit in colour 4 exactly where the field's first glyph goes.
  screen::Surface expected;
  dialogs::drawText(expected, "7", 94, 26, 4);
  for (int y = 26; y < 34; ++y) {
    for (int x = 86; x < 150; ++x) {
      ASSERT_EQ(h.pixel(x, y) == 4, expected.pixels[y * 320 + x] == 4) << x << "," << y;
    }
  }
  h.run("key Backspace");
  EXPECT_TRUE(cursorAt(1));
  EXPECT_FALSE(cursorAt(2)) << "Backspace takes the cursor back";
  // The digit is gone from the screen too: its glyph's lines show the
  // box's face, in neither the text's colour nor any other.
  for (int y = 26; y < 33; ++y) {
    for (int x = 86; x < 150; ++x) ASSERT_EQ(h.pixel(x, y), 7) << x << "," << y;
  }
  h.run("key Esc");
  EXPECT_EQ(e.result, 0);
  for (int y = 10; y <= 42; ++y)
    for (int x = 10; x <= 226; ++x) ASSERT_EQ(h.pixel(x, y), 0) << x << "," << y;
}

TEST(FieldValue, ReadsAnOptionalMinusAndTheDigitsThatFollow) {
  struct Case {
    const char* field;
    int value;
  };
  const Case cases[] = {{"      ", 0},  {"12    ", 12}, {"-3    ", -3}, {"5-    ", 5},
                        {"-     ", 0},  {"--5   ", 0},  {"007   ", 7},  {"999999", 999999},
                        {"  42  ", 42}, {" -8   ", -8}};
  for (const Case& c : cases) EXPECT_EQ(dialogs::fieldValue(c.field), c.value) << c.field;
}

}  // namespace
