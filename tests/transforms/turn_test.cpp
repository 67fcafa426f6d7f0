#include "transforms/turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/cell_fixtures.h"
#include "transforms/resample.h"

namespace {

using namespace testing_support;
using screen::Surface;
using sheet::Sheet;

struct Offset {
  int u, v;
};
// The source pixel of target (a, b), or nothing for colour 0.
using SourceOf = std::function<std::optional<Offset>(int a, int b)>;

int sourceColour(int u, int v, int w) { return 1 + u + w * v; }

struct TurnCase {
  const char* name;
  int w, h;
  int item;
  const char* answer;
  SourceOf source;
};

std::optional<Offset> same(int a, int b) { return Offset{a, b}; }

// Sides 5, 9, 13, ...: the rounded centre is one pixel right of and below
// the middle and the reach one short, so the first column and row are lost.
std::optional<Offset> withoutFirstColumnAndRow(int a, int b) {
  if (a == 0 || b == 0) return std::nullopt;
  return Offset{a, b};
}

const TurnCase turnCases[] = {
    {"Turn 90 on 8 x 8", 8, 8, turn90, "",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{b, 7 - a};
     }},
    {"Turn 90 on 7 x 7", 7, 7, turn90, "",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{b, 6 - a};
     }},
    {"Turn 90 on 16 x 8", 16, 8, turn90, "",
     [](int a, int b) -> std::optional<Offset> {
       if (a < 4 || a > 11) return std::nullopt;
       return Offset{b + 4, 11 - a};
     }},
    {"Rotate 90 on 5 x 5", 5, 5, rotate, "type 90\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{b, 4 - a};
     }},
    {"Rotate 361 refused, then 90, on 5 x 5", 5, 5, rotate,
     "type 361\nkey Enter\nkey Backspace\nkey Backspace\nkey Backspace\ntype 90\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{b, 4 - a};
     }},
    {"Rotate 180 on 16 x 8", 16, 8, rotate, "type 180\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{15 - a, 7 - b};
     }},
    {"Rotate 180 on 5 x 12", 5, 12, rotate, "type 180\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{4 - a, 11 - b};
     }},
    {"Rotate 270 on 8 x 8", 8, 8, rotate, "type 270\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       return Offset{7 - b, a};
     }},
    {"Rotate 360 on 16 x 8", 16, 8, rotate, "type 360\nkey Enter", same},
    {"Rotate 360 on 5 x 12", 5, 12, rotate, "type 360\nkey Enter", same},
    {"Rotate 0 on 8 x 8", 8, 8, rotate, "type 0\nkey Enter", same},
    {"Rotate 0 on 7 x 7", 7, 7, rotate, "type 0\nkey Enter", same},
    // Far enough out for a degree's difference to move the corners' pixels.
    {"Rotate 0 on 64 x 64", 64, 64, rotate, "type 0\nkey Enter", same},
    {"Rotate 0 on 16 x 8", 16, 8, rotate, "type 0\nkey Enter",
     [](int a, int b) -> std::optional<Offset> {
       if (a < 4 || a > 12) return std::nullopt;
       return Offset{a, b};
     }},
    {"Rotate 0 on 5 x 5", 5, 5, rotate, "type 0\nkey Enter", withoutFirstColumnAndRow},
    {"Rotate 0 on 9 x 9", 9, 9, rotate, "type 0\nkey Enter", withoutFirstColumnAndRow},
    {"Rotate 0 on 13 x 13", 13, 13, rotate, "type 0\nkey Enter", withoutFirstColumnAndRow},
    {"Rotate, Esc, on 9 x 9", 9, 9, rotate, "key Esc", withoutFirstColumnAndRow},
};

// "Turn 90" and "Rotate" through the edit menu: every target pixel, the work
// cell's own picture afterwards, and Undo.
TEST(Turning, TurnsTheCurrentCellAndPutsTheWorkCellBack) {
  for (const TurnCase& c : turnCases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    layOutSheet(z, c.w, c.h);
    const Sheet& g = z.program().sheet;
    const int cell = g.columns + 3;
    auto source = [&](int u, int v) { return sourceColour(u, v, c.w); };
    auto workPicture = [](int u, int v) { return 240 + (u * v) % 15; };
    paintCell(z, cell, source);
    paintCell(z, cell + g.columns, workPicture);
    const std::vector<std::uint8_t> original = z.cellPixels(cell);

    editCell(z, cell, c.item);
    z.run(c.answer);
    std::vector<std::uint8_t> expected;
    for (int b = 0; b < c.h; ++b) {
      for (int a = 0; a < c.w; ++a) {
        std::optional<Offset> from = c.source(a, b);
        expected.push_back(from ? static_cast<std::uint8_t>(source(from->u, from->v)) : 0);
      }
    }
    EXPECT_EQ(z.cellPixels(cell), expected);
    EXPECT_EQ(z.cellPixels(cell + g.columns), framePixels(z, workPicture));

    editCell(z, cell, undo);
    EXPECT_EQ(z.cellPixels(cell), original) << "Undo";
  }
}

// A sheet of w x h frames whose current cell is cell k.
Sheet sheetAt(int w, int h, int cell) {
  Sheet g;
  g.frameWidth = w;
  g.frameHeight = h;
  sheet::layoutSheet(g);
  g.boxX = (cell % g.columns) * g.pitchX;
  g.boxY = (cell / g.columns) * g.pitchY;
  g.cellX1 = g.boxX + 1;
  g.cellY1 = g.boxY + 1;
  g.cellX2 = g.cellX1 + w - 1;
  g.cellY2 = g.cellY1 + h - 1;
  return g;
}

// The current cell's pixel (u, v) gets colour(u, v); the work cell is
// cleared as turnFrame clears it.
void paintCurrent(Surface& s, const Sheet& g, int workY1,
                  const std::function<int(int, int)>& colour) {
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u)
      screen::setPixel(s, g.cellX1 + u, g.cellY1 + v, colour(u, v));
  }
  screen::fillBox(s, g.cellX1, workY1, g.cellX2, workY1 + g.frameHeight - 1, 0);
}

// The work cell's pixels, row by row.
std::vector<int> workPixels(const Surface& s, const Sheet& g, int workY1) {
  std::vector<int> out;
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u)
      out.push_back(screen::getPixel(s, g.cellX1 + u, workY1 + v));
  }
  return out;
}

// When the sides differ in parity a quarter turn lands every pixel halfway
// between two; turned as by a hair more than the angle, the pixels still
// spread without holes: no target is written twice, and the written pixels
// of every row and every column form one unbroken run.
TEST(Turning, AQuarterTurnOnSidesOfDifferentParityLeavesNoHoles) {
  struct Size {
    int w, h;
  };
  for (Size size : {Size{16, 15}, Size{15, 16}, Size{7, 4}, Size{4, 7}, Size{3, 12}, Size{10, 9}}) {
    for (int deg : {90, 270}) {
      for (int cell : {0, 5, 40}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " +
                     std::to_string(deg) + " degrees, cell " + std::to_string(cell));
        Surface s;
        Sheet g = sheetAt(size.w, size.h, cell);
        const int workY1 = transforms::openWorkCell(s, g).y1;
        paintCurrent(s, g, workY1, [&](int u, int v) { return sourceColour(u, v, size.w); });
        transforms::exactTurn(s, g, workY1, deg);
        const std::vector<int> result = workPixels(s, g, workY1);

        std::set<int> seen;
        int written = 0;
        for (int c : result) {
          if (c == 0) continue;
          ++written;
          EXPECT_TRUE(seen.insert(c).second) << "source colour " << c << " written twice";
        }
        const int side = std::min(size.w, size.h);
        EXPECT_GE(written, side * side) << "at least the turned square's worth survives";
        auto unbroken = [&](int count, auto at) {
          int runs = 0;
          for (int k = 0; k < count; ++k) runs += at(k) != 0 && (k == 0 || at(k - 1) == 0);
          return runs <= 1;
        };
        for (int v = 0; v < size.h; ++v) {
          EXPECT_TRUE(unbroken(size.w, [&](int u) { return result[v * size.w + u]; }))
              << "row " << v;
        }
        for (int u = 0; u < size.w; ++u) {
          EXPECT_TRUE(unbroken(size.h, [&](int v) { return result[v * size.w + u]; }))
              << "column " << u;
        }
      }
    }
  }
}

// The turn as written down, nx = round((x - cx) cos t - (y - cy) sin t + cx)
// and ny likewise, with t held in single precision (a hair more than each
// quarter turn) and evaluated in extended precision.
void singlePrecisionAngleTurn(Surface& s, const Sheet& g, int workY1, int deg) {
  const float t = static_cast<float>(deg * std::numbers::pi / 180.0);
  const long double c = std::cos(static_cast<long double>(t));
  const long double sn = std::sin(static_cast<long double>(t));
  const long double cx = (g.cellX1 + g.cellX2) / 2.0L, cy = (g.cellY1 + g.cellY2) / 2.0L;
  for (int x = g.cellX1; x <= g.cellX2; ++x) {
    for (int y = g.cellY1; y <= g.cellY2; ++y) {
      const int colour = screen::getPixel(s, x, y);
      const long nx = std::lrint((x - cx) * c - (y - cy) * sn + cx);
      const long ny = std::lrint((x - cx) * sn + (y - cy) * c + cy);
      if (nx >= g.cellX1 && nx <= g.cellX2 && ny >= g.cellY1 && ny <= g.cellY2) {
        screen::setPixel(s, static_cast<int>(nx), static_cast<int>(ny) + workY1 - g.cellY1, colour);
      }
    }
  }
}

TEST(Turning, TheExactTurnIsTheTurnByAnAngleHeldInSinglePrecision) {
  if (std::numeric_limits<long double>::digits < 64) {
    GTEST_SKIP() << "needs extended precision to resolve the single-precision angle";
  }
  const int sides[] = {3, 4, 5, 6, 9, 15, 16, 20, 31, 32, 63, 64};
  for (int w : sides) {
    for (int h : sides) {
      for (int deg : {90, 180, 270, 360}) {
        const int cells[] = {0, 1 + 319 / (w + 1)};  // the first cell and one in the second row
        for (int cell : cells) {
          Sheet g = sheetAt(w, h, cell);
          Surface ours, theirs;
          const int workY1 = transforms::openWorkCell(ours, g).y1;
          auto colour = [](int u, int v) { return 1 + (u * 7 + v * 13) % 250; };
          paintCurrent(ours, g, workY1, colour);
          paintCurrent(theirs, g, workY1, colour);
          transforms::exactTurn(ours, g, workY1, deg);
          singlePrecisionAngleTurn(theirs, g, workY1, deg);
          ASSERT_EQ(workPixels(ours, g, workY1), workPixels(theirs, g, workY1))
              << w << " x " << h << ", " << deg << " degrees, cell " << cell;
        }
      }
    }
  }
}

// Every angle of the free rotation reads only the current cell and writes
// only the work cell: no pixel of a neighbour or of the grid gets in.
TEST(Turning, TheFreeRotationTakesNothingFromOutsideTheFrame) {
  constexpr int outside = 200;
  struct Size {
    int w, h;
  };
  for (Size size : {Size{16, 16}, Size{16, 8}, Size{5, 5}, Size{9, 14}, Size{64, 64}}) {
    Sheet g = sheetAt(size.w, size.h, 1 + 319 / (size.w + 1));
    Surface before;
    before.pixels.fill(outside);
    sheet::drawGrid(before, g);
    const int workY1 = transforms::openWorkCell(before, g).y1;
    paintCurrent(before, g, workY1, [](int u, int v) { return 1 + (u + v) % 7; });
    for (int deg = 0; deg <= 360; ++deg) {
      if (deg % 90 == 0 && deg != 0) continue;
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " +
                   std::to_string(deg) + " degrees");
      Surface s = before;
      transforms::freeRotation(s, g, workY1, deg);
      for (int c : workPixels(s, g, workY1)) ASSERT_TRUE(c >= 0 && c <= 7) << "colour " << c;
      Surface rest = s;
      screen::fillBox(rest, g.cellX1, workY1, g.cellX2, workY1 + size.h - 1, 0);
      ASSERT_TRUE(rest.pixels == before.pixels) << "a pixel outside the work cell changed";
      if (deg == 45 && size.w == size.h && size.w >= 16) {
        const int last = size.w - 1;
        std::vector<int> result = workPixels(s, g, workY1);
        for (int k : {0, last, last * size.w, last * size.w + last}) {
          EXPECT_EQ(result[k], 0) << "corner";
        }
      }
    }
  }
}

}  // namespace
