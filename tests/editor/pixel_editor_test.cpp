#include "editor/pixel_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_session.h"

namespace {

using namespace editor_testing;

TEST(Editor, OpensWithTheLayoutForTheFrameSize) {
  struct Case {
    int width, height, scale, pointerX, pointerY;
  };
  const Case cases[] = {
      {3, 3, 62, 93, 93},  {64, 64, 3, 96, 96},
      {22, 22, 8, 88, 88}, {64, 3, 3, 96, 4},  // 4.5 rounds to 4
      {8, 8, 23, 92, 92},  {34, 34, 5, 85, 85},
      {53, 20, 3, 80, 30}, {3, 28, 6, 9, 84},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    layOutSheet(z, c.width, c.height);
    openEditor(z);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const editor::EditorState& e = z.program().editor;
    EXPECT_EQ(e.zoomScale, c.scale);
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * c.pointerX);
    EXPECT_EQ(z.machine().pointerY(), c.pointerY);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(z.pixel(199, y), 8) << "divider at y " << y;
    EXPECT_EQ(z.pixel(e.zoomWidth, 1), 7) << "the view's border";
    EXPECT_EQ(z.pixel(201, 1), 8) << "the small image's frame box";
    EXPECT_EQ(z.pixel(c.width + 202, c.height + 1), 8);
    // The first move draws the status line under the view.
    z.run("move 1 1");
    EXPECT_TRUE(showsText(z, "X:0 Y:0", 0, e.zoomHeight + 1, 7));
    EXPECT_TRUE(showsText(z, "Color 0", 90, e.zoomHeight + 1, 7));
  }
}

TEST(Editor, StatusLineShowsColumnRowAndTheColourUnderTheCursor) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, [](int x, int y) { return x == 3 && y == 12 ? 12 : 0; }));
  openEditor(z);
  const editor::EditorState& e = z.program().editor;
  int line = e.zoomHeight + 1;
  z.run(moveToPixel(z, 3, 12));
  EXPECT_TRUE(showsText(z, "X:3 Y:12", 0, line, 7));
  EXPECT_TRUE(showsText(z, "Color 12", 90, line, 7));
  z.run(moveToPixel(z, 19, 0));
  EXPECT_TRUE(showsText(z, "X:19 Y:0", 0, line, 7)) << "the old text is erased";
  EXPECT_TRUE(showsText(z, "Color 0", 90, line, 7));
  // x 0 and 1 give column 0; the view's border gives the last column.
  z.run("move 1 0");
  EXPECT_EQ(e.cursorX, 0);
  z.run(moveTo(e.zoomWidth, e.zoomHeight));
  EXPECT_EQ(e.cursorX / e.zoomScale, 19);
  EXPECT_EQ(e.cursorY / e.zoomScale, 19);
  EXPECT_EQ(z.pixel(e.cursorX + 1, e.cursorY + 1), z.program().settings.cursorColour);
}

// The view finds the zoomed pixel from two pixels up and left of the
// pointer: at scale 9 pointer x 10 is still column 0, x 11 column 1.
TEST(Editor, TheCursorsPixelLiesTwoPixelsUpAndLeftOfThePointer) {
  struct Case {
    int x, y;
    int column, row;
  };
  const Case cases[] = {
      {1, 1, 0, 0},   {10, 10, 0, 0}, {11, 11, 1, 1},     {10, 11, 0, 1},
      {11, 10, 1, 0}, {19, 20, 1, 2}, {173, 172, 19, 18}, {172, 173, 18, 19},
  };
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  const editor::EditorState& e = z.program().editor;
  ASSERT_EQ(e.zoomScale, 9);
  for (const Case& c : cases) {
    z.run(moveTo(c.x, c.y));
    EXPECT_EQ(e.cursorX, 9 * c.column) << c.x << "," << c.y;
    EXPECT_EQ(e.cursorY, 9 * c.row) << c.x << "," << c.y;
  }
}

TEST(Editor, TheIconStripSelectsToolsOnePixelRightOfTheIcons) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  editor::EditorState& e = z.program().editor;
  EXPECT_EQ(e.currentTool, 1) << "the pencil at the first visit";
  EXPECT_EQ(z.pixel(205, 70), 10) << "its icon is marked";
  z.run(clickAt(230, 75));
  EXPECT_EQ(e.currentTool, 3);
  EXPECT_EQ(z.pixel(230, 70), 10);
  EXPECT_EQ(z.pixel(205, 70), 7) << "the old mark is gone";
  // Each click in turn, and the tool it leaves chosen.
  struct Case {
    const char* name;
    int x, y;
    int tool;
  };
  const Case cases[] = {
      {"x 200 selects nothing", 200, 75, 3}, {"x 201 is the pencil's", 201, 75, 1},
      {"x 214 is the line's", 214, 75, 2},   {"x 213 is the pencil's again", 213, 75, 1},
      {"x 297 is the fill's", 297, 83, 7},   {"the arrows' row selects no tool", 297, 84, 7},
  };
  for (const Case& c : cases) {
    z.run(clickAt(c.x, c.y));
    EXPECT_EQ(e.currentTool, c.tool) << c.name;
  }
}

// On entry the status line names the colour up and left of the pointer,
// which the edit menu has put back where the cell was clicked; it stays
// there while the first visit's info box is up. The point read lies on the
// first and on the last line and column of a zoomed pixel, so that a point
// one line or column off lies on the grid or on the next zoomed pixel.
TEST(Editor, OnEntryTheStatusLineNamesTheColourUpAndLeftOfThePointer) {
  const auto colour = [](int u, int v) { return 20 + (3 * u + 7 * v) % 200; };
  constexpr int scale = 9;  // for frames of 20 x 20
  for (const int offset : {1, scale - 1}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 0, colour);
    // The first point of cell 0 whose point up and left lies `offset`
    // lines into a zoomed pixel.
    int at = cellLeft(z, 0);
    while ((at - 1) % scale != offset) ++at;
    ASSERT_EQ(cellTop(z, 0), cellLeft(z, 0));
    z.run(clickAt(at, at) + testing_support::clickEditItem(testing_support::edit));
    const editor::EditorState& e = z.program().editor;
    ASSERT_EQ(e.zoomScale, scale);
    ASSERT_EQ(z.pixel(6, 10), 15) << "the info box is up";
    const std::string shown = "Color " + std::to_string(colour((at - 1) / scale, (at - 1) / scale));
    EXPECT_TRUE(showsText(z, shown + " ", 90, e.zoomHeight + 1, 7))
        << "offset " << offset << ": pointer at " << at << ", " << at;
  }
}

// A press begun on the view is a stroke, wherever the pointer goes while
// the button stays down: dragged across the icon strip it picks no tool.
// The line tool reads the mouse itself within a poll, so the strip can see
// a position that the view has not yet pulled back onto itself.
TEST(Editor, APressBegunOnTheViewAndDraggedOntoTheStripPicksNoTool) {
  const char* drags[] = {
      "move 50 50\npress\nmove 120 70\nmove 230 75\nmove 231 76\nrelease\nmove 232 77",
      "move 50 50\npress\nmove 230 75\nrelease",
  };
  for (int tool = editor::toolPencil; tool <= editor::toolFill; ++tool) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    openEditor(z);
    z.run(chooseTool(static_cast<editor::Tool>(tool)));
    // One drag after the other, as a user makes them.
    for (const char* drag : drags) {
      z.run(drag);
      EXPECT_EQ(z.program().editor.currentTool, tool) << "tool " << tool << ": " << drag;
    }
  }
}

TEST(Editor, KeepsTheToolAndShowsItsInfoBoxOnlyOnTheFirstVisit) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run(clickAt(30, 30) + testing_support::clickEditItem(testing_support::edit));
  // Info box 3 at (5, 10)-(293, 74) over the editor.
  EXPECT_EQ(z.pixel(6, 10), 15);
  EXPECT_EQ(z.pixel(5, 11), 8);
  z.run("key Enter");
  EXPECT_NE(z.pixel(6, 10), 15);
  z.run(chooseTool(editor::toolFilledBox));
  z.run("click 100 100 right");
  ASSERT_FALSE(z.program().editor.pictures.toolIcons.empty());
  z.run(clickAt(30, 30) + testing_support::clickEditItem(testing_support::edit));
  EXPECT_EQ(z.program().editor.currentTool, 5);
  EXPECT_EQ(z.pixel(258, 70), 10) << "still marked at the next visit";
  EXPECT_EQ(z.pixel(6, 10), 0) << "no info box the second time";
  EXPECT_EQ(z.program().editor.zoomScale, 9);
}

TEST(Editor, TheSwatchShowsTheColourUpAndLeftAndAClickTakesTheOneUnderThePointer) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  const editor::EditorState& e = z.program().editor;
  EXPECT_EQ(e.drawColour, 15);
  // (214, 106) is the top-left pixel of colour 17's field; up and left of it
  // lies colour 0's.
  z.run("move 214 106");
  EXPECT_TRUE(showsText(z, "Color 0", 90, e.zoomHeight + 1, 7));
  z.run("move 215 107");
  EXPECT_TRUE(showsText(z, "Color 17", 90, e.zoomHeight + 1, 7));
  // A move along a row or down a column alone shows the new colour too.
  z.run("move 221 107");
  EXPECT_TRUE(showsText(z, "Color 18", 90, e.zoomHeight + 1, 7)) << "across";
  z.run("move 221 113");
  EXPECT_TRUE(showsText(z, "Color 34", 90, e.zoomHeight + 1, 7)) << "down";
  z.run("click 214 106");
  EXPECT_EQ(e.drawColour, 17);
  EXPECT_EQ(z.pixel(209, 88), 17) << "the colour box";
  EXPECT_TRUE(showsText(z, "17", 216, 89, 0));
  z.run("click 304 196");
  EXPECT_EQ(e.drawColour, 255);
  // The fields cover x 208..304 and y 100..196; a click beside them takes
  // nothing, even where the screen there is black.
  const char* beside[] = {"click 305 150", "click 250 197", "click 207 150", "click 250 99"};
  for (const char* click : beside) {
    z.run(click);
    EXPECT_EQ(e.drawColour, 255) << click;
  }
  z.run("click 208 100");
  EXPECT_EQ(e.drawColour, 0) << "the first field's corner";
}

TEST(Editor, EachExitWritesTheFrameBackAndPutsThePointerWhereItWas) {
  struct Case {
    const char* name;
    const char* leave;
  };
  const Case cases[] = {
      {"Esc", "key Esc"},
      {"right button", "click 100 100 right"},
      {"small image", "click 201 0"},
      {"small image's last pixel", "click 221 20"},
      {"right button over the swatch", "click 214 106 right"},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 16, framePixels(z, [](int x, int y) { return (x + y) % 3; }));
    Frame before = z.cellPixels(16);
    openEditor(z, 16);
    z.run(moveToPixel(z, 4, 5) + "press\nrelease\n");
    z.run(c.leave);
    Frame after = z.cellPixels(16);
    Frame expected = before;
    expected[5 * 20 + 4] = 15;
    EXPECT_EQ(after, expected) << c.name;
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * (cellLeft(z, 16) + 10)) << c.name;
    EXPECT_EQ(z.machine().pointerY(), cellTop(z, 16) + 10) << c.name;
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
    EXPECT_EQ(z.pixel(0, 0), 8) << c.name << ": the grid is back";
    EXPECT_EQ(z.program().editor.drawColour, 15) << c.name << ": the drawing colour is kept";
  }
}

TEST(Editor, TheRightButtonIsWaitedForBeforeTheSheetComesBack) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run("move 100 100\npress right\nwait 0.2");
  EXPECT_EQ(z.pixel(199, 100), 8) << "still the editor's divider";
  z.run("release right");
  EXPECT_EQ(z.pixel(199, 100), 0);
  EXPECT_EQ(z.pixel(21, 100), 8);
}

TEST(Editor, WhileAButtonIsHeldThePointerStaysOnTheView) {
  struct Case {
    const char* name;
    int beyondX, beyondY;  // where the pointer is sent, from the view's corner
  };
  const Case cases[] = {
      {"far right and below", 120, 10},
      {"one pixel right", 1, -20},
      {"one pixel below", -20, 1},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    openEditor(z);
    const editor::EditorState& e = z.program().editor;
    const int x = e.zoomWidth + c.beyondX, y = e.zoomHeight + c.beyondY;
    const std::string away = "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    z.run("move 50 50\npress\n" + away);
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * std::min(x, e.zoomWidth)) << c.name;
    EXPECT_EQ(z.machine().pointerY(), std::min(y, e.zoomHeight)) << c.name;
    z.run("release\n" + away);
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * x) << c.name << ": free again once released";
  }
}

TEST(Editor, AHeldArrowShiftsOnceThenEveryTwelveHundredthsOfASecond) {
  struct Case {
    double hold;
    int shifts;
  };
  const Case cases[] = {{0.05, 1}, {0.3, 3}, {0.55, 5}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 0, framePixels(z, [](int x, int) { return x == 0 ? 4 : 0; }));
    openEditor(z);
    z.run("move 260 90\npress\nwait " + std::to_string(c.hold) + "\nrelease");
    int column = (20 - c.shifts) % 20;
    EXPECT_EQ(z.pixel(202 + column, 5), 4) << "held " << c.hold << " s";
    EXPECT_EQ(z.pixel(202 + (column + 1) % 20, 5), 0) << "held " << c.hold << " s";
  }
}

TEST(Editor, UndoInTheEditMenuRightAfterAVisitLeavesTheCellAsEdited) {
  for (int item : {testing_support::edit, testing_support::colour}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 3, framePixels(z, [](int x, int y) { return x < y ? 4 : 0; }));
    openOnCell(z, 3, item);
    if (item == testing_support::edit) {
      z.run(moveToPixel(z, 15, 2) + "press\nrelease\nkey Esc");
    } else {
      z.run(clickAt(swatchX(200, 9), swatchY(92, 9)) + "click 100 100 right");
    }
    Frame edited = z.cellPixels(3);
    ASSERT_NE(edited, framePixels(z, [](int x, int y) { return x < y ? 4 : 0; }))
        << "item " << item;
    z.run(clickAt(cellLeft(z, 3) + 10, cellTop(z, 3) + 10) +
          testing_support::clickEditItem(testing_support::undo));
    EXPECT_EQ(z.cellPixels(3), edited) << "item " << item;
  }
}

TEST(Editor, NeverDrawsIntoTheSmallImageAtSizesThatNeedASmallerScale) {
  struct Case {
    int width, height;
  };
  const Case cases[] = {{28, 28}, {33, 33}, {34, 34}, {39, 39}, {40, 40}, {41, 41},
                        {49, 49}, {50, 50}, {51, 51}, {52, 52}, {53, 53}, {34, 20},
                        {41, 10}, {51, 30}, {10, 40}, {20, 53}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    layOutSheet(z, c.width, c.height);
    openEditor(z);
    const editor::EditorState& e = z.program().editor;
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", scale " << e.zoomScale);
    EXPECT_LE(e.zoomWidth, 198);
    EXPECT_LE(e.zoomHeight, 192);
    // A filled box over the whole frame, dragged past the view's corner.
    z.run(chooseTool(editor::toolFilledBox) + "move 1 1\npress\nmove 319 199\n");
    EXPECT_TRUE(showsText(z,
                          "X:" + std::to_string(c.width - 1) + " Y:" + std::to_string(c.height - 1),
                          0, e.zoomHeight + 1, 7));
    z.run("release\n");
    for (int y = 0; y < 200; ++y) ASSERT_EQ(z.pixel(199, y), 8) << "divider at y " << y;
    for (int y = 0; y <= c.height + 1; ++y) ASSERT_EQ(z.pixel(201, y), 8) << "frame box at y " << y;
    z.run("key Esc");
    Frame cell = z.cellPixels(0);
    EXPECT_EQ(std::count(cell.begin(), cell.end(), 15), c.width * c.height);
  }
}

}  // namespace
