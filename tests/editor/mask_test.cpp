/*
 * Runs the edit menu's Mask on a painted cell and compares the result with a table of expected
 * pictures, then checks the neighbouring cell and Undo.
 */
#include "editor/mask.h"

#include <gtest/gtest.h>

#include "support/cell_fixtures.h"

namespace {

using namespace testing_support;

struct MaskCase {
  const char* name;
  int (*picture)(int u, int v);
  int (*masked)(int u, int v);
  // How often Mask runs before the cell is compared with masked.
  int times = 1;
};

// 0 where u or v is a multiple of 5, else 1 to 254, so a 255 can't come from the picture itself:
// (1, 4) gives 6.
int mixed(int u, int v) { return (u * v) % 5 == 0 ? 0 : 1 + (u + v) % 254; }

const MaskCase maskCases[] = {
    {"all colour 0", [](int, int) { return 0; }, [](int, int) { return 255; }},
    {"no colour 0", [](int u, int v) { return 1 + (u + 3 * v) % 200; }, [](int, int) { return 0; }},
    {"colour 255", [](int u, int) { return u % 2 == 0 ? 255 : 0; },
     [](int u, int) { return u % 2 == 0 ? 0 : 255; }},
    {"mixed", mixed, [](int u, int v) { return mixed(u, v) == 0 ? 255 : 0; }},
    {"twice: the inverse mask", mixed, [](int u, int v) { return mixed(u, v) == 0 ? 0 : 255; }, 2},
};

TEST(Mask, TurnsColourZeroInto255AndEveryOtherColourIntoZero) {
  for (const MaskCase& c : maskCases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    constexpr int cell = 37;
    paintCell(z, cell, c.picture);
    paintCell(z, cell + 1, mixed);
    for (int k = 0; k < c.times; ++k) editCell(z, cell, mask);
    EXPECT_EQ(z.cellPixels(cell), framePixels(z, c.masked));
    EXPECT_EQ(z.cellPixels(cell + 1), framePixels(z, mixed)) << "the neighbour";
    // After two runs, the state before the last edit is the first mask, not the picture.
    if (c.times == 1) {
      editCell(z, cell, undo);
      EXPECT_EQ(z.cellPixels(cell), framePixels(z, c.picture)) << "Undo";
    }
  }
}

}  // namespace
