/*
 * Checks the drawing routines on a 320 x 200 surface of one byte per pixel by comparing exact sets
 * of pixels, not just samples. A test draws on a fresh surface, which starts with colour 0 and no
 * clip narrower than the screen, then collects the pixels of the colour it used. The clip
 * rectangle is part of the surface, so setClip affects the calls after it, reads through getPixel
 * included. Raster operations and flood fills are compared with slow, simple references instead of
 * listed points.
 */
#include "screen/surface.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace screen;
using Points = std::set<std::pair<int, int>>;

// Every pixel of colour c on the surface.
Points pixelsOf(const Surface& s, int c) {
  // Reads the array directly, since getPixel answers -1 off the clip and would hide pixels drawn
  // outside it.
  Points out;
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (s.pixels[y * screenWidth + x] == c) out.insert({x, y});
  return out;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

TEST(DrawLine, RasterisesFromTheLeftEndWithTheQuarterPixelStart) {
  // The points fit a start a quarter pixel up the minor axis, rounded to the nearest pixel. To
  // (4,1) the slope is 0.25, so y runs 0.25, 0.5, 0.75, 1, 1.25 and gives 0, 1, 1, 1, 1. The rows
  // with swapped ends expect the same points.
  const LineCase cases[] = {
      {"to (4,1)", 0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"from (4,1)", 4, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"to (10,3)",
       0,
       0,
       10,
       3,
       {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
      {"from (10,3)",
       10,
       3,
       0,
       0,
       {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
      {"vertical up", 5, 9, 5, 6, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}},
      {"diagonal", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"steep", 0, 0, 1, 4, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
  };
  for (const LineCase& c : cases) {
    Surface s;
    // The shift by 10 keeps the lines off the surface's edges, so a stray pixel beyond an end
    // would show up instead of being clipped.
    drawLine(s, c.x1 + 10, c.y1 + 10, c.x2 + 10, c.y2 + 10, 9);
    Points shifted;
    for (auto [x, y] : c.expected) shifted.insert({x + 10, y + 10});
    EXPECT_EQ(pixelsOf(s, 9), shifted) << c.name;
  }
}

TEST(DrawLine, GlyphRowPatternSkipsTheFirstPixel) {
  for (int g : {0x00, 0x01, 0x80, 0xA5, 0xFF, 0x3C}) {
    Surface s;
    // Multiplying by 128 puts the glyph's bit 7 at pattern bit 14 and leaves bit 15, the one for x
    // 20, clear. The nine pixels use bits 15 down to 7, so glyph 0x80 becomes 0x4000 and marks x
    // 21 alone.
    drawLine(s, 20, 5, 28, 5, 3, static_cast<std::uint16_t>(g * 128));
    EXPECT_EQ(s.pixels[5 * 320 + 20], 0) << "glyph " << g;
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(s.pixels[5 * 320 + 21 + k] == 3, ((g >> (7 - k)) & 1) == 1)
          << "glyph " << g << " bit " << (7 - k);
    }
  }
}

TEST(DrawLine, PatternZeroDrawsNothing) {
  Surface s;
  // Zero is a pattern like any other and doesn't stand for the solid line drawn when the argument
  // is left out.
  drawLine(s, 0, 0, 100, 50, 5, 0);
  EXPECT_TRUE(pixelsOf(s, 5).empty());
}

TEST(DrawLine, ClipsToTheRectangleAndStartsThePatternAtTheVisibleEnd) {
  Surface s;
  setClip(s, 10, 0, 20, 199);
  // Solid: the visible part is exactly x 10..20 on row 50.
  drawLine(s, 0, 50, 30, 50, 4);
  Points expected;
  for (int x = 10; x <= 20; ++x) expected.insert({x, 50});
  EXPECT_EQ(pixelsOf(s, 4), expected);
  // A pattern of one set bit then clear bits marks only the visible start.
  drawLine(s, 0, 60, 30, 60, 6, 0x8000);
  // Had the pattern started at x 0, x 10 would have met bit 5, which is clear, and stayed
  // unmarked.
  EXPECT_EQ(pixelsOf(s, 6), (Points{{10, 60}}));
}

TEST(DrawLine, ClippedEndPointRoundsHalvesAwayFromZero) {
  Surface s;
  setClip(s, 0, 0, 319, 199);
  // From (-1, 0) to (1, 1): at x 0 the exact y is 0.5, which rounds to 1.
  drawLine(s, -1, 0, 1, 1, 7);
  // Rounding halves to even would mark (0, 0) instead, so the two checks tell the rules apart.
  EXPECT_EQ(getPixel(s, 0, 1), 7);
  EXPECT_EQ(getPixel(s, 0, 0), 0);
}

TEST(DrawLine, WhollyOutsideDrawsNothing) {
  Surface s;
  setClip(s, 50, 50, 60, 60);
  drawLine(s, 0, 0, 40, 10, 1);
  // Its x range spans the clip, but y never passes 45, so it runs by above.
  drawLine(s, 70, 0, 0, 45, 1);
  EXPECT_TRUE(pixelsOf(s, 1).empty());
}

TEST(DrawBox, OnePatternRunsThroughTheFourSides) {
  Surface a;
  // The points follow from 16 pattern bits spent on the bottom side (5), the top (5), the right
  // side downwards (3) and the left (3), with corners visited twice. Here bits 1 to 4 mark (0..3,
  // 2), and bits 9 to 12 mark (3, 0), (4, 0), then (4, 0) again and (4, 1). The inverse pattern
  // reaches (0, 2) through the left side, so that corner is in both sets.
  drawBox(a, 0, 0, 4, 2, 5, 0xF0F0);
  EXPECT_EQ(pixelsOf(a, 5), (Points{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 0}, {4, 0}, {4, 1}}));
  Surface b;
  drawBox(b, 0, 0, 4, 2, 5, 0x0F0F);
  EXPECT_EQ(pixelsOf(b, 5), (Points{{4, 2}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}));
  Surface both;
  drawBox(both, 0, 0, 4, 2, 5, 0xF0F0);
  drawBox(both, 0, 0, 4, 2, 5, 0x0F0F);
  Surface solidBox;
  drawBox(solidBox, 4, 2, 0, 0, 5);
  EXPECT_EQ(pixelsOf(both, 5), pixelsOf(solidBox, 5));
  EXPECT_EQ(pixelsOf(solidBox, 5).size(), 12u);
}

TEST(Pixels, OffTheClipAreIgnoredAndReadMinusOne) {
  Surface s;
  for (auto [x, y] : {std::pair{320, 0}, {-1, 5}, {0, 200}, {3, -1}}) {
    setPixel(s, x, y, 9);
    EXPECT_EQ(getPixel(s, x, y), -1) << x << "," << y;
  }
  EXPECT_TRUE(pixelsOf(s, 9).empty());
  setClip(s, 10, 10, 20, 20);
  setPixel(s, 9, 10, 4);
  EXPECT_EQ(getPixel(s, 9, 10), -1);
  clearClip(s);
  // The 0 shows that setPixel wrote nothing, which the -1 above could not tell.
  EXPECT_EQ(getPixel(s, 9, 10), 0);
}

TEST(FillBox, CutsToTheClipAndTakesCornersInAnyOrder) {
  Surface s;
  setClip(s, 5, 5, 9, 9);
  // The corners span x 0..12 and y 7..12; the clip leaves x 5..9 and y 7..9.
  fillBox(s, 12, 12, 0, 7, 2);
  Points expected;
  for (int y = 7; y <= 9; ++y)
    for (int x = 5; x <= 9; ++x) expected.insert({x, y});
  EXPECT_EQ(pixelsOf(s, 2), expected);
}

TEST(Blocks, GetBlockWritesHeaderAndRowsWhicheverCornerComesFirst) {
  Surface s;
  for (int i = 0; i < 6; ++i)
    s.pixels[(10 + i / 3) * 320 + 10 + i % 3] = static_cast<std::uint8_t>(i + 1);
  for (auto corners : {std::array{10, 10, 12, 11}, std::array{12, 11, 10, 10}}) {
    // Two header words and six pixel bytes need five words, so three are spare.
    Block b(8, 0xEEEE);
    ASSERT_TRUE(getBlock(s, corners[0], corners[1], corners[2], corners[3], b));
    // The first word is the width in bits, 3 pixels of 8, and the second the number of rows. The
    // pixel rows follow without padding.
    EXPECT_EQ(b[0], 24);
    EXPECT_EQ(b[1], 2);
    const std::uint8_t* px = blockPixels(ConstWords(b));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(px[i], i + 1);
  }
}

TEST(Blocks, GetBlockRefusesWhatLeavesTheSurfaceOrTheWords) {
  Surface s;
  // A 3 x 3 block needs seven words: two of header and five for nine bytes.
  Block small(3, 0);
  EXPECT_FALSE(getBlock(s, 0, 0, 2, 2, small));
  Block b = makeBlock(4, 4);
  EXPECT_FALSE(getBlock(s, 318, 0, 321, 3, b));
  EXPECT_FALSE(getBlock(s, -1, 0, 2, 3, b));
}

TEST(Blocks, PutBlockRefusesABlockThatDoesNotFit) {
  Surface s;
  Block b = makeBlock(20, 2);
  // Each word holds two pixels of colour 1; the two header words must stay as makeBlock set them.
  std::fill(b.begin() + 2, b.end(), 0x0101);
  EXPECT_FALSE(putBlock(s, 310, 0, b, opCopy));
  EXPECT_FALSE(putBlock(s, -1, 0, b, opCopy));
  EXPECT_FALSE(putBlock(s, 0, 199, b, opCopy));
  // A refused block leaves no part of itself behind.
  EXPECT_TRUE(pixelsOf(s, 1).empty());
  // The last place that fits: columns 300..319 and rows 198..199.
  EXPECT_TRUE(putBlock(s, 300, 198, b, opCopy));
  EXPECT_EQ(pixelsOf(s, 1).size(), 40u);
  setClip(s, 0, 0, 100, 100);
  EXPECT_FALSE(putBlock(s, 90, 0, b, opCopy));
}

TEST(Blocks, RasterOpsCombineBitByBitWithAPerPixelReference) {
  struct OpCase {
    RasterOp op;
    int (*reference)(int screen, int block);
  };
  const OpCase cases[] = {
      {opOr, [](int s, int b) { return s | b; }},      {opAnd, [](int s, int b) { return s & b; }},
      {opNotCopy, [](int, int b) { return 255 - b; }}, {opCopy, [](int, int b) { return b; }},
      {opXor, [](int s, int b) { return s ^ b; }},
  };
  for (const OpCase& c : cases) {
    Surface s;
    Block b = makeBlock(16, 16);
    std::uint8_t* px = blockPixels(Words(b));
    for (int i = 0; i < 256; ++i) {
      // The screen takes each value 0..255 once, and so does the block, because 7 is odd and the
      // products wrap at 256.
      px[i] = static_cast<std::uint8_t>(i * 7 + 3);
      s.pixels[(50 + i / 16) * 320 + 40 + i % 16] = static_cast<std::uint8_t>(i);
    }
    Surface before = s;
    ASSERT_TRUE(putBlock(s, 40, 50, b, c.op));
    for (int i = 0; i < 256; ++i) {
      int at = (50 + i / 16) * 320 + 40 + i % 16;
      EXPECT_EQ(s.pixels[at], c.reference(before.pixels[at], px[i]) & 0xFF)
          << "op " << c.op << " pixel " << i;
    }
  }
}

TEST(Blocks, XorTwiceRestoresAndNotCopyOfZeroGives255) {
  Surface s;
  for (int i = 0; i < 64000; ++i) s.pixels[i] = static_cast<std::uint8_t>(i * 31);
  Surface before = s;
  Block b = makeBlock(30, 20);
  std::uint8_t* px = blockPixels(Words(b));
  for (int i = 0; i < 600; ++i) px[i] = static_cast<std::uint8_t>(i * 13 + 1);
  putBlock(s, 100, 100, b, opXor);
  // Without this check, a putBlock that did nothing would pass as restoring the picture.
  EXPECT_NE(s.pixels, before.pixels);
  putBlock(s, 100, 100, b, opXor);
  EXPECT_EQ(s.pixels, before.pixels);

  Block zero = makeBlock(5, 5);
  putBlock(s, 0, 0, zero, opNotCopy);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(getPixel(s, x, y), 255);
}

TEST(DrawCircle, RadiusZeroIsOnePixelAndTenReachesItsExtremes) {
  Surface s;
  drawCircle(s, 100, 100, 0, 3);
  EXPECT_EQ(pixelsOf(s, 3), (Points{{100, 100}}));

  Surface t;
  drawCircle(t, 100, 100, 10, 3);
  Points p = pixelsOf(t, 3);
  int minX = 999, maxX = -1, minY = 999, maxY = -1;
  for (auto [x, y] : p) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_EQ(minX, 90);
  EXPECT_EQ(maxX, 110);
  // The radius counts across. Pixels of a 320 x 200 picture shown at 4:3 are 1.2 times as tall as
  // wide, so 10 across is 8.33 down, drawn as 8.
  EXPECT_EQ(minY, 92);
  EXPECT_EQ(maxY, 108);
  EXPECT_TRUE(p.count({90, 100}) && p.count({110, 100}) && p.count({100, 92}) &&
              p.count({100, 108}));
}

TEST(DrawCircle, StaysInsideTheClipRectangle) {
  Surface s;
  setClip(s, 100, 100, 105, 105);
  // The centre is the clip's own corner, so just the lower right quarter can appear.
  drawCircle(s, 100, 100, 4, 3);
  for (auto [x, y] : pixelsOf(s, 3)) {
    EXPECT_TRUE(x >= 100 && x <= 105 && y >= 100 && y <= 105) << x << "," << y;
  }
  EXPECT_FALSE(pixelsOf(s, 3).empty());
}

// The obvious slow fill: repeated passes until nothing changes.
void referenceFill(Surface& s, int x, int y, int c) {
  // The fill stops at colour c and crosses all others, so a seed already of that colour, or off
  // the clip, has nothing to do.
  if (getPixel(s, x, y) < 0 || getPixel(s, x, y) == c) return;
  std::vector<std::uint8_t> in(64000, 0);
  in[y * 320 + x] = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (int py = s.clipY1; py <= s.clipY2; ++py)
      for (int px = s.clipX1; px <= s.clipX2; ++px) {
        if (in[py * 320 + px] || getPixel(s, px, py) == c) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          int nx = px + dx, ny = py + dy;
          // The getPixel test must come first: for a neighbour off the surface the index would
          // leave the array.
          if (getPixel(s, nx, ny) >= 0 && in[ny * 320 + nx]) {
            in[py * 320 + px] = 1;
            changed = true;
            break;
          }
        }
      }
  }
  for (int i = 0; i < 64000; ++i)
    if (in[i]) s.pixels[i] = static_cast<std::uint8_t>(c);
}

TEST(FloodFill, FillsInsideACircleOutlineThatTouchesOnlyAtCorners) {
  Surface s;
  // Two colours inside the circle show that the fill goes by the border colour and not by the
  // seed's.
  for (int i = 0; i < 64000; ++i) s.pixels[i] = static_cast<std::uint8_t>((i * 7) % 5 == 0 ? 9 : 1);
  drawCircle(s, 160, 100, 30, 4);
  Surface expected = s;
  referenceFill(expected, 160, 100, 4);
  floodFill(s, 160, 100, 4);
  EXPECT_EQ(s.pixels, expected.pixels);
  // Inside became 4 whatever it was; just outside the outline is untouched.
  EXPECT_EQ(getPixel(s, 160, 100), 4);
  EXPECT_NE(getPixel(s, 160 + 31, 100), 4);
}

TEST(FloodFill, MatchesTheReferenceOnAMazeAndRespectsTheClip) {
  Surface s;
  unsigned seed = 12345;
  for (auto& p : s.pixels) {
    // The fixed seed and the wrapping unsigned arithmetic give the same maze on every run.
    seed = seed * 1103515245 + 12345;
    p = ((seed >> 16) % 3 == 0) ? 2 : static_cast<std::uint8_t>((seed >> 20) & 7);
  }
  for (auto clip : {std::array{0, 0, 319, 199}, std::array{40, 30, 200, 150}}) {
    Surface a = s, b = s;
    setClip(a, clip[0], clip[1], clip[2], clip[3]);
    setClip(b, clip[0], clip[1], clip[2], clip[3]);
    int sx = 100, sy = 100;
    // Clears the seed in both copies, since a seed that happened to be wall would end both fills
    // at once and prove nothing.
    a.pixels[sy * 320 + sx] = 0;
    b.pixels[sy * 320 + sx] = 0;
    floodFill(a, sx, sy, 2);
    referenceFill(b, sx, sy, 2);
    EXPECT_EQ(a.pixels, b.pixels);
  }
}

TEST(FloodFill, TheOpenSurfaceFillsWholeAndSeedsOnTheBorderColourDoNothing) {
  Surface s;
  floodFill(s, 0, 0, 6);
  EXPECT_EQ(pixelsOf(s, 6).size(), 64000u);
  floodFill(s, 5, 5, 6);
  EXPECT_EQ(pixelsOf(s, 6).size(), 64000u);
  Surface t;
  setClip(t, 10, 10, 20, 20);
  floodFill(t, 5, 5, 6);
  EXPECT_TRUE(pixelsOf(t, 6).empty());
}

// The fill reaches the clip's first and last rows and columns from a seed at
// the far corner, and nothing beyond them.
TEST(FloodFill, FromEitherCornerOfTheClipFillsItToItsEdges) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {{"bottom right", 200, 150}, {"top left", 40, 30}, {"middle", 120, 90}};
  for (const Case& c : cases) {
    Surface s;
    setClip(s, 40, 30, 200, 150);
    floodFill(s, c.x, c.y, 6);
    // The clip holds 200 - 40 + 1 columns and 150 - 30 + 1 rows. As the count covers the whole
    // surface, a spill outside would raise it.
    EXPECT_EQ(pixelsOf(s, 6).size(), 161u * 121u) << c.name;
    for (auto [x, y] : {std::pair{40, 30}, {200, 30}, {40, 150}, {200, 150}}) {
      EXPECT_EQ(s.pixels[y * 320 + x], 6) << c.name << ": corner " << x << "," << y;
    }
  }
}

}  // namespace
