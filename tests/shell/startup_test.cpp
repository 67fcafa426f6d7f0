#include "shell/startup.h"

#include <gtest/gtest.h>

#include "dialogs/info_boxes.h"
#include "dialogs/popup_menu.h"
#include "shell/edit_menu.h"
#include "shell/main_menu.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using testing_support::ZorbitSession;

// True when the rectangle shows a pop-up box: light top edge, dark left edge.
bool boxAt(ZorbitSession& z, int x1, int y1, int x2, int y2) {
  return z.pixel(x1 + 1, y1) == 15 && z.pixel(x2, y1 + 1) == 15 && z.pixel(x1, y1 + 1) == 8 &&
         z.pixel(x1 + 1, y2) == 8 && z.pixel(x1 + 5, y1 + 5) != 0;
}

bool boxAt(ZorbitSession& z, const dialogs::BoxRect& r) { return boxAt(z, r.x1, r.y1, r.x2, r.y2); }

// The menus open with their corner at (10, 10), their size as the menu code
// makes it for their items.
const dialogs::BoxRect mainBox = dialogs::menuBox(shell::mainMenuItems(), 10, 10);
const dialogs::BoxRect editBox = dialogs::menuBox(shell::editMenuItems(), 10, 10);

TEST(StartUp, ShowsInfoBoxZeroThenSixOverTheEmptyGrid) {
  ZorbitSession z;
  z.start();
  // Box 0 at (41, 30)-(273, 94): 28 characters wide, seven rows.
  EXPECT_TRUE(boxAt(z, 41, 30, 273, 94));
  z.run("key Enter");
  EXPECT_TRUE(boxAt(z, 1, 10, 313, 74));
  EXPECT_FALSE(boxAt(z, 41, 30, 273, 94)) << "box 0 has put back the screen under it";
  z.run("key Enter");
  // The grid of 20 x 20 cells: 15 x 9 cells, grey lines every 21 pixels.
  const sheet::Sheet& g = z.program().sheet;
  EXPECT_EQ(g.columns, 15);
  EXPECT_EQ(g.rows, 9);
  EXPECT_EQ(z.pixel(21, 5), 8);
  EXPECT_EQ(z.pixel(315, 5), 8);
  EXPECT_EQ(z.pixel(316, 5), 0);
  EXPECT_EQ(z.pixel(5, 189), 8);
  EXPECT_EQ(z.pixel(5, 190), 0);
  EXPECT_TRUE(z.machine().pointerVisible());
}

TEST(StartUp, InfoBoxZeroUnscramblesToRowsOfTheFixedLengths) {
  dialogs::ItemList rows = dialogs::infoBoxRows(0);
  const std::size_t lengths[] = {27, 21, 28, 21, 13, 21, 15};
  ASSERT_EQ(rows.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(rows[i].size(), lengths[i]) << "row " << i + 1;
    for (char c : rows[i]) EXPECT_TRUE(c >= 32 && c < 127) << "row " << i + 1;
  }
  EXPECT_NE(rows[0].find("Zorbit"), std::string::npos);
  // The last row says what closes the box: Enter or a click (or Esc), not
  // any key.
  EXPECT_NE(rows[6].find("Enter"), std::string::npos) << rows[6];
  EXPECT_NE(rows[6].find("click"), std::string::npos) << rows[6];
  EXPECT_EQ(dialogs::boxWidth(rows), 232);
}

TEST(StartUp, WithoutAMousePrintsTheBannerAndEndsWithAFailure) {
  ZorbitSession z({.commandTail = "", .mousePresent = false});
  z.start();
  EXPECT_TRUE(z.ended());
  EXPECT_NE(z.exitCode(), 0);
  ASSERT_EQ(z.machine().printed().size(), 2u);
  EXPECT_EQ(z.machine().printed()[1], "No mouse detected");
  EXPECT_FALSE(z.machine().inGraphics());
}

TEST(MainLoop, TheCellBoxDashesSwapEveryFourTenthsOfASecond) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run("move 30 30\nwait 0.5");
  // The box is on cell 1 (grid corner 21, 0): dashes of colour 0 over grey.
  auto dashes = [&] {
    std::vector<int> row;
    for (int x = 21; x <= 42; ++x) row.push_back(z.pixel(x, 21));
    return row;
  };
  std::vector<int> first = dashes();
  EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), 8), 0);
  float blinkAt = z.program().loop.lastBlink;
  z.run("wait 0.2");
  EXPECT_EQ(dashes(), first) << "no blink within 0.4 s";
  z.run("wait 0.25");
  std::vector<int> second = dashes();
  EXPECT_GE(z.program().loop.lastBlink - blinkAt, 0.4f);
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Where one pattern drew black the other leaves grey, except where a
    // corner is visited twice.
    if (i != 0 && i + 1 != first.size()) {
      EXPECT_NE(first[i], second[i]) << "x " << 21 + i;
    }
  }
}

TEST(MainLoop, ArrowKeysMoveOneCellAndStopAtTheLastColumn) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run("move 5 5");
  const sheet::Sheet& g = z.program().sheet;
  for (int i = 1; i <= 20; ++i) {
    z.run("key Right");
    EXPECT_EQ(g.boxX, std::min(i, 14) * 21) << "after " << i << " presses";
  }
  // Every box it left is grey grid again: the first row's top line shows
  // dashes over the last cell only.
  for (int x = 0; x < 14 * 21; ++x) ASSERT_EQ(z.pixel(x, 0), 8) << "x " << x;
  EXPECT_EQ(z.machine().pointerHalfX(), 640) << "the driver clamps the pointer to x 320";
  z.run("key Down\nkey Down");
  EXPECT_EQ(g.boxY, 42);
  z.run("key Up\nkey Up\nkey Up");
  EXPECT_EQ(g.boxY, 0);
  EXPECT_EQ(g.cellX1, 14 * 21 + 1);
  EXPECT_EQ(g.cellY2, 20);
}

TEST(MainLoop, EscAndTheRightButtonOpenTheMainMenuAndNeverQuit) {
  for (const char* open : {"key Esc", "click 100 100 right"}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(open);
    EXPECT_TRUE(boxAt(z, mainBox)) << open;
    EXPECT_NE(z.pixel(155, 40), 7) << open;
    z.run("key Esc");
    EXPECT_FALSE(boxAt(z, mainBox)) << open;
    EXPECT_FALSE(z.ended());
  }
}

TEST(MainLoop, ALeftClickOrEnterOpensTheEditMenuAtTenTen) {
  for (const char* open : {"click 200 150", "key Enter"}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(open);
    EXPECT_TRUE(boxAt(z, editBox)) << open;
    z.run("key Esc");
    EXPECT_FALSE(boxAt(z, editBox)) << open;
  }
}

TEST(MainLoop, APressOpensTheEditMenuOnlyAfterTheRelease) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run("move 200 150\npress\nwait 0.5");
  EXPECT_FALSE(boxAt(z, editBox));
  z.run("release");
  EXPECT_TRUE(boxAt(z, editBox));
}

TEST(Quit, SaveReturnsToTheSheetAndLeaveEndsTheProgram) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // The question's " save! " is on rows 14..21 and " leave " on 22..29.
  z.run(testing_support::mainMenu("Quit"));
  EXPECT_TRUE(boxAt(z, 10, 10, 74, 34)) << "the question box of \" save! \" / \" leave \"";
  z.run("click 40 17");
  EXPECT_FALSE(z.ended());
  EXPECT_TRUE(z.machine().inGraphics());
  EXPECT_FALSE(boxAt(z, 10, 10, 74, 34));
  z.run(testing_support::mainMenu("Quit") + "\nclick 40 25");
  EXPECT_TRUE(z.ended());
  EXPECT_EQ(z.exitCode(), 0);
  EXPECT_FALSE(z.machine().inGraphics());
}

}  // namespace
