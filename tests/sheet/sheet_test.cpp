/*
 * Checks the layout of a sheet of sprite frames on the 320 x 200 screen and the drawing, storing,
 * snapping and undo that work from it. Each test sets a frame size or takes the default and has
 * the sheet laid out first, because everything later relies on the pitches, cell counts and last
 * cell computed there. Expected values come from tables, from a copy of the pixels, or from a
 * slower drawing of the same grid.
 */
#include "sheet/sheet.h"

#include <gtest/gtest.h>

namespace {

using sheet::Sheet;

TEST(LayoutSheet, GivesTheGridForEachFrameSize) {
  struct Case {
    int w, h;
    int columns, rows, frameCount, blockWords, lastCellX, lastCellY;
  };
  // The pitch is the frame size plus one grid line. For 20 x 20 that is 21, so 319 / 21 gives 15
  // columns, 199 / 21 gives 9 rows, and the last cell starts at 14 * 21 = 294 and 8 * 21 = 168. A
  // block is half the pixel count in words plus three: 200 + 3 = 203.
  const Case cases[] = {
      {3, 3, 79, 49, 3871, 7, 312, 192},   {16, 16, 18, 11, 198, 131, 289, 170},
      {20, 20, 15, 9, 135, 203, 294, 168}, {32, 32, 9, 6, 54, 515, 264, 165},
      {52, 32, 6, 6, 36, 835, 265, 165},   {64, 64, 4, 3, 12, 2051, 195, 130},
      {64, 3, 4, 49, 196, 99, 195, 192},
  };
  for (const Case& c : cases) {
    Sheet g;
    g.frameWidth = c.w;
    g.frameHeight = c.h;
    sheet::layoutSheet(g);
    std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(g.columns, c.columns) << name;
    EXPECT_EQ(g.rows, c.rows) << name;
    EXPECT_EQ(g.frameCount, c.frameCount) << name;
    EXPECT_EQ(g.blockWords, c.blockWords) << name;
    EXPECT_EQ(g.lastCellX, c.lastCellX) << name;
    EXPECT_EQ(g.lastCellY, c.lastCellY) << name;
    EXPECT_EQ(g.sheetStore.size(), std::size_t(c.blockWords) * c.frameCount + 1) << name;
    EXPECT_EQ(g.clipboard[0], c.w * 8) << name;
    EXPECT_EQ(g.undoBlock[1], c.h) << name;
  }
}

TEST(LayoutSheet, TheStoreNeverExceedsOneWordIndex) {
  std::size_t largest = 0;
  for (int w = 3; w <= 64; ++w)
    for (int h = 3; h <= 64; ++h) {
      Sheet g;
      g.frameWidth = w;
      g.frameHeight = h;
      sheet::layoutSheet(g);
      largest = std::max(largest, g.sheetStore.size());
      EXPECT_LE(g.lastCellX + g.pitchX, 319);
      EXPECT_LE(g.lastCellY + g.pitchY, 199);
    }
  // The largest store over all sizes from 3 to 64 is pinned exactly; 30061 words can still be
  // indexed by a signed 16-bit number.
  EXPECT_EQ(largest, 30061u);
}

TEST(Sheet, StoreAndShowRoundTripEveryCellAndTheGridStaysGrey) {
  screen::Surface s;
  Sheet g;
  g.frameWidth = 5;
  g.frameHeight = 7;
  sheet::layoutSheet(g);
  sheet::drawGrid(s, g);
  // The grid is drawn before this fill, so pixels of value 8 mark its lines and are left alone,
  // while the cells get a pattern that shifts from row to row.
  for (int i = 0; i < 64000; ++i)
    if (s.pixels[i] != 8) s.pixels[i] = static_cast<std::uint8_t>(i % 251);
  screen::Surface before = s;
  sheet::storeSheet(s, g);
  screen::clearScreen(s);
  sheet::drawGrid(s, g);
  sheet::showSheet(s, g);
  // The comparison ends at the right and bottom border of the last cell, x 318 and y 192 here.
  // What lay beyond was cleared and is not stored.
  for (int y = 0; y <= g.lastCellY + g.pitchY; ++y)
    for (int x = 0; x <= g.lastCellX + g.pitchX; ++x)
      ASSERT_EQ(s.pixels[y * 320 + x], before.pixels[y * 320 + x]) << x << "," << y;
}

// The grid as every cell's own box, one after the other.
void gridOneBoxPerCell(screen::Surface& s, const Sheet& g) {
  for (int y = 0; y <= g.lastCellY; y += g.pitchY) {
    for (int x = 0; x <= g.lastCellX; x += g.pitchX) {
      screen::drawBox(s, x, y, x + g.pitchX, y + g.pitchY, 8);
    }
  }
}

TEST(Sheet, TheGridIsTheSameAsEveryCellsBoxDrawnInTurn) {
  struct Clip {
    const char* name;
    int x1, y1, x2, y2;
  };
  // With 20 x 20 frames the last grid line is at x 315, so the window that starts at 316 must stay
  // untouched; with 3 x 3 frames the line at 316 falls just inside it.
  const Clip clips[] = {{"the whole screen", 0, 0, 319, 199},
                        {"a window inside", 37, 11, 250, 150},
                        {"one row and column", 100, 100, 100, 100},
                        {"right of the grid", 316, 0, 319, 199}};
  const int sizes[][2] = {{3, 3},   {4, 3},   {3, 64}, {5, 7},   {16, 16}, {20, 20},
                          {31, 17}, {52, 32}, {63, 9}, {64, 64}, {64, 3}};
  for (const auto& [w, h] : sizes) {
    Sheet g;
    g.frameWidth = w;
    g.frameHeight = h;
    sheet::layoutSheet(g);
    for (const Clip& c : clips) {
      screen::Surface fast;
      for (int i = 0; i < 64000; ++i) fast.pixels[i] = static_cast<std::uint8_t>(i * 13 % 251);
      fast.clipX1 = c.x1, fast.clipY1 = c.y1, fast.clipX2 = c.x2, fast.clipY2 = c.y2;
      screen::Surface reference = fast;
      sheet::drawGrid(fast, g);
      gridOneBoxPerCell(reference, g);
      int differing = 0;
      for (int i = 0; i < 64000; ++i) differing += fast.pixels[i] != reference.pixels[i];
      EXPECT_EQ(differing, 0) << w << " x " << h << ", clipped to " << c.name;
    }
  }
}

TEST(Sheet, SnappingStopsAtTheLastCellAndCountsCells) {
  Sheet g;
  sheet::layoutSheet(g);
  struct Case {
    int x, y, boxX, boxY, index;
  };
  // For (320, 199) the divisions by 21 give column 15 and row 9, held at 14 and 8, so the index is
  // 8 * 15 + 14 = 134. Only the upper end is held: -30 / 21 truncates to -1, which gives x -21 and
  // index -1.
  const Case cases[] = {{0, 0, 0, 0, 0},      {20, 20, 0, 0, 0},         {21, 0, 21, 0, 1},
                        {319, 0, 294, 0, 14}, {320, 199, 294, 168, 134}, {30, 30, 21, 21, 16},
                        {-30, 5, -21, 0, -1}};
  for (const Case& c : cases) {
    sheet::CellCorner corner = sheet::snapToCell(g, c.x, c.y);
    EXPECT_EQ(corner.x, c.boxX) << c.x << "," << c.y;
    EXPECT_EQ(corner.y, c.boxY) << c.x << "," << c.y;
    EXPECT_EQ(sheet::cellIndexAt(g, c.x, c.y), c.index) << c.x << "," << c.y;
  }
  // Frames of 10 x 30: pitches 11 and 31, 29 columns of 6 rows; columns and
  // rows each counted by their own pitch.
  const Sheet tall = sheet::laidOutSheet(10, 30);
  const Case tallCases[] = {
      {11, 0, 11, 0, 1}, {30, 40, 22, 31, 31}, {318, 199, 308, 155, 173}, {10, 30, 0, 0, 0}};
  for (const Case& c : tallCases) {
    sheet::CellCorner corner = sheet::snapToCell(tall, c.x, c.y);
    EXPECT_EQ(corner.x, c.boxX) << "10 x 30: " << c.x << "," << c.y;
    EXPECT_EQ(corner.y, c.boxY) << "10 x 30: " << c.x << "," << c.y;
    EXPECT_EQ(sheet::cellIndexAt(tall, c.x, c.y), c.index) << "10 x 30: " << c.x << "," << c.y;
  }
}

TEST(Sheet, ANewLayoutDropsTheUndoRecordOfTheOldGrid) {
  screen::Surface s;
  Sheet g;
  sheet::layoutSheet(g);
  // The frame of the second cell, just right of the grid line at x 21. Frames start at 1 or more,
  // so an undo position of 0 can stand for no record.
  g.cellX1 = 22, g.cellY1 = 1, g.cellX2 = 41, g.cellY2 = 20;
  sheet::saveUndo(s, g);
  EXPECT_EQ(g.undoX, 22);
  g.frameWidth = 64;
  sheet::layoutSheet(g);
  EXPECT_EQ(g.undoX, 0);
  EXPECT_EQ(g.undoY, 0);
}

}  // namespace
