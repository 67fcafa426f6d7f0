/*
 * Checks the arithmetic that places frames on a sheet, without reading or writing a picture. The
 * tables cover the default grid for a frame size, the size of an exported picture, the cutting of
 * a picture back into frames, and the order in which a frame range plays. Refusals are told by the
 * fault text, which is empty on success.
 */
#include "convert/sheet_layout.h"

#include <gtest/gtest.h>

namespace {

using convert::cutLayout;
using convert::editorGrid;
using convert::exportLayout;
using convert::playOrder;

// Columns depend on the width alone and rows on the height alone: 64 x 3 takes its 4 columns from
// 64 x 64 and its 49 rows from 3 x 3. The cell count is their product, such as 79 * 49 = 3871.
TEST(SheetLayout, DefaultColumnsAreTheEditorsGrid) {
  struct Case {
    int width, height, columns, rows, cells;
  };
  const Case cases[] = {
      {3, 3, 79, 49, 3871}, {20, 20, 15, 9, 135}, {52, 32, 6, 6, 36},
      {64, 64, 4, 3, 12},   {64, 3, 4, 49, 196},
  };
  for (const Case& c : cases) {
    const convert::EditorGrid g = editorGrid(c.width, c.height);
    EXPECT_EQ(g.columns, c.columns) << c.width << " x " << c.height;
    EXPECT_EQ(g.rows, c.rows) << c.width << " x " << c.height;
    EXPECT_EQ(g.frameCount, c.cells) << c.width << " x " << c.height;
  }
}

TEST(SheetLayout, ExportPictureSize) {
  struct Case {
    const char* name;
    int frames, width, height, columns, spacing, scale;
    int pictureWidth, pictureHeight;
  };
  // Width follows the column count even if the only row is partly filled: 7 frames in 15 columns
  // still give 15 * 20 = 300. Spacing is added after scaling: two columns of 16 at scale 2 with
  // spacing 3 give 2 * 32 + 3 = 67, and five frames need three rows, 3 * 32 + 2 * 3 = 102.
  const Case cases[] = {
      {"one partial row", 7, 20, 20, 15, 0, 1, 300, 20},
      {"full 3 x 3 sheet", 3871, 3, 3, 79, 0, 1, 237, 147},
      {"spacing only between frames", 5, 16, 16, 2, 3, 1, 35, 54},
      {"scale then spacing", 5, 16, 16, 2, 3, 2, 67, 102},
      {"one column", 36, 52, 32, 1, 0, 1, 52, 1152},
  };
  for (const Case& c : cases) {
    const convert::LayoutResult r =
        exportLayout(c.frames, c.width, c.height, c.columns, c.spacing, c.scale);
    EXPECT_EQ(r.fault, "") << c.name;
    EXPECT_EQ(r.picture.width, c.pictureWidth) << c.name;
    EXPECT_EQ(r.picture.height, c.pictureHeight) << c.name;
  }
}

TEST(SheetLayout, ExportRefusesPicturesBeyondTheLimits) {
  // 3871 frames in one row of 64 x scale is far wider than a PNG side here.
  EXPECT_NE(exportLayout(3871, 3, 3, 3871, 0, 64).fault, "");
  // Within the side limit but too many pixels: 12 frames of 64 x 64 at 64.
  EXPECT_NE(exportLayout(12, 64, 64, 4, 0, 64).fault, "");
}

TEST(SheetLayout, CutNeedsWholeFrames) {
  struct Case {
    const char* name;
    int width, height, frameWidth, frameHeight, spacing;
    bool whole;
    int columns, rows;
  };
  // A side is whole when n frames and n - 1 gaps fill it exactly: 42 = 2 * 20 + 2 passes, while 44
  // has a gap left over after the last frame.
  const Case cases[] = {
      {"exact", 300, 40, 20, 20, 0, true, 15, 2},
      {"one pixel too wide", 41, 20, 20, 20, 0, false, 0, 0},
      {"spacing between", 42, 20, 20, 20, 2, true, 2, 1},
      {"spacing also after the last", 44, 22, 20, 20, 2, false, 0, 0},
      {"narrower than a frame", 2, 20, 3, 20, 0, false, 0, 0},
      {"height not whole", 20, 30, 20, 20, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const convert::LayoutResult r =
        cutLayout(c.width, c.height, c.frameWidth, c.frameHeight, c.spacing);
    EXPECT_EQ(r.fault.empty(), c.whole) << c.name << ": " << r.fault;
    if (c.whole) {
      EXPECT_EQ(r.picture.columns, c.columns) << c.name;
      EXPECT_EQ(r.picture.rows, c.rows) << c.name;
    }
  }
}

TEST(SheetLayout, PlayOrderFollowsThePreview) {
  struct Case {
    const char* name;
    int start, end, skip;
    std::vector<int> order;
  };
  // Each step is skip + 1 frames towards the end, and the order stops before passing it: from 0 to
  // 10 with skip 3 gives 0, 4, 8, since 12 is too far. The start is played even when the first
  // step already overshoots.
  const Case cases[] = {
      {"first preview", 0, 1, 0, {0, 1}},   {"skip 3", 0, 10, 3, {0, 4, 8}},
      {"backwards", 5, 2, 0, {5, 4, 3, 2}}, {"backwards with skip", 9, 0, 2, {9, 6, 3, 0}},
      {"start equals end", 7, 7, 0, {7}},   {"skip past the end", 3, 5, 10, {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(playOrder(c.start, c.end, c.skip), c.order) << c.name;
}

}  // namespace
