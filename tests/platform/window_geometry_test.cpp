// The window's geometry: the 4:3 rectangle, the mapping between window
// points and mouse-driver cells, the whole-number enlargement, and the sharp
// scaling checked against enlarging and then averaging.
#include "platform/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Viewport

TEST(Viewport, FitsTheLargestCentred4By3Rectangle) {
  struct Case {
    int areaWidth, areaHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {961, 720, {0, 0, 960, 720}},    // one spare column: left stays 0
      {1000, 700, {34, 0, 932, 699}},  // 700 is not a multiple of 3
      {2, 2, {-1, -1, 4, 3}},          // never smaller than 4 x 3
  };
  for (const Case& c : cases) {
    Viewport v = Viewport::fit(c.areaWidth, c.areaHeight);
    SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
    EXPECT_EQ(v.left, c.expected.left);
    EXPECT_EQ(v.top, c.expected.top);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
    EXPECT_EQ(v.width * 3, v.height * 4);
  }
}

TEST(Viewport, MapsWindowPointsToDriverCells) {
  // fit(1280, 1024): 1280 x 960 at top 32, two window pixels per half pixel
  // across and 4.8 window pixels per pixel down.
  const Viewport v = Viewport::fit(1280, 1024);
  struct Case {
    int window;
    int cell;
  };
  const Case across[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {1279, 639}, {1280, 640}, {2000, 1000}};
  for (const Case& c : across) EXPECT_EQ(v.halfXAt(c.window), c.cell) << "x " << c.window;
  const Case down[] = {{0, -7}, {31, -1}, {32, 0}, {36, 0}, {37, 1}, {991, 199}, {992, 200}};
  for (const Case& c : down) EXPECT_EQ(v.yAt(c.window), c.cell) << "y " << c.window;
}

// Checks every cell of one viewport: the window point given for a cell maps
// back to that very cell wherever the rectangle has a window pixel per cell,
// and otherwise lies on the window pixel that holds the cell's centre.
void checkRoundTrip(const Viewport& v) {
  for (int h = 0; h < driverCellsX; ++h) {
    int wx = v.windowXFor(h);
    ASSERT_GE(wx, v.left) << "half x " << h;
    ASSERT_LT(wx, v.left + v.width) << "half x " << h;
    if (v.width >= driverCellsX) {
      ASSERT_EQ(v.halfXAt(wx), h) << "half x " << h;
    } else {
      double centre = v.left + (h + 0.5) * v.width / driverCellsX;
      ASSERT_EQ(wx, static_cast<int>(std::floor(centre))) << "half x " << h;
    }
  }
  for (int y = 0; y < driverCellsY; ++y) {
    int wy = v.windowYFor(y);
    ASSERT_GE(wy, v.top) << "y " << y;
    ASSERT_LT(wy, v.top + v.height) << "y " << y;
    if (v.height >= driverCellsY) {
      ASSERT_EQ(v.yAt(wy), y) << "y " << y;
    } else {
      double centre = v.top + (y + 0.5) * v.height / driverCellsY;
      ASSERT_EQ(wy, static_cast<int>(std::floor(centre))) << "y " << y;
    }
  }
  // The forward mapping agrees with the plain arithmetic on every pixel.
  for (int wx = v.left - 3; wx < v.left + v.width + 3; ++wx) {
    int expected = static_cast<int>(std::floor((wx - v.left) * 640.0 / v.width));
    ASSERT_EQ(v.halfXAt(wx), expected) << "x " << wx;
  }
  for (int wy = v.top - 3; wy < v.top + v.height + 3; ++wy) {
    int expected = static_cast<int>(std::floor((wy - v.top) * 200.0 / v.height));
    ASSERT_EQ(v.yAt(wy), expected) << "y " << wy;
  }
}

TEST(Viewport, WindowPointsForCellsMapBackExactly) {
  struct Case {
    int areaWidth, areaHeight;
  };
  // Sizes where cells and pixels line up and where they do not, wider and
  // narrower than 640, taller and shorter than 200.
  const Case cases[] = {{960, 720}, {1280, 1024}, {1000, 700}, {641, 481}, {643, 999},
                        {700, 525}, {1919, 1200}, {320, 240},  {500, 150}, {4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
    checkRoundTrip(Viewport::fit(c.areaWidth, c.areaHeight));
  }
  // The first cells of the 1280 x 960 rectangle at top 32.
  const Viewport v = Viewport::fit(1280, 1024);
  EXPECT_EQ(v.windowXFor(0), 1);
  EXPECT_EQ(v.windowXFor(639), 1279);
  EXPECT_EQ(v.windowYFor(0), 34);
  EXPECT_EQ(v.windowYFor(199), 32 + 957);
}

TEST(Viewport, ScalesToOutputPixels) {
  struct Case {
    Viewport window;
    int fromWidth, fromHeight, toWidth, toHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {{0, 0, 960, 720}, 960, 720, 1920, 1440, {0, 0, 1920, 1440}},
      {{34, 0, 932, 699}, 1000, 700, 2000, 1400, {68, 0, 1864, 1398}},
      // 1.5 output pixels per window pixel: each edge rounds, halves up.
      {{34, 0, 932, 699}, 1000, 700, 1500, 1050, {51, 0, 1398, 1049}},
      {{0, 32, 1280, 960}, 1280, 1024, 1280, 1024, {0, 32, 1280, 960}},
      // Edges round, not the size: 1.5..6 becomes 2..6, four wide, not five.
      {{1, 1, 3, 3}, 10, 10, 15, 15, {2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    Viewport v = c.window.scaledTo(c.fromWidth, c.fromHeight, c.toWidth, c.toHeight);
    SCOPED_TRACE(testing::Message() << c.toWidth << " x " << c.toHeight);
    EXPECT_EQ(v.left, c.expected.left);
    EXPECT_EQ(v.top, c.expected.top);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
  }
}

TEST(IntegerScale, SmallestWholeFactorsCoveringTheDestination) {
  struct Case {
    int width, height, maxSide;
    int x, y;
  };
  const Case cases[] = {
      {960, 720, 0, 3, 4},       {1280, 960, 0, 4, 5}, {320, 200, 0, 1, 1},
      {321, 201, 0, 2, 2},       {4, 3, 0, 1, 1},      {3840, 2880, 16384, 12, 15},
      {3840, 2880, 2048, 6, 10},  // held within the largest texture
      {640, 480, 100, 1, 1},
  };
  for (const Case& c : cases) {
    IntegerScale s = integerScaleFor(c.width, c.height, c.maxSide);
    EXPECT_EQ(s.x, c.x) << c.width << " x " << c.height << " max " << c.maxSide;
    EXPECT_EQ(s.y, c.y) << c.width << " x " << c.height << " max " << c.maxSide;
  }
}

}  // namespace
}  // namespace platform

namespace {

using platform::scaleSharp;
using platform::ScaleTap;
using platform::sharpScaleTaps;

// The slow way: enlarge by the whole multiple, then average each output
// pixel's share of the enlarged pixels (one axis).
std::vector<double> enlargeThenAverage(const std::vector<double>& in, int outputSize) {
  const int n = static_cast<int>(in.size());
  const int multiple = (outputSize + n - 1) / n;
  const double enlarged = static_cast<double>(n) * multiple;
  std::vector<double> out(outputSize);
  for (int o = 0; o < outputSize; ++o) {
    double from = o * enlarged / outputSize, to = (o + 1) * enlarged / outputSize, sum = 0;
    for (int e = static_cast<int>(from); e < to; ++e) {
      double overlap = std::min<double>(e + 1, to) - std::max<double>(e, from);
      sum += overlap * in[std::min(e / multiple, n - 1)];
    }
    out[o] = sum / (to - from);
  }
  return out;
}

TEST(SharpScale, TapsMatchEnlargingThenAveraging) {
  struct Case {
    int source, output;
  };
  for (Case c : {Case{320, 960},
                 {200, 720},
                 {320, 1000},
                 {200, 699},
                 {320, 1440},
                 {200, 1080},
                 {200, 240}}) {
    std::vector<double> ramp(c.source);
    for (int i = 0; i < c.source; ++i) ramp[i] = (i * 37) % 101;
    std::vector<ScaleTap> taps = sharpScaleTaps(c.source, c.output);
    std::vector<double> expected = enlargeThenAverage(ramp, c.output);
    ASSERT_EQ(taps.size(), std::size_t(c.output));
    for (int o = 0; o < c.output; ++o) {
      const ScaleTap& t = taps[o];
      double next = t.source + 1 < c.source ? ramp[t.source + 1] : ramp[t.source];
      double got = ramp[t.source] + (next - ramp[t.source]) * t.nextWeight / 256.0;
      EXPECT_NEAR(got, expected[o], 0.6) << c.source << "->" << c.output << " at " << o;
    }
  }
  // A whole multiple needs no blending at all: pixels stay sharp.
  for (const ScaleTap& t : sharpScaleTaps(320, 960)) EXPECT_EQ(t.nextWeight, 0);
}

TEST(SharpScale, ScalesEveryRowAndColumnFromItsTaps) {
  const int w = 5, h = 4, ow = 12, oh = 9;
  std::vector<std::uint32_t> in(w * h);
  for (int i = 0; i < w * h; ++i) in[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C);
  std::vector<ScaleTap> cols = sharpScaleTaps(w, ow), rows = sharpScaleTaps(h, oh);
  std::vector<std::uint32_t> out(ow * oh + 3, 0xDEADBEEF), scratch;
  scaleSharp(in.data(), w, h, cols, rows, out.data(), ow, scratch);
  auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      for (int shift : {0, 8, 16}) {
        auto at = [&](int sx, int sy) { return channel(in[sy * w + sx], shift); };
        const ScaleTap& c = cols[x];
        const ScaleTap& r = rows[y];
        int c1 = std::min(c.source + 1, w - 1), r1 = std::min(r.source + 1, h - 1);
        double top = at(c.source, r.source) +
                     (at(c1, r.source) - at(c.source, r.source)) * c.nextWeight / 256.0;
        double bottom = at(c.source, r1) + (at(c1, r1) - at(c.source, r1)) * c.nextWeight / 256.0;
        double want = top + (bottom - top) * r.nextWeight / 256.0;
        EXPECT_NEAR(channel(out[y * ow + x], shift), want, 2.0) << x << "," << y;
      }
      EXPECT_EQ(out[y * ow + x] >> 24, 0xFFu);
    }
  EXPECT_EQ(out[ow * oh], 0xDEADBEEF) << "nothing written past the picture";
}

}  // namespace
