#include "editor/drawing_tools.h"

#include <gtest/gtest.h>

#include "editor/editor_session.h"
#include "editor/pixel_editor.h"

namespace {

using namespace editor_testing;

using namespace editor;

std::string arrow(ShiftDirection d) { return clickIcon(toolFill + 1 + d); }
const std::string undoIcon = clickIcon(toolFill);

// A drag in the view from one zoomed pixel to others, released at the last.
std::string drag(ZorbitSession& z, std::initializer_list<std::pair<int, int>> pixels) {
  std::string script;
  bool first = true;
  for (auto [c, r] : pixels) {
    script += moveToPixel(z, c, r);
    if (first) script += "press\n";
    first = false;
  }
  return script + "release\n";
}

// The frame as a circle of radius r about (cx, cy) drawn into it, clipped to
// it, would leave it.
Frame withCircle(ZorbitSession& z, const Frame& frame, int cx, int cy, int r, int colour,
                 bool filled) {
  const sheet::Sheet& g = z.program().sheet;
  screen::Surface s;
  for (int y = 0; y < g.frameHeight; ++y) {
    for (int x = 0; x < g.frameWidth; ++x) s.pixels[y * 320 + x] = frame[y * g.frameWidth + x];
  }
  screen::setClip(s, 0, 0, g.frameWidth - 1, g.frameHeight - 1);
  screen::drawCircle(s, cx, cy, r, colour);
  if (filled) screen::floodFill(s, cx, cy, colour);
  Frame out;
  for (int y = 0; y < g.frameHeight; ++y) {
    for (int x = 0; x < g.frameWidth; ++x) out.push_back(s.pixels[y * 320 + x]);
  }
  return out;
}

int at(ZorbitSession& z, const Frame& f, int c, int r) {
  return f[r * z.program().sheet.frameWidth + c];
}

// The zoomed view as a frame: the colour inside each zoomed pixel.
Frame zoomedView(ZorbitSession& z) {
  const sheet::Sheet& g = z.program().sheet;
  const int scale = z.program().editor.zoomScale;
  Frame out;
  for (int r = 0; r < g.frameHeight; ++r) {
    for (int c = 0; c < g.frameWidth; ++c) {
      out.push_back(static_cast<std::uint8_t>(z.pixel(c * scale + 1, r * scale + 1)));
    }
  }
  return out;
}

TEST(Pencil, SetsOnePixelPerPollAndLeavesTheGapsOfAFastStroke) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(drag(z, {{2, 2}, {5, 2}, {6, 3}}));
  Frame f = smallImage(z);
  EXPECT_EQ(at(z, f, 2, 2), 15);
  EXPECT_EQ(at(z, f, 3, 2), 0) << "a gap";
  EXPECT_EQ(at(z, f, 4, 2), 0) << "a gap";
  EXPECT_EQ(at(z, f, 5, 2), 15);
  EXPECT_EQ(at(z, f, 6, 3), 15);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 3);
  // The zoomed view shows the dots once the cursor has left them.
  z.run(moveToPixel(z, 10, 10));
  const editor::EditorState& e = z.program().editor;
  EXPECT_EQ(z.pixel(5 * e.zoomScale + 1, 2 * e.zoomScale + 1), 15);
  EXPECT_EQ(z.pixel(6 * e.zoomScale + 1, 3 * e.zoomScale + 1), 15);
}

TEST(Pencil, AStrokeSurvivesLeavingRightAfterIt) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(moveToPixel(z, 7, 8) + "press\nrelease\nkey Esc");
  Frame cell = z.cellPixels(0);
  EXPECT_EQ(at(z, cell, 7, 8), 15);
  EXPECT_EQ(std::count(cell.begin(), cell.end(), 15), 1);
  EXPECT_EQ(Frame(screen::blockPixels(screen::ConstWords(z.program().sheet.undoBlock)),
                  screen::blockPixels(screen::ConstWords(z.program().sheet.undoBlock)) + 400),
            cell)
      << "undoBlock holds the edited frame";
}

TEST(Strokes, ReleasedOnTheirFirstPixelLeaveTheFrameAsItWas) {
  struct Case {
    const char* name;
    std::string path;  // moves with the button down before the release
  };
  const Case cases[] = {
      {"pressed and released", ""},
      {"dragged away and back", moveTo(100, 90) + moveTo(60, 60)},
  };
  for (const Case& c : cases) {
    for (Tool tool : {toolLine, toolBox, toolCircle, toolFilledBox, toolFilledCircle}) {
      SCOPED_TRACE(testing::Message() << c.name << ", tool " << tool);
      ZorbitSession z;
      z.startPastInfoBoxes();
      paintCell(z, 0, framePixels(z, [](int x, int y) { return x == 6 && y == 6 ? 9 : 0; }));
      openEditor(z);
      z.run(chooseTool(tool));
      Frame before = smallImage(z);
      ASSERT_EQ(viewX(z, 6), 60) << "the path's last move is back on pixel (6, 6)";
      z.run(moveToPixel(z, 6, 6) + "press\n" + c.path + "release\n");
      EXPECT_EQ(smallImage(z), before);
      z.run(moveToPixel(z, 12, 12));
      const editor::EditorState& e = z.program().editor;
      EXPECT_EQ(z.pixel(6 * e.zoomScale + 1, 6 * e.zoomScale + 1), 9)
          << "the zoomed pixel shows its old colour";
      z.run("key Esc");
      EXPECT_EQ(z.cellPixels(0), before);
    }
  }
}

// Once the button is up the stroke is over: the pointer going back over the
// pixel where it began, or away again, leaves the shape as it was drawn.
TEST(Strokes, AfterTheReleaseThePointerCrossingTheStartChangesNothing) {
  for (Tool tool : {toolBox, toolCircle, toolFilledBox, toolFilledCircle, toolLine}) {
    SCOPED_TRACE(testing::Message() << "tool " << tool);
    ZorbitSession z;
    z.startPastInfoBoxes();
    openEditor(z);
    z.run(chooseTool(tool));
    z.run(drag(z, {{6, 6}, {9, 10}}));
    const Frame drawn = smallImage(z);
    ASSERT_NE(std::count(drawn.begin(), drawn.end(), 15), 0) << "a shape was drawn";
    z.run(moveToPixel(z, 12, 12) + moveToPixel(z, 6, 6) + moveToPixel(z, 6, 7) +
          moveToPixel(z, 6, 6) + moveTo(250, 50));
    EXPECT_EQ(smallImage(z), drawn);
    EXPECT_EQ(zoomedView(z), drawn);
    z.run("key Esc");
    EXPECT_EQ(z.cellPixels(0), drawn);
  }
}

// A shape dragged out to the frame's last row and column and back leaves
// those as they were: each move starts again from the whole frame as the
// stroke found it.
TEST(Strokes, DraggedToTheFramesEdgeAndBackLeaveTheEdgeAsItWas) {
  for (Tool tool : {toolLine, toolBox, toolCircle, toolFilledBox, toolFilledCircle}) {
    SCOPED_TRACE(testing::Message() << "tool " << tool);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 0, framePixels(z, [](int x, int y) { return 20 + (x * 3 + y * 5) % 50; }));
    openEditor(z);
    z.run(chooseTool(tool));
    const Frame before = smallImage(z);
    z.run(drag(z, {{5, 5}, {19, 19}, {19, 10}, {10, 19}, {7, 7}}));
    const Frame after = smallImage(z);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(at(z, after, i, 19), at(z, before, i, 19)) << "last row, column " << i;
      EXPECT_EQ(at(z, after, 19, i), at(z, before, 19, i)) << "last column, row " << i;
    }
  }
}

TEST(Line, IsDrawnAfreshFromTheBackupAtEveryMove) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(chooseTool(toolLine));
  z.run(moveToPixel(z, 2, 2) + "press\n" + moveToPixel(z, 10, 2));
  Frame f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 9);
  z.run(moveToPixel(z, 2, 8));
  f = smallImage(z);
  EXPECT_EQ(at(z, f, 10, 2), 0) << "the line of the last move only";
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 7);
  // Back on the start: no pixel there while the button is down.
  z.run(moveToPixel(z, 2, 2));
  f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 0);
  z.run(moveToPixel(z, 5, 2) + "release\n");
  f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 4);
  EXPECT_EQ(at(z, f, 5, 2), 15);
}

// With the button up a drawing tool only points: the cursor's zoomed pixel
// shows the cursor colour wherever the pointer goes, never the drawing
// colour of a stroke begun.
TEST(Strokes, WithTheButtonUpTheCursorShowsItsOwnColour) {
  for (Tool tool : {toolLine, toolBox, toolCircle, toolFilledBox, toolFilledCircle}) {
    SCOPED_TRACE(testing::Message() << "tool " << tool);
    ZorbitSession z;
    z.startPastInfoBoxes();
    openEditor(z);
    z.run(chooseTool(tool));
    const editor::EditorState& e = z.program().editor;
    ASSERT_NE(e.drawColour, z.program().settings.cursorColour);
    for (auto [c, r] : {std::pair{15, 12}, {1, 17}, {3, 3}}) {
      z.run(moveToPixel(z, c, r));
      EXPECT_EQ(z.pixel(c * e.zoomScale + e.zoomScale / 2, r * e.zoomScale + e.zoomScale / 2),
                z.program().settings.cursorColour)
          << "at " << c << "," << r;
    }
  }
}

TEST(Box, DraggedBackToItsStartShowsOnePixelUntilTheRelease) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(chooseTool(toolBox));
  z.run(moveToPixel(z, 3, 3) + "press\n" + moveToPixel(z, 8, 6));
  Frame f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 2 * 6 + 2 * 2) << "a 6 x 4 outline";
  EXPECT_EQ(at(z, f, 5, 4), 0);
  z.run(moveToPixel(z, 3, 3));
  f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 1);
  z.run("release");
  f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 0);
}

TEST(FilledBox, CoversTheRectangleUpToTheFramesEdge) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(chooseTool(toolFilledBox));
  const editor::EditorState& e = z.program().editor;
  z.run(moveToPixel(z, 14, 15) + "press\n" + moveTo(300, 199) + "release\n");
  Frame f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 6 * 5) << "columns 14..19, rows 15..19";
  EXPECT_EQ(z.pixel(222, 21), 8) << "the frame box";
  EXPECT_EQ(z.pixel(e.zoomWidth, e.zoomHeight), 7);
}

TEST(Circle, RadiusFromTheDistanceWithVerticalStepsCountedAsOnePointTwo) {
  struct Case {
    int dx, dy, r;
  };
  const Case cases[] = {{3, 0, 2}, {2, 0, 2}, {1, 0, 1}, {0, 0, 0}, {0, 2, 2},
                        {0, 4, 4}, {0, 5, 5}, {4, 3, 4}, {-6, 0, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(editor::circleRadius(c.dx, c.dy), c.r) << c.dx << ", " << c.dy;
  }
}

TEST(Circle, DrawsAboutTheStartPixelClippedToTheFrame) {
  struct Case {
    const char* name;
    Tool tool;
    int cx, cy, toX, toY, r;
  };
  const Case cases[] = {
      {"3 right", toolCircle, 10, 10, 13, 10, 2},
      {"2 down", toolCircle, 10, 10, 10, 12, 2},
      {"4 down", toolCircle, 10, 10, 10, 14, 4},
      {"cut at the edge", toolCircle, 17, 9, 17, 16, 7},
      {"filled", toolFilledCircle, 9, 9, 15, 9, 5},
      {"filled, cut at the edge", toolFilledCircle, 2, 2, 9, 2, 6},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    openEditor(z);
    z.run(chooseTool(c.tool));
    Frame before = smallImage(z);
    z.run(moveToPixel(z, c.cx, c.cy) + "press\n" + moveToPixel(z, c.toX, c.toY) + "release\n");
    EXPECT_EQ(smallImage(z), withCircle(z, before, c.cx, c.cy, c.r, 15, c.tool == 6)) << c.name;
    // Nothing outside the small image changes: its frame box is intact.
    for (int y = 0; y <= 21; ++y) {
      EXPECT_EQ(z.pixel(201, y), 8) << c.name;
      EXPECT_EQ(z.pixel(222, y), 8) << c.name;
    }
    for (int x = 201; x <= 222; ++x) {
      EXPECT_EQ(z.pixel(x, 0), 8) << c.name;
      EXPECT_EQ(z.pixel(x, 21), 8) << c.name;
    }
  }
}

TEST(FilledCircle, WhoseCentreHasTheColourShowsOnlyTheOutline) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  Frame frame = framePixels(z, [](int x, int y) { return x == 10 && y == 10 ? 15 : 0; });
  paintCell(z, 0, frame);
  openEditor(z);
  z.run(chooseTool(toolFilledCircle));
  z.run(moveToPixel(z, 10, 10) + "press\n" + moveToPixel(z, 15, 10) + "release\n");
  EXPECT_EQ(smallImage(z), withCircle(z, frame, 10, 10, 4, 15, false));
  EXPECT_EQ(at(z, smallImage(z), 8, 10), 0);
}

TEST(Fill, SpreadsFromEveryDrawColourPixelOverTheClickedColour) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // A ring of colour 4 on colour 0, and a colour-9 block that stays.
  auto ring = [](int x, int y) {
    int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
    if (d >= 16 && d <= 25) return 4;
    return x >= 17 && y >= 17 ? 9 : 0;
  };
  paintCell(z, 0, framePixels(z, ring));
  openEditor(z);
  z.run(clickAt(swatchX(208, 4), swatchY(100, 4)));
  z.run(chooseTool(toolFill));
  z.run(moveToPixel(z, 8, 8) + "press\nrelease\n");
  Frame expected = framePixels(z, [&](int x, int y) { return ring(x, y) == 9 ? 9 : 4; });
  EXPECT_EQ(smallImage(z), expected) << "inside and outside the ring";
  const editor::EditorState& e = z.program().editor;
  EXPECT_EQ(z.pixel(1 * e.zoomScale + 1, 1 * e.zoomScale + 1), 4) << "the view is redrawn";
  EXPECT_EQ(z.pixel(8 * e.zoomScale + 1, 8 * e.zoomScale + 1), z.program().settings.cursorColour);
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * viewX(z, 8));
}

TEST(Fill, StopsAtTheFramesLeftAndRightEdges) {
  // A wall of colour 8 in column 1 cuts column 0 off from the rest. Pixel
  // (19, r) and pixel (0, r + 1) lie side by side in memory, not in the frame.
  struct Case {
    const char* name;
    int clickColumn, clickRow;
    bool leftStripFilled, restFilled;
  };
  const Case cases[] = {
      {"right of the wall", 10, 10, false, true},
      {"left of the wall", 0, 10, true, false},
  };
  auto walled = [](int x, int) { return x == 1 ? 8 : 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 0, framePixels(z, walled));
    openEditor(z);
    z.run(chooseTool(toolFill));
    z.run(moveToPixel(z, c.clickColumn, c.clickRow) + "press\nrelease\n");
    Frame expected = framePixels(z, [&](int x, int y) {
      if (x == 1) return 8;
      return (x == 0 ? c.leftStripFilled : c.restFilled) ? 15 : walled(x, y);
    });
    EXPECT_EQ(smallImage(z), expected);
  }
}

// A wall of colour 8 in row 18 cuts the last row off. Filled with colour 0,
// the bytes just past the frame's last row (0 in the block) must not count
// as a source: the last row keeps its colour. A pencil dot left of the wall
// is in the small image only until the fill takes it into the frame.
TEST(Fill, StopsAtTheFramesLastRowAndKeepsWhatThePencilDrew) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  auto walled = [](int, int y) { return y == 18 ? 8 : 5; };
  paintCell(z, 0, framePixels(z, walled));
  openEditor(z);
  z.run(moveToPixel(z, 2, 19) + "press\nrelease\n");  // a pencil dot, colour 15
  z.run(clickAt(swatchX(208, 0), swatchY(100, 0)));
  ASSERT_EQ(z.program().editor.drawColour, 0);
  z.run(chooseTool(toolFill));
  z.run(moveToPixel(z, 10, 10) + "press\nrelease\n");
  Frame expected = framePixels(z, [&](int x, int y) {
    if (y == 19 && x == 2) return 15;
    return y < 18 ? 0 : walled(x, y);
  });
  EXPECT_EQ(smallImage(z), expected);
}

// A corridor of colour 0 along one edge of the frame, walls of colour 8
// elsewhere. A pass that runs along the corridor fills it in one go, one
// that runs against it one pixel: a pass that left out the edge's row or
// column would leave the corridor's far end unfilled after six cycles.
TEST(Fill, BothPassesRunOverTheFramesFirstAndLastRowsAndColumns) {
  struct Case {
    const char* name;
    bool (*corridor)(int x, int y);
    int clickColumn, clickRow;
  };
  const Case cases[] = {
      {"the first row, from its left end", [](int, int y) { return y == 0; }, 0, 0},
      {"the first row, from its right end", [](int, int y) { return y == 0; }, 19, 0},
      {"the last row, from its right end", [](int, int y) { return y == 19; }, 19, 19},
      {"the last column, from its bottom end", [](int x, int) { return x == 19; }, 19, 19},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 0, framePixels(z, [&](int x, int y) { return c.corridor(x, y) ? 0 : 8; }));
    openEditor(z);
    z.run(chooseTool(toolFill));
    z.run(moveToPixel(z, c.clickColumn, c.clickRow) + "press\nrelease\n");
    EXPECT_EQ(smallImage(z),
              framePixels(z, [&](int x, int y) { return c.corridor(x, y) ? 15 : 8; }))
        << c.name;
  }
}

TEST(Fill, WaitsForTheReleaseThenFillsFromWhereTheButtonWentDown) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // Colour 3 left of column 10, colour 0 right of it.
  paintCell(z, 0, framePixels(z, [](int x, int) { return x < 10 ? 3 : 0; }));
  openEditor(z);
  z.run(chooseTool(toolFill));
  const editor::EditorState& e = z.program().editor;
  z.run(moveToPixel(z, 4, 8) + "press\n");
  EXPECT_EQ(z.pixel(4 * e.zoomScale + 1, 8 * e.zoomScale + 1), 3)
      << "while the button is down the cursor gives way to the colour to be filled";
  EXPECT_FALSE(z.machine().pointerVisible()) << "and the pointer is hidden";
  z.run(moveToPixel(z, 15, 3) + "release\n");
  EXPECT_EQ(smallImage(z), framePixels(z, [](int x, int) { return x < 10 ? 15 : 0; }));
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * viewX(z, 4)) << "the pointer goes back";
  EXPECT_EQ(z.machine().pointerY(), viewY(z, 8));
}

TEST(Fill, RunsSixCyclesAndLeavesTheFarEndOfAWindingCorridor) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // A corridor of colour 0 in walls of colour 8 that climbs in steps, up
  // then right: a forward pass follows only its first step up, a backward
  // pass only its first step right, so each of the twelve passes fills one
  // more pixel of it.
  auto corridor = [](int x, int y) { return (y == 18 - x || y == 17 - x) && x <= 17 ? 0 : 8; };
  paintCell(z, 0, framePixels(z, corridor));
  openEditor(z);
  z.run(chooseTool(toolFill));
  z.run(moveToPixel(z, 0, 18) + "press\nrelease\n");
  Frame f = smallImage(z);
  EXPECT_EQ(std::count(f.begin(), f.end(), 15), 13) << "the clicked pixel and twelve more";
  EXPECT_EQ(at(z, f, 6, 12), 15);
  EXPECT_EQ(at(z, f, 6, 11), 0) << "beyond what six cycles reach";
  EXPECT_EQ(at(z, f, 17, 0), 0);
  EXPECT_EQ(std::count(f.begin(), f.end(), 8), 400 - 36) << "the walls stay";
}

TEST(Fill, OfTheDrawingColourChangesNothingButTakesARestorePoint) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  openEditor(z);
  z.run(moveToPixel(z, 3, 3) + "press\nrelease\n");  // a pencil dot, colour 15
  z.run(chooseTool(toolFill));
  Frame before = smallImage(z);
  z.run(moveToPixel(z, 3, 3) + "press\nrelease\n");
  EXPECT_EQ(smallImage(z), before);
  z.run(undoIcon);
  EXPECT_EQ(smallImage(z), before) << "the restore point is the fill's start, dot included";
}

TEST(UndoIcon, TakesBackEveryStrokeSinceTheRestorePoint) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  Frame frame = framePixels(z, [](int x, int y) { return (x * y) % 5; });
  paintCell(z, 0, frame);
  openEditor(z);
  z.run(chooseTool(toolLine));
  z.run(drag(z, {{1, 1}, {9, 9}}));
  const Frame line = smallImage(z);
  z.run(chooseTool(toolBox));
  EXPECT_EQ(smallImage(z), line) << "choosing a tool takes nothing back";
  z.run(drag(z, {{4, 12}, {15, 18}}));
  ASSERT_NE(smallImage(z), frame);
  z.run(undoIcon);
  EXPECT_EQ(smallImage(z), frame) << "both strokes gone";
  EXPECT_TRUE(z.machine().pointerVisible()) << "the pointer is shown again";
  EXPECT_EQ(z.pixel(9 * z.program().editor.zoomScale + 1, 9 * z.program().editor.zoomScale + 1),
            at(z, frame, 9, 9));
  EXPECT_EQ(zoomedView(z), frame) << "the zoomed view, where the cursor was included";
  // A pick from the swatch is the next restore point.
  z.run(drag(z, {{4, 12}, {15, 18}}));
  Frame picked = smallImage(z);
  z.run(clickAt(swatchX(208, 4), swatchY(100, 4)));
  z.run(drag(z, {{0, 0}, {5, 5}}));
  z.run(clickAt(312, 76));
  EXPECT_EQ(smallImage(z), picked) << "the icon's right column";
  z.run(drag(z, {{0, 0}, {5, 5}}));
  z.run(clickAt(299, 70));
  EXPECT_EQ(smallImage(z), picked) << "its left column and top row";
  z.run(undoIcon);
  EXPECT_EQ(smallImage(z), picked) << "again the same";
  // Beside the icon nothing is taken back.
  z.run(drag(z, {{0, 0}, {5, 5}}));
  const Frame drawn = smallImage(z);
  const char* beside[] = {"click 298 76", "click 313 76", "click 305 69"};
  for (const char* click : beside) {
    z.run(click);
    EXPECT_EQ(smallImage(z), drawn) << click;
  }
}

TEST(Shift, MovesThePixelsOneStepWithWrapAround) {
  struct Case {
    const char* name;
    int direction;     // -1 where no arrow is
    int markX, markY;  // where the pixel from (0, 0) ends
    int clickX;        // on the arrows' row, y 90
  };
  const Case cases[] = {{"left", 0, 19, 0, 263},
                        {"up", 1, 0, 19, 277},
                        {"right", 2, 1, 0, 291},
                        {"down", 3, 0, 1, 305},
                        {"left, its first column", 0, 19, 0, 257},
                        {"up, its last column", 1, 0, 19, 284},
                        {"right, its first column", 2, 1, 0, 285},
                        {"down, its last column", 3, 0, 1, 312},
                        {"left, its last column", 0, 19, 0, 270},
                        {"up, its first column", 1, 0, 19, 271},
                        {"right, its last column", 2, 1, 0, 298},
                        {"down, its first column", 3, 0, 1, 299},
                        {"right of the down arrow", -1, 0, 0, 313},
                        {"left of the left arrow", -1, 0, 0, 256}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    Frame frame =
        framePixels(z, [](int x, int y) { return x == 0 && y == 0 ? 4 : (x + 2 * y) % 3 + 5; });
    paintCell(z, 0, frame);
    openEditor(z);
    // A press off the view pulls the pointer onto its edge, where the
    // pencil would draw; the box tool starts no stroke there.
    z.run(chooseTool(toolBox) + moveToPixel(z, 10, 10));
    z.run(clickAt(c.clickX, 90));
    Frame f = smallImage(z);
    EXPECT_EQ(at(z, f, c.markX, c.markY), 4) << c.name;
    int dx = c.direction == 0 ? -1 : c.direction == 2 ? 1 : 0;
    int dy = c.direction == 1 ? -1 : c.direction == 3 ? 1 : 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(at(z, f, (x + dx + 20) % 20, (y + dy + 20) % 20), at(z, frame, x, y))
            << c.name << " at " << x << ", " << y;
      }
    }
    EXPECT_EQ(zoomedView(z), f) << c.name << ": the zoomed view, where the cursor was included";
  }
}

TEST(Shift, ThreeLeftsOnAFrameThreeWideGiveItBack) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  layOutSheet(z, 3, 5);
  Frame frame = framePixels(z, [](int x, int y) { return x == 0 ? 4 : y; });
  paintCell(z, 0, frame);
  openEditor(z);
  z.run(arrow(shiftLeft));
  Frame once = smallImage(z);
  EXPECT_EQ(at(z, once, 2, 3), 4);
  EXPECT_EQ(at(z, once, 0, 3), 3);
  z.run(arrow(shiftLeft) + arrow(shiftLeft));
  EXPECT_EQ(smallImage(z), frame);
}

}  // namespace
