/*
 * Does the geometry in whole numbers: it fits a 4:3 rectangle into an area, then maps window
 * points to cells and cells back to points through that rectangle. Divisions that may meet a
 * negative value go through floorDiv, so points left of or above the rectangle keep counting
 * downwards. The scaling half works in two stages: sharpScaleTaps plans one axis, and scaleSharp
 * applies a column plan and a row plan to the pixels.
 */
#include "platform/window_geometry.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// C++ division truncates towards zero, so an inexact quotient of operands with different signs is
// one too high: -1 / 2 gives 0, corrected here to -1. b must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// The cell under an offset into a span of length pixels divided into cells.
int cellAt(int offset, int length, int cells) {
  // The product is formed in 64 bits. Flooring puts offset -1 in cell -1, where truncation could
  // give cell 0.
  return static_cast<int>(floorDiv(static_cast<std::int64_t>(offset) * cells, length));
}

// An offset into the span that lies in the cell (see Viewport::windowXFor).
int offsetFor(int cell, int length, int cells) {
  std::int64_t centre = floorDiv((2 * static_cast<std::int64_t>(cell) + 1) * length, 2 * cells);
  if (length >= cells) {
    // With cells between one and two pixels wide, the floored centre can fall before the cell's
    // first pixel. For cell 2 with length 704 and 640 cells the centre is 2, which cellAt puts in
    // cell 1; the cell starts at 2.2, so 3 is used.
    centre = std::max(centre, ceilDiv(static_cast<std::int64_t>(cell) * length, cells));
  }
  return static_cast<int>(centre);
}

// Adding half the divisor before flooring rounds to nearest, halves upwards: 3 from 2 to 1 is (6 +
// 2) / 4 = 2. from must be positive.
int roundScaled(int value, int from, int to) {
  return static_cast<int>(floorDiv(2 * static_cast<std::int64_t>(value) * to + from, 2 * from));
}

}  // namespace

Viewport Viewport::fit(int areaWidth, int areaHeight) {
  // k counts 4 x 3 units: 1920 x 1080 gives min(480, 360) = 360, a 1440 x 1080 rectangle with left
  // at 240.
  int k = std::max(1, std::min(areaWidth / 4, areaHeight / 3));
  Viewport v;
  v.width = 4 * k;
  v.height = 3 * k;
  v.left = static_cast<int>(floorDiv(areaWidth - v.width, 2));
  v.top = static_cast<int>(floorDiv(areaHeight - v.height, 2));
  return v;
}

Viewport Viewport::scaledTo(int fromWidth, int fromHeight, int toWidth, int toHeight) const {
  Viewport v;
  v.left = roundScaled(left, fromWidth, toWidth);
  v.top = roundScaled(top, fromHeight, toHeight);
  // The size is the distance between the rounded edges, not a rounded size. At 3/2, left 1 and
  // width 3 give edges 2 and 6, so width 4, though 4.5 alone would round to 5.
  v.width = std::max(1, roundScaled(left + width, fromWidth, toWidth) - v.left);
  v.height = std::max(1, roundScaled(top + height, fromHeight, toHeight) - v.top);
  return v;
}

int Viewport::halfXAt(int windowX) const { return cellAt(windowX - left, width, driverCellsX); }

int Viewport::yAt(int windowY) const { return cellAt(windowY - top, height, driverCellsY); }

int Viewport::windowXFor(int halfX) const { return left + offsetFor(halfX, width, driverCellsX); }

int Viewport::windowYFor(int y) const { return top + offsetFor(y, height, driverCellsY); }

IntegerScale integerScaleFor(int destinationWidth, int destinationHeight, int maxTextureSide) {
  IntegerScale s;
  s.x = static_cast<int>(std::max<std::int64_t>(1, ceilDiv(destinationWidth, screenWidth)));
  s.y = static_cast<int>(std::max<std::int64_t>(1, ceilDiv(destinationHeight, screenHeight)));
  if (maxTextureSide > 0) {
    // The limit wins over covering the destination: width 1000 asks for factor 4, but a limit of
    // 1024 allows 1024 / 320 = 3.
    s.x = std::min(s.x, std::max(1, maxTextureSide / screenWidth));
    s.y = std::min(s.y, std::max(1, maxTextureSide / screenHeight));
  }
  return s;
}

std::vector<ScaleTap> sharpScaleTaps(int sourceSize, int outputSize) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(outputSize, 0)));
  if (sourceSize <= 0 || outputSize <= 0) return taps;
  const int multiple = std::max(1, (outputSize + sourceSize - 1) / sourceSize);
  const double enlarged = static_cast<double>(sourceSize) * multiple;
  for (int o = 0; o < outputSize; ++o) {
    // Output pixel o covers from..to on the enlarged axis. For 2 pixels shown as 3, multiple is 2
    // and pixel 1 covers 1.33..2.67; half of that lies past the boundary at 2, so the weight is
    // 128.
    double from = o * enlarged / outputSize, to = (o + 1) * enlarged / outputSize;
    int source = std::min(static_cast<int>(from) / multiple, sourceSize - 1);
    double boundary = static_cast<double>(source + 1) * multiple;
    int weight = 0;
    // The last source position gets no weight, so a tap with a weight has a next position to read.
    if (to > boundary && source + 1 < sourceSize) {
      weight = static_cast<int>((to - boundary) / (to - from) * 256 + 0.5);
    }
    taps[o] = {source, std::clamp(weight, 0, 256)};
  }
  return taps;
}

void scaleSharp(const std::uint32_t* in, int inWidth, int inHeight,
                const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                std::uint32_t* out, int outPitch, std::vector<std::uint32_t>& hrows) {
  const std::size_t width = columns.size();
  hrows.resize(width * static_cast<std::size_t>(inHeight));
  // Every source row once, scaled across.
  for (int y = 0; y < inHeight; ++y) {
    const std::uint32_t* src = in + static_cast<std::size_t>(y) * inWidth;
    std::uint32_t* dst = &hrows[static_cast<std::size_t>(y) * width];
    for (std::size_t x = 0; x < width; ++x) {
      const ScaleTap& t = columns[x];
      // An unweighted tap must not touch source + 1, which may lie past the row's end.
      dst[x] = t.nextWeight == 0 ? src[t.source]
                                 : blendPixels(src[t.source], src[t.source + 1], t.nextWeight);
    }
  }
  // Then each output row from one scaled row, or two blended.
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const ScaleTap& t = rows[y];
    const std::uint32_t* a = &hrows[static_cast<std::size_t>(t.source) * width];
    std::uint32_t* dst = out + y * static_cast<std::size_t>(outPitch);
    if (t.nextWeight == 0) {
      std::memcpy(dst, a, width * sizeof(std::uint32_t));
    } else {
      // Scaled rows lie back to back in hrows, so the next source row starts width pixels on.
      const std::uint32_t* b = a + width;
      for (std::size_t x = 0; x < width; ++x) dst[x] = blendPixels(a[x], b[x], t.nextWeight);
    }
  }
}

}  // namespace platform
