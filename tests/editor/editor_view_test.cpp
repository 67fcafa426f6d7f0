#include "editor/editor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "screen/rounding.h"
#include "sheet/sheet.h"

namespace {

TEST(ZoomScale, EverySizeFitsTheViewLeftOfTheDividerAndAboveTheStatusLine) {
  for (int span : {editor::editorSpan, editor::colourViewSpan}) {
    for (int w = 3; w <= 64; ++w) {
      for (int h = 3; h <= 64; ++h) {
        int rounded =
            std::min(screen::roundEven(double(span) / w), screen::roundEven(double(span) / h));
        int scale = editor::fitZoomScale(w, h, span);
        SCOPED_TRACE(testing::Message() << w << " x " << h << " fitted to " << span);
        ASSERT_GE(scale, 3);
        ASSERT_LE(scale, rounded);
        ASSERT_LE(scale * w, 198) << "the view reaches the divider or the small image";
        // The status line at zoomHeight + 1 shows its glyph rows 0..6 on the screen.
        ASSERT_LE(scale * h + 1 + 6, 199);
        if (scale < rounded) {
          int larger = scale + 1;
          EXPECT_TRUE(larger * w > 198 || larger * h > 192) << "a larger scale would have fitted";
        }
      }
    }
  }
}

TEST(ZoomScale, SidesThatNeedASmallerScaleThanTheRoundedOne) {
  struct Case {
    int width, height, span, scale;
  };
  const Case cases[] = {
      // The rounded scale as it stands.
      {3, 3, 187, 62},
      {64, 64, 187, 3},
      {22, 22, 187, 8},
      {64, 3, 187, 3},
      {8, 8, 187, 23},
      {8, 8, 188, 24},
      {16, 16, 187, 12},
      {3, 3, 188, 63},
      // Widths that would reach the small image: 34 x 6 = 204 and so on.
      {34, 3, 187, 5},
      {41, 3, 187, 4},
      {51, 3, 187, 3},
      {52, 3, 187, 3},
      {53, 3, 187, 3},
      {34, 3, 188, 5},
      {41, 3, 188, 4},
      {51, 3, 188, 3},
      {52, 3, 188, 3},
      {53, 3, 188, 3},
      // Widths that reach 196 or 198 still fit left of the divider.
      {28, 3, 187, 7},
      {33, 3, 187, 6},
      {39, 3, 187, 5},
      {49, 3, 187, 4},
      {22, 3, 188, 9},
      // Heights whose status line would fall off the screen.
      {3, 28, 187, 6},
      {3, 33, 187, 5},
      {3, 34, 187, 5},
      {3, 39, 187, 4},
      {3, 40, 187, 4},
      {3, 41, 187, 4},
      {3, 49, 187, 3},
      {3, 50, 187, 3},
      {3, 51, 187, 3},
      {3, 52, 187, 3},
      {3, 53, 187, 3},
      {3, 15, 188, 12},
      {3, 22, 188, 8},
      {3, 25, 188, 7},
      {3, 28, 188, 6},
      {3, 33, 188, 5},
      {3, 34, 188, 5},
      {3, 39, 188, 4},
      {3, 40, 188, 4},
      {3, 41, 188, 4},
      {3, 49, 188, 3},
      {3, 50, 188, 3},
      {3, 51, 188, 3},
      {3, 52, 188, 3},
      {3, 53, 188, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editor::fitZoomScale(c.width, c.height, c.span), c.scale)
        << c.width << " x " << c.height << " fitted to " << c.span;
  }
}

TEST(DrawZoomedImage, FillsEveryInsideAndLeavesEveryOtherPixel) {
  // Insides 2 pixels wide (scale 3, the largest frames, with widths that
  // do and do not fill whole groups of sixteen screen pixels), then 4, 7, 8,
  // 9, 22 and 61.
  const std::pair<int, int> sizes[] = {{64, 64}, {3, 64},  {53, 7},  {51, 51}, {60, 40}, {64, 3},
                                       {34, 20}, {22, 22}, {20, 20}, {19, 19}, {8, 8},   {3, 3}};
  for (auto [w, h] : sizes) {
    sheet::Workbench bench;
    bench.sheet.frameWidth = w;
    bench.sheet.frameHeight = h;
    sheet::layoutSheet(bench.sheet);
    std::uint8_t* frame = screen::blockPixels(screen::Words(bench.sheet.undoBlock));
    for (int i = 0; i < w * h; ++i) frame[i] = static_cast<std::uint8_t>(i * 37 % 256);
    for (int i = 0; i < 320 * 200; ++i)
      bench.surface.pixels[i] = static_cast<std::uint8_t>(i * 11 % 253);
    editor::EditorState e;
    editor::setZoomLayout(e, bench.sheet, editor::editorSpan);
    // The same boxes one by one, as a reference.
    screen::Surface expected = bench.surface;
    int z = e.zoomScale;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        screen::fillBox(expected, c * z + 1, r * z + 1, (c + 1) * z - 1, (r + 1) * z - 1,
                        frame[r * w + c]);
      }
    }
    editor::drawZoomedImage(bench, e);
    EXPECT_TRUE(bench.surface.pixels == expected.pixels) << w << " x " << h << ", scale " << z;
  }
}

}  // namespace
