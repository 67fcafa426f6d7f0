/*
 * Drives the edit commands through a whole session and compares the pixels of the cells with
 * frames computed from small colour functions. A command acts on the cell under the pointer, and
 * the clipboard and the single undo record carry state from one command to the next, so the order
 * of steps within a test matters. Special Paste also asks for a mode, which has to be answered
 * before its result can be read.
 */
#include "shell/edit_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/cell_fixtures.h"

namespace {

using namespace testing_support;
using Pixels = std::vector<std::uint8_t>;

// Frames of the default 20 x 20 sheet; the first two have colour-0 pixels.
int picture(int u, int v) { return (u + v) % 3 == 0 ? 0 : 10 + (u * v) % 20; }
// Its colours, 40 to 69, do not overlap the 10 to 29 of the first picture, so a non-zero pixel
// shows which frame it came from.
int otherPicture(int u, int v) { return (3 * u + v) % 4 == 0 ? 0 : 40 + (u + 2 * v) % 30; }
int noZero(int u, int v) { return 100 + (u + v) % 50; }
int blank(int, int) { return 0; }
// Gives 0, 1 and 2, with 0 on the same pixels as the first picture. The low colours 1 and 2 must
// cover the cell like any other.
int lowColours(int u, int v) { return (u + v) % 3; }

// Cells clear of the menus and questions at (10, 10).
constexpr int cellA = 20, cellB = 23, cellC = 50;

// The default sheet with a picture on cell A and another on cell B.
class CellCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    z.startPastInfoBoxes();
    paintCell(z, cellA, picture);
    paintCell(z, cellB, otherPicture);
  }
  ZorbitSession z;
};

TEST_F(CellCommands, UndoBeforeAnyChangeDoesNothing) {
  // The pointer goes to cell A first, so that it is off the top left corner when that is read.
  z.run(moveToCell(z, cellA) + "\nwait 0.1");
  auto topLeft = [&] {
    std::vector<int> out;
    for (int y = 0; y <= 21; ++y)
      for (int x = 0; x <= 21; ++x) out.push_back(z.pixel(x, y));
    return out;
  };
  const std::vector<int> corner = topLeft();
  editCell(z, cellA, undo);
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture));
  EXPECT_EQ(topLeft(), corner) << "nothing is put at the unrecorded position";
}

TEST_F(CellCommands, CopyThenPasteDuplicatesAFrameAndUndoRestoresTheTarget) {
  editCell(z, cellA, copy);
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture)) << "Copy leaves the cell";
  EXPECT_EQ(z.program().sheet.undoX, 0) << "Copy records nothing";
  editCell(z, cellB, paste);
  EXPECT_EQ(z.cellPixels(cellB), framePixels(z, picture));
  editCell(z, cellB, undo);
  EXPECT_EQ(z.cellPixels(cellB), framePixels(z, otherPicture));
  // The pointer is on cell A, yet the record goes back to where it was taken, cell B. Undo neither
  // uses the current cell nor swaps the record with what it overwrites.
  editCell(z, cellA, undo);
  EXPECT_EQ(z.cellPixels(cellB), framePixels(z, otherPicture)) << "a second Undo puts it again";
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture));
}

TEST_F(CellCommands, CutClearsTheCellIntoTheClipboard) {
  editCell(z, cellA, cut);
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, blank));
  editCell(z, cellA, undo);
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture)) << "Cut then Undo";
  editCell(z, cellA, cut);
  editCell(z, cellB, paste);
  EXPECT_EQ(z.cellPixels(cellB), framePixels(z, picture)) << "Cut then Paste moves the frame";
  EXPECT_EQ(z.cellPixels(cellA), framePixels(z, blank));
}

struct PasteCase {
  const char* name;
  int mode;  // row of the mode question; 0 answers Esc
  int (*cell)(int, int);
  int (*clip)(int, int);
  int (*combined)(int cell, int clip);
  int times = 1;
};

// Each function computes the expected pixel from the cell and the clipboard, independently of the
// editor. XOR twice returns the cell because c ^ k ^ k is c.
const PasteCase pasteCases[] = {
    {"Front", shell::pasteFront, picture, otherPicture,
     [](int c, int k) { return k != 0 ? k : c; }},
    {"Front with an all-zero clipboard", shell::pasteFront, picture, blank,
     [](int c, int) { return c; }},
    {"Front with colours 1 and 2", shell::pasteFront, picture, lowColours,
     [](int c, int k) { return k != 0 ? k : c; }},
    {"Behind", shell::pasteBehind, picture, otherPicture,
     [](int c, int k) { return c == 0 ? k : c; }},
    {"Behind onto a cell without colour 0", shell::pasteBehind, noZero, otherPicture,
     [](int c, int) { return c; }},
    {"AND", shell::pasteAnd, picture, otherPicture, [](int c, int k) { return c & k; }},
    {"OR", shell::pasteOr, picture, otherPicture, [](int c, int k) { return c | k; }},
    {"XOR", shell::pasteXor, picture, otherPicture, [](int c, int k) { return c ^ k; }},
    {"XOR twice", shell::pasteXor, picture, otherPicture, [](int c, int) { return c; }, 2},
    {"Esc", 0, picture, otherPicture, [](int c, int) { return c; }},
};

TEST(EditMenu, SPasteCombinesTheClipboardWithTheCellInEachMode) {
  for (const PasteCase& c : pasteCases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, cellC, c.clip);
    paintCell(z, cellB, c.cell);
    editCell(z, cellC, copy);
    for (int k = 0; k < c.times; ++k) {
      // This only opens the mode question; the paste happens, or Esc drops it, in the run that
      // follows.
      editCell(z, cellB, specialPaste);
      EXPECT_TRUE(z.machine().pointerVisible()) << "shown for the mode question";
      z.run(c.mode == 0 ? "key Esc" : clickEditItem(c.mode));
    }
    EXPECT_EQ(z.cellPixels(cellB),
              framePixels(z, [&](int u, int v) { return c.combined(c.cell(u, v), c.clip(u, v)); }));
    // This holds for Esc as well: the record is taken even if no mode is chosen, and Undo then
    // puts back the same pixels.
    EXPECT_EQ(z.program().sheet.undoX, z.program().sheet.cellX1) << "recorded before the choice";
    // After two pastes the record holds the result of the first, not the painted cell, so Undo is
    // compared only after a single one.
    if (c.times == 1) {
      editCell(z, cellB, undo);
      EXPECT_EQ(z.cellPixels(cellB), framePixels(z, c.cell)) << "Undo";
    }
  }
}

TEST(EditMenu, FlipsMirrorTheFrameAndTwiceGiveItBack) {
  struct FlipCase {
    const char* name;
    int item;
    int (*mirrored)(int u, int v);
  };
  // In a frame 20 wide, column 0 takes its pixel from column 19. The top left pixel changes from
  // picture(0, 0) = 0 to picture(19, 0) = 10, so a flip that did nothing would show.
  const FlipCase cases[] = {
      {"Flip x", flipX, [](int u, int v) { return picture(19 - u, v); }},
      {"Flip y", flipY, [](int u, int v) { return picture(u, 19 - v); }},
  };
  for (const FlipCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, cellA, picture);
    editCell(z, cellA, c.item);
    EXPECT_EQ(z.cellPixels(cellA), framePixels(z, c.mirrored));
    editCell(z, cellA, undo);
    EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture)) << "Undo after the flip";
    editCell(z, cellA, c.item);
    editCell(z, cellA, c.item);
    EXPECT_EQ(z.cellPixels(cellA), framePixels(z, picture)) << "flipped twice";
  }
}

// New, loading a sheet and Resize lay the sheet out again; a record of the
// old grid must never be put into the new one.
TEST_F(CellCommands, UndoAfterTheFrameSizeChangedDoesNothing) {
  editCell(z, cellA, flipX);
  ASSERT_NE(z.program().sheet.undoX, 0);
  layOutSheet(z, 8, 8);
  const sheet::Sheet& g = z.program().sheet;
  // Painting every third cell leaves both painted and blank cells about, so a stray block shows on
  // either.
  for (int k = 0; k < g.frameCount; k += 3) paintCell(z, k, noZero);
  std::vector<Pixels> before;
  for (int k = 0; k < g.frameCount; ++k) before.push_back(z.cellPixels(k));
  editCell(z, 40, undo);
  // All cells are compared because the old position has nothing to do with cell 40. The record was
  // taken at (106, 22), which lies in cell 2 * 35 + 11 = 81 of the 8 x 8 grid.
  for (int k = 0; k < g.frameCount; ++k) EXPECT_EQ(z.cellPixels(k), before[k]) << "cell " << k;
}

}  // namespace
