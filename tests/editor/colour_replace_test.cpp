/*
 * Runs the colour view through scripted sessions: a frame is painted into a cell, the view is
 * opened on it and input is replayed. A pick from the swatch turns the pixels of the selected
 * colour into the picked one, which is then the selected colour for the next pick. Results are
 * read from the small image while the view is open, and from the sheet's cell once a right click
 * or a click on the small image has closed it.
 */
#include "editor/colour_replace.h"

#include <gtest/gtest.h>

#include "editor/editor_session.h"
#include "editor/pixel_editor.h"

namespace {

using namespace editor_testing;

constexpr int red = 4, blue = 1, green = 2, grey = 7;

// The colour view's swatch starts at (200, 92).
std::string pickColour(int c) { return clickAt(swatchX(200, c), swatchY(92, c)); }

// Red in the top half, blue in the bottom-left quarter, grey elsewhere.
int mixed(int x, int y) { return y < 10 ? red : x < 10 ? blue : grey; }

TEST(ColourView, ReplacesTheSelectedColourThenTheNewOneAtTheNextPick) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  const editor::EditorState& e = z.program().editor;
  // 20 pixels at scale 9 make a view 180 wide, with grid lines at multiples of 9.
  EXPECT_EQ(e.zoomScale, 9);
  // Pixel (0, 0), red, is selected from the start.
  EXPECT_EQ(z.pixel(0, 5), 15) << "the selection mark";
  z.run(pickColour(blue));
  EXPECT_EQ(smallImage(z),
            framePixels(z, [](int x, int y) { return mixed(x, y) == red ? blue : mixed(x, y); }));
  EXPECT_TRUE(showsText(z, "Color 1", 90, e.zoomHeight + 1, 7));
  // Blue is selected now, so this pick also takes the pixels that were blue from the start; once
  // two colours have merged, further picks cannot part them.
  z.run(pickColour(green));
  EXPECT_EQ(smallImage(z),
            framePixels(z, [](int x, int y) { return mixed(x, y) == grey ? grey : green; }))
      << "every pixel blue now, red or blue before, is green";
  // Pixel (5, 15) was blue at the start. The + 1 steps off the grid line into its square.
  EXPECT_EQ(z.pixel(5 * 9 + 1, 15 * 9 + 1), green) << "the view is redrawn";
  EXPECT_EQ(e.drawColour, green);
  z.run("click 100 100 right");
  EXPECT_EQ(z.cellPixels(0),
            framePixels(z, [](int x, int y) { return mixed(x, y) == grey ? grey : green; }));
}

TEST(ColourView, SelectsAPixelByAClickAndMovesTheMark) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  const editor::EditorState& e = z.program().editor;
  // pointerHalfX counts in half pixels, hence twice the screen x.
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * 9) << "the pointer starts at (zoomScale, zoomScale)";
  EXPECT_EQ(z.machine().pointerY(), 9);
  z.run(clickAt(viewX(z, 15), viewY(z, 15)));
  EXPECT_EQ(e.underCursorColour, grey);
  EXPECT_EQ(z.pixel(135, 140), 15) << "the mark on the grid lines of (15, 15)";
  EXPECT_EQ(z.pixel(0, 5), 8) << "the old mark is a grid line again";
  EXPECT_TRUE(showsText(z, "Color 7", 90, e.zoomHeight + 1, 7));
  // Grey is selected now, so the lower right quarter joins the red top half, while the blue
  // quarter stays.
  z.run(pickColour(red));
  EXPECT_EQ(smallImage(z),
            framePixels(z, [](int x, int y) { return mixed(x, y) == grey ? red : mixed(x, y); }));
}

TEST(ColourView, PickingTheSelectedColourChangesNothing) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  z.run(pickColour(red));
  EXPECT_EQ(smallImage(z), framePixels(z, mixed));
}

TEST(ColourView, RestoreBringsBackTheFrameAsItWasAtEntry) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  // The button at (225, 70).
  EXPECT_EQ(z.pixel(225, 70), 7);
  EXPECT_EQ(z.pixel(227, 72), 8);
  z.run(pickColour(blue) + pickColour(green));
  // By now the top half and the blue quarter are green and the grey quarter turns red, so RESTORE
  // has three colours to bring back, two of them merged.
  z.run(clickAt(viewX(z, 15), viewY(z, 15)) + pickColour(red));
  const Frame replaced = smallImage(z);
  ASSERT_NE(replaced, framePixels(z, mixed));
  z.run(moveTo(270, 81));
  EXPECT_EQ(smallImage(z), replaced) << "the pointer on the button without a click";
  // The button's picture is 45 by 11 and covers x 225 to 269 and y 70 to 80, so (270, 81) is one
  // pixel past its corner and still counts as on it.
  z.run(clickAt(270, 81));
  EXPECT_EQ(smallImage(z), framePixels(z, mixed));
  EXPECT_EQ(z.program().editor.underCursorColour, grey) << "the selected pixel's colour at entry";
  // Shows that the selected colour was reset too: if the red of the last pick were still selected,
  // the top half would turn green instead of the grey quarter.
  z.run(pickColour(green));
  EXPECT_EQ(smallImage(z),
            framePixels(z, [](int x, int y) { return mixed(x, y) == grey ? green : mixed(x, y); }));
}

TEST(ColourView, LeavesByTheRightButtonOrAClickOnTheSmallImageOnly) {
  struct Case {
    const char* name;
    const char* input;
    bool leaves;
  };
  // The clicks mark the small image's limits: x 221 and y 20 still leave the view, x 222 and y 21
  // do not.
  const Case cases[] = {
      {"Esc", "key Esc", false},
      {"right of the small image", "click 222 10", false},
      {"below the small image", "click 210 21", false},
      {"right button", "click 100 100 right", true},
      {"small image", "click 201 0", true},
      {"small image's corner", "click 221 20", true},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, 17, framePixels(z, mixed));
    openColourView(z, 17);
    z.run(pickColour(blue));
    z.run(c.input);
    bool left = z.pixel(225, 70) != 7;  // the RESTORE button is gone
    EXPECT_EQ(left, c.leaves) << c.name;
    if (!c.leaves) continue;
    EXPECT_EQ(z.cellPixels(17),
              framePixels(z, [](int x, int y) { return mixed(x, y) == red ? blue : mixed(x, y); }))
        << c.name;
    // The pointer comes back to the middle of the edited cell, 10 pixels from its left edge,
    // doubled because the count is in half pixels.
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * (cellLeft(z, 17) + 10)) << c.name;
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
  }
}

TEST(ColourView, TheSwatchTextShowsUpAndLeftWhileThePickUsesThePointAfterTheRelease) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  // (206, 98) is colour 17's top-left pixel; up and left of it is colour 0's.
  z.run("move 206 98");
  EXPECT_TRUE(showsText(z, "Color 0", 200, 189, 7));
  // The text names the colour one pixel up and left of the pointer. From (207, 99) that is (206,
  // 98), where colour 17 starts in the second row and column of 6-pixel squares.
  z.run("move 207 99");
  EXPECT_TRUE(showsText(z, "Color 17", 200, 189, 7));
  EXPECT_FALSE(showsText(z, "Color 0", 200, 189, 7));
  // Pressed on green, released on blue: blue is picked.
  z.run(moveTo(swatchX(200, green), swatchY(92, green)) + "press\n" +
        moveTo(swatchX(200, blue), swatchY(92, blue)) + "release\n");
  EXPECT_EQ(z.program().editor.drawColour, blue);
  EXPECT_EQ(smallImage(z),
            framePixels(z, [](int x, int y) { return mixed(x, y) == red ? blue : mixed(x, y); }));
}

TEST(ColourView, AReleaseOffTheScreensEdgePicksNothing) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, framePixels(z, mixed));
  openColourView(z);
  // The screen's last column is 319, so the release at x 320 is off the swatch although the press
  // was on blue.
  z.run(moveTo(swatchX(200, blue), swatchY(92, blue)) + "press\nmove 320 100\nrelease");
  EXPECT_EQ(z.program().editor.drawColour, 15);
  EXPECT_EQ(smallImage(z), framePixels(z, mixed));
}

TEST(ColourView, FitsTheViewTo188AndItsPickBecomesTheEditorsColour) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  layOutSheet(z, 8, 8);
  openColourView(z);
  EXPECT_EQ(z.program().editor.zoomScale, 24);
  EXPECT_EQ(z.pixel(192, 192), 8) << "a view of 192 x 192";
  z.run(pickColour(200) + "click 100 100 right");
  openEditor(z);
  // The editor works out its own scale for the same frame, 8 * 23 = 184 pixels against the colour
  // view's 8 * 24 = 192; the picked colour is what carries over.
  EXPECT_EQ(z.program().editor.zoomScale, 23);
  EXPECT_EQ(z.pixel(209, 88), 200) << "the colour box shows the pick";
}

TEST(ColourView, NeverDrawsIntoTheSmallImageAtSizesThatNeedASmallerScale) {
  for (int side : {15, 22, 25, 28, 33, 34, 39, 40, 41, 49, 50, 51, 52, 53}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    layOutSheet(z, side, side);
    paintCell(z, 0, framePixels(z, [](int x, int y) { return (x + y) % 2 ? red : grey; }));
    openColourView(z);
    const editor::EditorState& e = z.program().editor;
    SCOPED_TRACE(testing::Message() << side << " x " << side << ", scale " << e.zoomScale);
    // The small image's frame box starts at x 201, so the view has to end before it. A height of
    // 192 leaves rows 193 to 199 for the text below the view.
    EXPECT_LE(e.zoomWidth, 198);
    EXPECT_LE(e.zoomHeight, 192);
    // The view's far corner selects the last pixel. Its x + y is 2 * side - 2, which is even for
    // odd and even sides alike, so grey is selected at each size.
    z.run(clickAt(e.zoomWidth, e.zoomHeight) + pickColour(blue));
    EXPECT_TRUE(showsText(z, "Color 1", 90, e.zoomHeight + 1, 7));
    EXPECT_EQ(z.pixel(201, 0), 8);
    z.run("click 100 100 right");
    // The last pixel, grey like every pixel of even x + y, was selected.
    EXPECT_EQ(z.cellPixels(0),
              framePixels(z, [](int x, int y) { return (x + y) % 2 ? red : blue; }));
  }
}

}  // namespace
