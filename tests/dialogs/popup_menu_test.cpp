#include "dialogs/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/text.h"
#include "platform/keys.h"
#include "shell/edit_menu.h"
#include "shell/main_menu.h"
#include "support/ui_harness.h"

namespace {

using testing_support::UiHarness;

// The main menu's eight items, as the program builds them.
const dialogs::ItemList mainMenu = shell::mainMenuItems();
const dialogs::ItemList editMenu = shell::editMenuItems();

// Opens one box and remembers what it returned; the keys typed ahead are in
// the keyboard buffer when the box opens.
struct OneBox {
  dialogs::ItemList items;
  int x = 10, y = 10, start = 0, memoryBefore = 0;
  bool pointerHidden = false;  // the caller has hidden the pointer
  std::vector<platform::Keystroke> typedAhead;
  int result = -99;
  UiHarness harness{[this](dialogs::Ui& ui) {
    ui.menus.menuMemory = memoryBefore;
    if (pointerHidden) screen::hidePointer(ui);
    for (platform::Keystroke k : typedAhead) harness.machine().pressKey(k);
    result = dialogs::popupMenu(ui, items, x, y, start);
    // Keep polling so the test can look at the screen after the box closed.
    for (;;) screen::readKey(ui);
  }};
};

// The item whose row shows the highlight bar (background colour 1).
int highlightedRow(UiHarness& h, const dialogs::ItemList& items, int x, int y) {
  int found = 0;
  for (int k = 1; k <= static_cast<int>(items.size()); ++k) {
    if (h.pixel(x + 5, y + 8 * k - 3) == 1) found = found ? -1 : k;
  }
  return found;
}

// Every pixel of the box's two outlines: the outer one light at the top and
// right, dark at the left and bottom; the inner one, three pixels in, dark
// at the top and right, light at the left and bottom. Between them lies the
// box's face (7); just inside the inner one too, but for the highlight bar
// of item k, put over it with XOR (7 ^ 6) on lines y + 8k - 4 .. y + 8k + 4.
void expectBevelEdges(UiHarness& h, const dialogs::BoxRect& r, int highlighted,
                      const std::string& name) {
  const auto expect = [&](int x, int y, int colour, const char* what) {
    EXPECT_EQ(h.pixel(x, y), colour) << name << ": " << what << " at " << x << "," << y;
  };
  const int barTop = r.y1 + 8 * highlighted - 4, barBottom = barTop + 8;
  const auto face = [&](int x, int y, const char* what) {
    expect(x, y, y >= barTop && y <= barBottom ? 7 ^ 6 : 7, what);
  };
  const int ix1 = r.x1 + 3, iy1 = r.y1 + 3, ix2 = r.x2 - 3, iy2 = r.y2 - 3;
  for (int x = r.x1; x <= r.x2; ++x) {
    expect(x, r.y1, x == r.x1 ? 8 : 15, "outer top");
    expect(x, r.y2, x == r.x2 ? 15 : 8, "outer bottom");
  }
  for (int y = r.y1; y <= r.y2; ++y) {
    expect(r.x1, y, 8, "outer left");
    expect(r.x2, y, 15, "outer right");
  }
  for (int x = ix1; x <= ix2; ++x) {
    expect(x, iy1, x == ix1 ? 15 : 8, "inner top");
    expect(x, iy2, 15, "inner bottom");
  }
  for (int y = iy1; y <= iy2; ++y) {
    expect(ix1, y, 15, "inner left");
    expect(ix2, y, y == iy2 ? 15 : 8, "inner right");
  }
  for (int d = 1; d <= 2; ++d) {
    for (int x = r.x1 + 1; x < r.x2; ++x) {
      expect(x, r.y1 + d, 7, "face above the inner outline");
      expect(x, r.y2 - d, 7, "face below the inner outline");
    }
    for (int y = r.y1 + 1; y < r.y2; ++y) {
      expect(r.x1 + d, y, 7, "face left of the inner outline");
      expect(r.x2 - d, y, 7, "face right of the inner outline");
    }
  }
  for (int x = ix1 + 1; x < ix2; ++x) face(x, iy1 + 1, "face under the inner top");
  for (int y = iy1 + 1; y < iy2; ++y) {
    face(ix1 + 1, y, "face right of the inner left");
    face(ix2 - 1, y, "face left of the inner right");
  }
}

TEST(PopupMenu, TheBoxCoversEightPixelsACharacterAndAnItemPlusEight) {
  struct Case {
    const char* name;
    dialogs::ItemList items;
    int x, y;
    dialogs::BoxRect box;
  };
  const Case cases[] = {
      {"two items, the longer of five", {"one", "three"}, 10, 10, {10, 10, 58, 34}},
      {"one item of one character", {"x"}, 100, 50, {100, 50, 116, 66}},
      {"the main menu", mainMenu, 10, 10, {10, 10, 154, 82}},
      {"one empty item", {""}, 0, 0, {0, 0, 8, 16}},
  };
  for (const Case& c : cases) {
    const dialogs::BoxRect r = dialogs::menuBox(c.items, c.x, c.y);
    EXPECT_EQ(r.x1, c.box.x1) << c.name;
    EXPECT_EQ(r.y1, c.box.y1) << c.name;
    EXPECT_EQ(r.x2, c.box.x2) << c.name;
    EXPECT_EQ(r.y2, c.box.y2) << c.name;
  }
  // The box drawn is that rectangle, whatever the list.
  for (const Case& c :
       {cases[0], cases[1], cases[2], Case{"the edit menu", editMenu, 10, 10, {}}}) {
    const dialogs::BoxRect r = dialogs::menuBox(c.items, c.x, c.y);
    OneBox box;
    box.items = c.items;
    box.x = c.x;
    box.y = c.y;
    box.harness.start();
    UiHarness& h = box.harness;
    EXPECT_EQ(h.pixel(r.x1 + 1, r.y1), 15) << c.name << ": light top edge";
    EXPECT_EQ(h.pixel(r.x2, r.y1 + 1), 15) << c.name << ": light right edge";
    EXPECT_EQ(h.pixel(r.x1, r.y1 + 1), 8) << c.name << ": dark left edge";
    EXPECT_EQ(h.pixel(r.x1 + 1, r.y2), 8) << c.name << ": dark bottom edge";
    EXPECT_EQ(h.pixel(r.x2 + 1, r.y1 + 1), 0) << c.name;
    EXPECT_EQ(h.pixel(r.x1 + 1, r.y2 + 1), 0) << c.name;
    expectBevelEdges(h, r, 1, c.name);
  }
}

// itemRow, which the tests click by, is where a click picks the item: its
// corners pick it, the line above picks the item before.
TEST(PopupMenu, AClickAnywhereInAnItemsRowPicksIt) {
  for (const dialogs::ItemList* items : {&mainMenu, &editMenu}) {
    for (int k = 1; k <= static_cast<int>(items->size()); ++k) {
      const dialogs::BoxRect row = dialogs::itemRow(*items, 10, 10, k);
      struct Probe {
        int x, y, result;
      };
      // Left of the row lies the box's edge, where a click does nothing;
      // right of it, outside the box, where a click cancels.
      for (const Probe& p : {Probe{row.x1, row.y1, k}, Probe{row.x2, row.y2, k},
                             Probe{row.x1, row.y1 - 1, k == 1 ? -99 : k - 1},
                             Probe{row.x1 - 1, row.y1, -99}, Probe{row.x2 + 1, row.y2, 0}}) {
        OneBox box;
        box.items = *items;
        box.harness.start();
        box.harness.run("click " + std::to_string(p.x) + " " + std::to_string(p.y));
        EXPECT_EQ(box.result, p.result) << (*items)[k - 1] << " at " << p.x << "," << p.y;
      }
    }
  }
}

TEST(PopupMenu, KeysMoveTheHighlightWithWrapAround) {
  struct Case {
    const char* keys;
    int memoryBefore;
    int highlighted;
    int result;
  };
  const Case cases[] = {
      {"", 0, 1, 1},                          // memory 0 starts on item 1
      {"", 12, 1, 1},                         // memory beyond the list: item 1
      {"key Up", 1, 8, 8},                    // Up on item 1 wraps to the last
      {"key Down", 8, 1, 1},                  // Down on the last wraps to item 1
      {"key 2\nkey 2", 1, 3, 3},              // the character 2 moves down
      {"key 2\nkey 2\nkey 8", 1, 2, 2},       // and 8 moves up
      {"key Down\nkey x\nkey Tab", 3, 4, 4},  // other keys change nothing
  };
  for (const Case& c : cases) {
    OneBox box;
    box.items = mainMenu;
    box.memoryBefore = c.memoryBefore;
    box.harness.start();
    box.harness.run(c.keys);
    EXPECT_EQ(highlightedRow(box.harness, mainMenu, 10, 10), c.highlighted) << c.keys;
    // The bar taken off a row leaves it as drawn.
    expectBevelEdges(box.harness, dialogs::menuBox(mainMenu, 10, 10), c.highlighted, c.keys);
    box.harness.run("key Enter");
    EXPECT_EQ(box.result, c.result) << c.keys;
    EXPECT_EQ(box.harness.ui().menus.menuMemory, c.result) << c.keys;
  }
}

TEST(PopupMenu, ClicksChooseCancelOrDoNothing) {
  // The box opens on item 5, the item remembered. A click right of or below
  // the box remembers the row it lies on (10 is no item: the next box opens
  // on item 1); one left of or above it, or one that does nothing, leaves the
  // memory alone.
  struct Case {
    const char* name;
    int x, y;
    int result;  // -99: the box is still open
    int memory;  // menuMemory once the box is closed
  };
  const Case cases[] = {
      {"item 3", 40, 10 + 24 - 4, 3, 3},
      {"item 3 last row", 40, 10 + 24 + 3, 3, 3},
      {"item 8", 150, 77, 8, 8},
      {"right edge", 154, 40, 4, 4},
      {"outside right", 160, 40, 0, 4},
      {"outside below", 40, 90, 0, 10},
      {"outside left", 5, 40, 0, 5},
      {"outside above", 40, 5, 0, 5},
      {"left edge", 10, 40, -99, 5},
      {"top edge", 40, 10, -99, 5},
      {"margin above item 1", 40, 12, -99, 5},
      {"margin below item 8", 40, 80, -99, 5},
      {"bottom edge", 40, 82, -99, 5},
  };
  for (const Case& c : cases) {
    OneBox box;
    box.items = mainMenu;
    box.memoryBefore = 5;
    box.harness.start();
    box.harness.run("click " + std::to_string(c.x) + " " + std::to_string(c.y));
    EXPECT_EQ(box.result, c.result) << c.name;
    if (c.result == -99) {
      box.harness.run("key Esc");
      EXPECT_EQ(box.result, 0) << c.name << ": Esc still cancels";
    }
    EXPECT_EQ(box.harness.ui().menus.menuMemory, c.memory) << c.name;
  }
}

TEST(PopupMenu, PutsBackTheScreenAndThePointer) {
  // The pointer waits on the highlighted item, halfway between the text's
  // left edge and the box's right edge, a half going to the even side: at
  // x (144 + 15) / 2 = 79.5, so 80, in the main menu; at (16 + 105) / 2 =
  // 60.5, so 60, in a box of one character at (100, 50).
  const dialogs::ItemList one = {"x"};
  struct Case {
    const char* name;
    const dialogs::ItemList* items;
    int x, y;
    int memoryBefore, start;
    int item;
    int pointerX;
    bool pointerHidden = false;
  };
  const Case cases[] = {
      {"no memory", &mainMenu, 10, 10, 0, 0, 1, 80},
      {"memory", &mainMenu, 10, 10, 3, 0, 3, 80},
      {"memory beyond the list", &mainMenu, 10, 10, 12, 0, 1, 80},
      {"start over memory", &mainMenu, 10, 10, 3, 6, 6, 80},
      {"one character at (100, 50)", &one, 100, 50, 0, 0, 1, 60},
      {"the pointer hidden by the caller", &mainMenu, 10, 10, 0, 0, 1, 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneBox box;
    box.items = *c.items;
    box.x = c.x;
    box.y = c.y;
    box.memoryBefore = c.memoryBefore;
    box.start = c.start;
    box.pointerHidden = c.pointerHidden;
    UiHarness& h = box.harness;
    h.start();
    EXPECT_EQ(h.machine().pointerY(), c.y + 8 * c.item);
    EXPECT_EQ(h.machine().pointerHalfX(), 2 * c.pointerX);
    h.run("key Enter");
    EXPECT_EQ(box.result, c.item);
    const dialogs::BoxRect r = dialogs::menuBox(*c.items, c.x, c.y);
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(h.pixel(x, y), 0) << x << "," << y;
    // Back where the driver's reset put it before the box: the centre.
    EXPECT_EQ(h.machine().pointerHalfX(), 320);
    EXPECT_EQ(h.machine().pointerY(), 100);
    EXPECT_EQ(h.machine().pointerVisible(), !c.pointerHidden);
  }
}

TEST(PopupMenu, KeysTypedBeforeItOpensChooseNothing) {
  OneBox box;
  box.items = mainMenu;
  box.typedAhead = {{0, platform::scanDown}, {13, 0}};
  box.harness.start();
  EXPECT_EQ(box.result, -99) << "the box is still open";
  EXPECT_EQ(highlightedRow(box.harness, mainMenu, 10, 10), 1);
  box.harness.run("key Enter");
  EXPECT_EQ(box.result, 1);
}

TEST(PopupMenu, EscLeavesTheMemoryAndStartOverridesIt) {
  // Esc leaves the pointer as shown or hidden as the caller had it, too.
  for (bool pointerHidden : {false, true}) {
    OneBox box;
    box.items = {"one", "two", "three", "four"};
    box.memoryBefore = 2;
    box.start = 4;
    box.pointerHidden = pointerHidden;
    box.harness.start();
    EXPECT_EQ(highlightedRow(box.harness, box.items, 10, 10), 4);
    box.harness.run("key Esc");
    EXPECT_EQ(box.result, 0);
    EXPECT_EQ(box.harness.ui().menus.menuMemory, 2);
    EXPECT_EQ(box.harness.machine().pointerVisible(), !pointerHidden);
  }
}

TEST(DrawText, GlyphsSitOnePixelRightOfTheCell) {
  screen::Surface s;
  dialogs::drawText(s, "Quit", 20, 30, 5);
  int count = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (s.pixels[y * 320 + x] == 5) {
        ++count;
        EXPECT_TRUE(x >= 21 && x <= 52 && y >= 30 && y <= 37) << x << "," << y;
      }
  EXPECT_GT(count, 20);
  // Drawing it again in the background colour removes exactly those pixels.
  dialogs::drawText(s, "Quit", 20, 30, 0);
  for (std::uint8_t p : s.pixels) ASSERT_EQ(p, 0);
}

TEST(DrawText, TheTrianglesOfButtonsAndScrollBarsHaveGlyphs) {
  for (char code : {'\x10', '\x11', '\x1e', '\x1f'}) {
    screen::Surface s;
    dialogs::drawText(s, std::string(1, code), 0, 0, 7);
    int set = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 9; ++x) set += s.pixels[y * 320 + x] == 7;
    EXPECT_GE(set, 8) << "code " << int(code);
  }
}

}  // namespace
