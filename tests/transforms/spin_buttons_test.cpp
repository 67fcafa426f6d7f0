// The spin buttons both panels use: their picture, and where a click counts.
#include "transforms/spin_buttons.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The surface's pixels as text: '.' 0, '#' grey 8, 'o' light grey 7 and 'v'
// colour 4, row by row.
std::string picture(const screen::Surface& s, int x1, int y1, int x2, int y2) {
  std::string text;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int v = s.pixels[y * 320 + x];
      text += v == 0 ? '.' : v == 8 ? '#' : v == 7 ? 'o' : v == 4 ? 'v' : '?';
    }
    text += '\n';
  }
  return text;
}

TEST(SpinButtons, ATriangleInEachButtonAndTheValueInTheBoxBetween) {
  screen::Surface s;
  transforms::drawSpinButtons(s, 100, 50);
  transforms::drawSpinValue(s, 100, 50, "12", 4);
  // One pixel around the control on every side stays as it was.
  EXPECT_EQ(picture(s, 99, 49, 146, 59),
            "................................................\n"
            ".##############################################.\n"
            ".######o####...vv.....vvvv..........###o#######.\n"
            ".#####oo####..vvv....vv..vv.........###oo######.\n"
            ".####ooo####.vvvv........vv.........###ooo#####.\n"
            ".###oooo####...vv.......vv..........###oooo####.\n"
            ".####ooo####...vv......vv...........###ooo#####.\n"
            ".#####oo####...vv.....vv............###oo######.\n"
            ".######o####.vvvvvv..vvvvvv.........###o#######.\n"
            ".##############################################.\n"
            "................................................\n");
  transforms::drawSpinValue(s, 100, 50, "12", 0);
  std::string blank;
  for (int row = 0; row < 7; ++row) blank += std::string(24, '.') + "\n";
  EXPECT_EQ(picture(s, 111, 51, 134, 57), blank) << "the value erased";
}

TEST(SpinButtons, AClickCountsOnAButtonEdgesIncluded) {
  struct Case {
    int x, y, button;
  };
  const Case cases[] = {{100, 50, -1}, {110, 58, -1}, {105, 54, -1}, {111, 54, 0},
                        {134, 54, 0},  {135, 50, +1}, {145, 58, +1}, {146, 54, 0},
                        {99, 54, 0},   {105, 49, 0},  {140, 59, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(transforms::spinButtonAt(100, 50, c.x, c.y), c.button) << c.x << "," << c.y;
  }
}

}  // namespace
