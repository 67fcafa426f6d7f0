#include "platform/frame_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pointer_arrow.h"

namespace {

using platform::FramePainter;
using platform::screenBytes;
using platform::screenHeight;
using platform::screenWidth;

constexpr std::uint32_t guard = 0x12345678u;  // never a pixel: those are opaque

struct Picture {
  std::vector<std::uint8_t> surface = std::vector<std::uint8_t>(screenBytes);
  platform::PixelLookup lookup;

  // Indices where neighbours differ in every direction, and colours whose
  // channels differ too, so that a blend taken from the wrong pixel or row,
  // or with the wrong weight, changes the result.
  explicit Picture(unsigned seed) {
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    for (auto& index : surface) index = static_cast<std::uint8_t>(next());
    for (int i = 0; i < 256; ++i) lookup.setColour(i, 0xFF000000u | (next() & 0xFFFFFFu));
  }
};

// How the window showed a frame so far: the whole picture through the
// colour table, the arrow drawn over it, then the two-pass sharp scaler.
std::vector<std::uint32_t> twoPass(Picture& p, std::optional<FramePainter::Arrow> arrow, int width,
                                   int height, int pitch) {
  std::vector<std::uint32_t> composed(screenBytes);
  p.lookup.convert(p.surface.data(), composed.data(), screenBytes);
  if (arrow) {
    platform::drawPointerArrow(composed.data(), screenWidth, screenHeight, screenWidth, arrow->x,
                               arrow->y);
  }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * height + 1, guard), scratch;
  platform::scaleSharp(composed.data(), screenWidth, screenHeight,
                       platform::sharpScaleTaps(screenWidth, width),
                       platform::sharpScaleTaps(screenHeight, height), out.data(), pitch, scratch);
  return out;
}

std::vector<std::uint32_t> onePass(FramePainter& painter, Picture& p,
                                   std::optional<FramePainter::Arrow> arrow, int width, int height,
                                   int pitch) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * height + 1, guard);
  painter.setSize(width, height);
  painter.paint(p.surface.data(), p.lookup, arrow, out.data(), pitch);
  return out;
}

// The first pixel where the two differ, as "x,y", or "" when they agree.
std::string firstDifference(const std::vector<std::uint32_t>& want,
                            const std::vector<std::uint32_t>& got, int pitch) {
  if (want.size() != got.size()) return "sizes differ";
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != got[i]) {
      return std::to_string(i % pitch) + "," + std::to_string(i / pitch) + ": want " +
             std::to_string(want[i]) + " got " + std::to_string(got[i]);
    }
  }
  return "";
}

// Every size the window can give the picture: whole multiples of 320 x 200
// in both directions, the 4:3 rectangles of the window at 1 to 7 times (sharp
// across, blended down; 7 times past the factors with loops of their own),
// and odd sizes on both sides of them, down to the smallest rectangle and
// below the surface's own size. Rows as wide as the picture start on 16-byte
// boundaries, rows 13 pixels wider mostly do not.
TEST(FramePainter, PaintsWhatTheTwoPassScalerGaveAtEverySize) {
  struct Size {
    int width, height;
  };
  std::vector<Size> sizes;
  for (int k = 1; k <= 7; ++k) {
    sizes.push_back({screenWidth * k, screenHeight * k});
    sizes.push_back({screenWidth * k, screenHeight * k * 6 / 5});  // 4:3
  }
  for (Size odd : {Size{4, 3},
                   {100, 75},
                   {316, 237},
                   {324, 243},
                   {332, 249},
                   {636, 477},
                   {1000, 750},
                   {1004, 753},
                   {1364, 1023},
                   {1916, 1437},
                   {2556, 1917}}) {
    sizes.push_back(odd);
  }
  Picture picture(1);
  FramePainter painter;  // one painter for all: a change of size must take
  for (Size size : sizes) {
    for (int extra : {0, 13}) {  // rows exactly as wide, or wider than the picture
      const int pitch = size.width + extra;
      const auto want = twoPass(picture, std::nullopt, size.width, size.height, pitch);
      const auto got = onePass(painter, picture, std::nullopt, size.width, size.height, pitch);
      ASSERT_EQ(firstDifference(want, got, pitch), "")
          << size.width << " x " << size.height << ", pitch " << pitch;
    }
  }
}

// The arrow where it lies whole on the picture, across each edge and corner,
// and over the row and column boundaries that blend. At the 4:3 sizes of
// whole factors across (rows blended at 320 pixels, then widened) a source
// row r meets r - 1 in a blended output row unless r is a multiple of 5: the
// arrow at y 192 starts, at y 40 and 100 ends, on such a boundary, so that
// one of the two rows blended holds the arrow and the other does not.
TEST(FramePainter, PaintsTheArrowWhereTheTwoPassScalerDid) {
  Picture picture(2);
  FramePainter painter;
  for (auto [width, height] : {std::pair{960, 720},
                               {1000, 750},
                               {320, 240},
                               {640, 480},
                               {1280, 960},
                               {1600, 1200},
                               {1920, 1440},
                               {2240, 1680},
                               {1920, 1200}}) {
    for (FramePainter::Arrow arrow : {FramePainter::Arrow{0, 0},
                                      {160, 100},
                                      {315, 90},
                                      {319, 199},
                                      {40, 192},
                                      {-3, -4},
                                      {317, 195}}) {
      const auto want = twoPass(picture, arrow, width, height, width);
      const auto got = onePass(painter, picture, arrow, width, height, width);
      ASSERT_EQ(firstDifference(want, got, width), "")
          << width << " x " << height << " arrow at " << arrow.x << "," << arrow.y;
    }
  }
}

// A painter keeps nothing of the last frame but its size: new indices, new
// colours and a moved arrow all show in the next paint.
TEST(FramePainter, PaintsEachFrameAfresh) {
  FramePainter painter;
  Picture first(3), second(4);
  const FramePainter::Arrow arrow{100, 50};
  (void)onePass(painter, first, arrow, 960, 720, 960);
  const auto want = twoPass(second, std::nullopt, 960, 720, 960);
  const auto got = onePass(painter, second, std::nullopt, 960, 720, 960);
  ASSERT_EQ(firstDifference(want, got, 960), "");

  second.lookup.setColour(second.surface[0], 0xFF00FF00u);
  const auto recoloured = onePass(painter, second, std::nullopt, 960, 720, 960);
  EXPECT_EQ(recoloured[0], 0xFF00FF00u);
  ASSERT_EQ(firstDifference(twoPass(second, std::nullopt, 960, 720, 960), recoloured, 960), "");
}

// A window keeps its pixels: painting only the rows that show the changed
// source rows (and those the arrow left and entered) over the last frame
// gives the whole new frame, and writes nothing else; into rows that start
// on 16-byte boundaries and rows that mostly do not.
TEST(FramePainter, PaintsTheRowsOfChangedSourceRowsOverTheLastFrame) {
  struct Change {
    int firstRow, lastRow;  // source rows changed
    FramePainter::Arrow from, to;
  };
  for (auto [width, height] :
       {std::pair{960, 720}, {1000, 750}, {320, 240}, {636, 477}, {1920, 1440}}) {
    for (Change c : {Change{0, 0, {5, 5}, {5, 5}},
                     {199, 199, {5, 5}, {5, 5}},
                     {57, 63, {5, 5}, {5, 5}},
                     {120, 120, {5, 5}, {6, 5}},
                     {120, 120, {5, 5}, {5, 8}},
                     {0, 199, {5, 5}, {5, 5}}}) {
      for (int extra : {0, 3}) {
        Picture picture(5);
        FramePainter painter;
        const int pitch = width + extra;
        auto window = onePass(painter, picture, c.from, width, height, pitch);
        for (int r = c.firstRow; r <= c.lastRow; ++r) {
          for (int x = 0; x < screenWidth; ++x) ++picture.surface[r * screenWidth + x];
        }
        // The arrow's old and new rows change as well.
        const int first = std::min({c.firstRow, c.from.y, c.to.y});
        const int last = std::max(
            {c.lastRow, c.from.y + platform::arrowHeight - 1, c.to.y + platform::arrowHeight - 1});
        const auto before = window;
        const FramePainter::Rows rows = painter.paint(picture.surface.data(), picture.lookup, c.to,
                                                      window.data(), pitch, first, last);
        const auto want = twoPass(picture, c.to, width, height, pitch);
        ASSERT_EQ(firstDifference(want, window, pitch), "")
            << width << " x " << height << ", pitch " << pitch << ", rows " << first << ".."
            << last;
        // Nothing outside the rows it answers was written.
        for (int y = 0; y < height; ++y) {
          if (y >= rows.first && y < rows.first + rows.count) continue;
          for (int x = 0; x < pitch; ++x) {
            ASSERT_EQ(window[y * pitch + x], before[y * pitch + x]) << x << "," << y;
          }
        }
        if (last - first + 1 < screenHeight) {
          EXPECT_LT(rows.count, height)
              << width << " x " << height << " rows " << first << ".." << last;
        } else {
          EXPECT_EQ(rows.count, height);
        }
      }
    }
  }
}

// The output columns that show some source columns: every column that
// changes when those source columns change is among them, and a narrow
// change answers fewer columns than the picture has.
TEST(FramePainter, TheColumnsShowingSourceColumnsHoldEveryColumnTheyChange) {
  for (auto [width, height] :
       {std::pair{960, 720}, {1000, 750}, {876, 657}, {320, 240}, {636, 477}, {200, 150}}) {
    for (auto [first, last] : {std::pair{0, 0}, {319, 319}, {57, 63}, {120, 120}, {0, 319}}) {
      Picture picture(5);
      FramePainter painter;
      const auto before = onePass(painter, picture, std::nullopt, width, height, width);
      for (int y = 0; y < screenHeight; ++y) {
        for (int x = first; x <= last; ++x) ++picture.surface[y * screenWidth + x];
      }
      const auto after = onePass(painter, picture, std::nullopt, width, height, width);
      const FramePainter::Columns columns = painter.columnsShowing(first, last);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          if (x >= columns.first && x < columns.first + columns.count) continue;
          ASSERT_EQ(after[y * width + x], before[y * width + x])
              << width << " x " << height << ", source columns " << first << ".." << last
              << ": column " << x << " changed outside " << columns.first << " + " << columns.count;
        }
      }
      if (last - first < 10) {
        EXPECT_LT(columns.count, width) << width << " x " << height;
        EXPECT_GT(columns.count, 0) << width << " x " << height;
      } else if (last - first + 1 == screenWidth) {
        EXPECT_EQ(columns.count, width);
      }
    }
  }
}

// The picture at its own size, for a texture that the graphics card
// enlarges: the arrow where the two-pass picture has it, whole, across the
// right edge and across the bottom corner, into rows packed or further
// apart, and nothing right of the rows.
TEST(FramePainter, PaintsThePictureAtItsOwnSizeWithTheArrowAtAnyPitch) {
  for (int pitch : {screenWidth, screenWidth + 13}) {
    for (std::optional<FramePainter::Arrow> arrow :
         {std::optional<FramePainter::Arrow>{}, std::optional{FramePainter::Arrow{150, 90}},
          std::optional{FramePainter::Arrow{317, 195}}}) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << ", arrow "
                                      << (arrow ? std::to_string(arrow->x) : "none"));
      Picture p(5);
      FramePainter painter;
      const auto want = twoPass(p, arrow, screenWidth, screenHeight, pitch);
      const auto got = onePass(painter, p, arrow, screenWidth, screenHeight, pitch);
      EXPECT_EQ(firstDifference(want, got, pitch), "");
    }
  }
}

}  // namespace
