#include "transforms/resample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cell_fixtures.h"

namespace {

using namespace testing_support;

// Every pixel of a frame up to 15 x 15 has its own colour.
int sourceColour(int u, int v, int w) { return 1 + u + w * v; }

int workColour(int u, int v) { return 200 + (u + 2 * v) % 50; }

struct MapCase {
  const char* name;
  int w, h;
  int item;
  const char* answer;  // what the user types at the prompt
  // The source column of each destination column and the source row of each
  // destination row; -1 leaves the pixel colour 0.
  std::vector<int> columns, rows;
  bool lastRow = false;
};

const std::vector<int> same8 = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> none8(8, -1);

const MapCase mapCases[] = {
    {"Zoom in 1 on 8 x 8",
     8,
     8,
     zoomIn,
     "type 1\nkey Enter",
     {1, 2, 2, 3, 4, 5, 5, 6},
     {1, 2, 2, 3, 4, 5, 5, 6}},
    {"Zoom out 1 on 8 x 8",
     8,
     8,
     zoomOut,
     "type 1\nkey Enter",
     {-1, 0, 1, 3, 4, 6, 7, -1},
     {-1, 0, 1, 3, 4, 6, 7, -1}},
    {"Strech x 2 on 5 wide", 5, 4, strechX, "type 2\nkey Enter", {1, 2, 2, 2, 3}, {0, 1, 2, 3}},
    {"Strech y 2 on 5 high", 4, 5, strechY, "type 2\nkey Enter", {0, 1, 2, 3}, {1, 2, 2, 2, 3}},
    {"Strech x 1 on 5 wide", 5, 4, strechX, "type 1\nkey Enter", {1, 1, 2, 3, 3}, {0, 1, 2, 3}},
    {"Strech y 1 on 5 high", 4, 5, strechY, "type 1\nkey Enter", {0, 1, 2, 3}, {1, 1, 2, 3, 3}},
    // One above each command's largest factor is refused; 0 then keeps the frame.
    {"Zoom in 51 refused", 8, 8, zoomIn,
     "type 51\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Zoom out 31 refused", 8, 8, zoomOut,
     "type 31\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Squish x 31 refused", 8, 8, squishX,
     "type 31\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Squish y 31 refused", 8, 8, squishY,
     "type 31\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Strech x 51 refused", 8, 8, strechX,
     "type 51\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Strech y 51 refused", 8, 8, strechY,
     "type 51\nkey Enter\nkey Backspace\nkey Backspace\ntype 0\nkey Enter", same8, same8},
    {"Squish x 2 on 8 wide",
     8,
     8,
     squishX,
     "type 2\nkey Enter",
     {-1, -1, 0, 2, 5, 7, -1, -1},
     same8},
    {"Squish y 4 on 8 high: empty span", 8, 8, squishY, "type 4\nkey Enter", same8, none8},
    {"Zoom out 30 on 8 x 8: empty spans", 8, 8, zoomOut, "type 30\nkey Enter", none8, none8},
    {"Zoom in 50 on 3 x 3", 3, 3, zoomIn, "type 50\nkey Enter", {1, 1, 1}, {1, 1, 1}},
    {"Zoom in 0", 8, 8, zoomIn, "type 0\nkey Enter", same8, same8},
    {"Squish x, Esc", 8, 8, squishX, "key Esc", same8, same8},
    {"Strech y, Esc", 8, 8, strechY, "key Esc", same8, same8},
    {"Squish x 1 on 3 wide: one-pixel span",
     3,
     3,
     squishX,
     "type 1\nkey Enter",
     {-1, 1, -1},
     {0, 1, 2}},
    {"Zoom out 3 on 7 x 7: one-pixel spans",
     7,
     7,
     zoomOut,
     "type 3\nkey Enter",
     {-1, -1, -1, 3, -1, -1, -1},
     {-1, -1, -1, 3, -1, -1, -1}},
    {"Squish y 2 on 5 high: one-pixel span",
     4,
     5,
     squishY,
     "type 2\nkey Enter",
     {0, 1, 2, 3},
     {-1, -1, 2, -1, -1}},
    {"Zoom in 1 in the last row",
     8,
     8,
     zoomIn,
     "type 1\nkey Enter",
     {1, 2, 2, 3, 4, 5, 5, 6},
     {1, 2, 2, 3, 4, 5, 5, 6},
     true},
    {"Zoom out 1 in the last row",
     8,
     8,
     zoomOut,
     "type 1\nkey Enter",
     {-1, 0, 1, 3, 4, 6, 7, -1},
     {-1, 0, 1, 3, 4, 6, 7, -1},
     true},
};

// The six commands on a cell right of the prompt box, so that the work cell
// stays in view while the prompt is open: the mapping of each destination
// pixel, the work cell cleared while asking (except for "Zoom in") and its
// own picture afterwards, the other neighbour untouched, and Undo.
TEST(Resampling, MapsEveryDestinationPixelToItsNearestSourcePixel) {
  for (const MapCase& c : mapCases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    layOutSheet(z, c.w, c.h);
    const sheet::Sheet& g = z.program().sheet;
    const int row = c.lastRow ? g.rows - 1 : 1;
    const int cell = row * g.columns + 272 / g.pitchX;
    const int work = c.lastRow ? cell - g.columns : cell + g.columns;
    auto source = [&](int u, int v) { return sourceColour(u, v, c.w); };
    paintCell(z, cell, source);
    paintCell(z, work, workColour);
    // What lies on the far side: the cell above, or the strip below the
    // last row's grid line (the line itself carries the blinking box).
    const int x1 = cellLeft(z, cell);
    auto farSide = [&] {
      std::vector<int> out;
      for (int x = x1; x < x1 + c.w; ++x) {
        if (c.lastRow) {
          for (int y = g.rows * g.pitchY + 1; y < 200; ++y) out.push_back(z.pixel(x, y));
        } else {
          for (int y = 1; y <= c.h; ++y) out.push_back(z.pixel(x, y));
        }
      }
      return out;
    };
    const std::vector<int> farBefore = farSide();
    // Right of the work cell: the grid line and the next cell's first column.
    auto rightOfWork = [&] {
      std::vector<int> out;
      const int top = cellTop(z, work);
      for (int y = top; y < top + c.h; ++y) {
        out.push_back(z.pixel(x1 + c.w, y));
        out.push_back(z.pixel(x1 + c.w + 1, y));
      }
      return out;
    };
    const std::vector<int> rightBefore = rightOfWork();
    const std::vector<std::uint8_t> original = z.cellPixels(cell);

    editCell(z, cell, c.item);
    const std::vector<std::uint8_t> asking = z.cellPixels(work);
    if (c.item == zoomIn) {
      EXPECT_EQ(asking, framePixels(z, workColour)) << "zoom in leaves the work cell";
    } else {
      EXPECT_EQ(asking, std::vector<std::uint8_t>(c.w * c.h, 0)) << "cleared while asking";
    }
    EXPECT_FALSE(z.machine().pointerVisible()) << "hidden while the command runs";
    z.run(c.answer);
    EXPECT_TRUE(z.machine().pointerVisible()) << "shown again afterwards";

    std::vector<std::uint8_t> expected;
    for (int v = 0; v < c.h; ++v) {
      for (int u = 0; u < c.w; ++u) {
        const int sx = c.columns[u], sy = c.rows[v];
        expected.push_back(sx < 0 || sy < 0 ? 0 : static_cast<std::uint8_t>(source(sx, sy)));
      }
    }
    EXPECT_EQ(z.cellPixels(cell), expected);
    EXPECT_EQ(z.cellPixels(work), framePixels(z, workColour)) << "the work cell's own picture";
    EXPECT_EQ(farSide(), farBefore) << "the other neighbour is never touched";
    EXPECT_EQ(rightOfWork(), rightBefore) << "nothing is drawn right of the frame";

    editCell(z, cell, undo);
    EXPECT_EQ(z.cellPixels(cell), original) << "Undo";
  }
}

}  // namespace
