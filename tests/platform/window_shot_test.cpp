// Shots as a window shows the picture (zorbit-replay --window): the 4:3
// rectangle in its place, each picture pixel's colour where it is not
// blended with a neighbour, the arrow where the pointer is, black around.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/session.h"
#include "platform/pointer_arrow.h"
#include "support/png_decode.h"
#include "support/zorbit_session.h"

namespace {

using testing_support::decode;
using testing_support::DecodedPng;
using testing_support::ZorbitSession;

struct Colour {
  int r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

Colour at(const DecodedPng& d, int x, int y) {
  const std::size_t i = 3 * (static_cast<std::size_t>(y) * d.width + x);
  return {d.pixels[i], d.pixels[i + 1], d.pixels[i + 2]};
}

// The colour an indexed shot gives picture pixel (x, y).
Colour indexed(const DecodedPng& d, int x, int y) {
  const platform::Rgb8 c = d.palette[d.pixels[static_cast<std::size_t>(y) * d.width + x]];
  return {c.r, c.g, c.b};
}

TEST(WindowShots, ShowThePictureInItsPlaceWithTheArrowAndBlackAround) {
  struct Case {
    int width, height;
    int left, top, shown;  // the picture's rectangle: shown x shown * 3 / 4
    bool everyPixelWhole;  // 320 and 200 both divide the picture's sides
  };
  const Case cases[] = {
      {960, 720, 0, 0, 960, false},     // the window's first size: 3 across, 3.6 down
      {1400, 960, 60, 0, 1280, false},  // wider: bars left and right; 4 across, 4.8 down
      {960, 900, 0, 90, 960, false},    // taller: bars above and below
      {1600, 1200, 0, 0, 1600, true},   // 5 across, 6 down: no pixel blended
      {1003, 751, 1, 0, 1000, false},   // 3.125 across: blended columns as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run("move 101 61");  // over the sheet's grid, the arrow shown
    ASSERT_TRUE(z.machine().pointerVisible());
    ASSERT_TRUE(z.session().writeShot("INDEXED.PNG"));
    z.session().setShotWindow(c.width, c.height);
    ASSERT_TRUE(z.session().writeShot("WINDOW.PNG"));
    z.session().setShotWindow(0, 0);
    ASSERT_TRUE(z.session().writeShot("AGAIN.PNG"));
    EXPECT_EQ(z.readFile("AGAIN.PNG"), z.readFile("INDEXED.PNG")) << "back to indexed shots";

    const DecodedPng picture = decode(z.readFile("INDEXED.PNG"));
    const DecodedPng window = decode(z.readFile("WINDOW.PNG"));
    ASSERT_TRUE(picture.ok && window.ok);
    ASSERT_EQ(window.width, c.width);
    ASSERT_EQ(window.height, c.height);
    ASSERT_EQ(window.colourType, PNG_COLOR_TYPE_RGB);
    const int shownHeight = c.shown * 3 / 4;

    int outside = 0, notBlack = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (x >= c.left && x < c.left + c.shown && y >= c.top && y < c.top + shownHeight) continue;
        ++outside;
        if (!(at(window, x, y) == Colour{})) ++notBlack;
      }
    }
    EXPECT_EQ(notBlack, 0) << "of " << outside << " pixels around the picture";

    // Every picture pixel at its centre (a whole window pixel of its own at
    // these sizes) or, when none is blended, at each window pixel.
    int differ = 0, arrowPixels = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int px = (x - c.left) * 320 / c.shown, py = (y - c.top) * 200 / shownHeight;
        if (x < c.left || y < c.top || px >= 320 || py >= 200) continue;
        const bool centre = x == c.left + (2 * px + 1) * c.shown / 640 &&
                            y == c.top + (2 * py + 1) * shownHeight / 400;
        if (!centre && !c.everyPixelWhole) continue;
        const bool underArrow = px >= 101 && px < 101 + platform::arrowWidth && py >= 61 &&
                                py < 61 + platform::arrowHeight;
        const Colour shown = at(window, x, y);
        if (underArrow) {
          if (!(shown == indexed(picture, px, py))) ++arrowPixels;
          continue;
        }
        if (!(shown == indexed(picture, px, py)) && ++differ <= 5) {
          ADD_FAILURE() << "window pixel (" << x << ", " << y << ") of picture pixel (" << px
                        << ", " << py << ") is " << shown.r << "," << shown.g << "," << shown.b;
        }
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(arrowPixels, 0) << "no arrow at the pointer";
  }
}

}  // namespace
