// Where the 320 x 200 picture lies in a window and how it is scaled there:
// the 4:3 rectangle, the mapping between window points and mouse-driver
// cells, and the sharp scaling by whole numbers with only the last step
// smoothed.
//
// Nothing here knows a window system, so every backend that shows the
// picture (the SDL window, the browser's canvas) and the tests share it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Mouse driver cells across and down: x counts half pixels.
inline constexpr int driverCellsX = 2 * screenWidth;
inline constexpr int driverCellsY = screenHeight;

// The 4:3 rectangle that shows the surface inside a window, and the mapping
// between window points and driver cells (x in half pixels, y in pixels).
struct Viewport {
  int left = 0;
  int top = 0;
  int width = 4;
  int height = 3;

  // The largest rectangle of exactly 4:3 shape (width a multiple of 4)
  // centred in an area of the given size; never smaller than 4 x 3, even for
  // a smaller area.
  static Viewport fit(int areaWidth, int areaHeight);

  // The same rectangle in an area measured in other units (a HiDPI window's
  // output pixels for its window coordinates): each edge is scaled and rounded
  // to the nearest unit. Sizes must be positive.
  Viewport scaledTo(int fromWidth, int fromHeight, int toWidth, int toHeight) const;

  // The driver cell under a window point: floor((x - left) * 640 / width) and
  // floor((y - top) * 200 / height). Points outside the rectangle give cells
  // outside 0..639 and 0..199; the driver clamps them to its range.
  int halfXAt(int windowX) const;
  int yAt(int windowY) const;

  // A window point for a driver cell: the pixel at the cell's centre, moved
  // into the cell where the centre falls on a pixel that starts in the next
  // one. Where the rectangle has at least one window pixel per cell in that
  // direction, halfXAt(windowXFor(h)) == h and yAt(windowYFor(y)) == y.
  int windowXFor(int halfX) const;
  int windowYFor(int y) const;
};

// Whole-number enlargement of the 320 x 200 picture for an intermediate
// texture: the smallest factors that make it at least as large as the
// destination in each direction, at least 1, and at most what keeps the
// texture within maxTextureSide (when that is positive).
struct IntegerScale {
  int x = 1;
  int y = 1;
};
IntegerScale integerScaleFor(int destinationWidth, int destinationHeight, int maxTextureSide);

// The same sharp scaling done on the processor, one axis at a time: output
// position o shows source position `source`, blended with the next one by
// nextWeight / 256, exactly as enlarging by the smallest whole multiple that
// covers the output and then averaging down to the output size would.
struct ScaleTap {
  int source = 0;
  int nextWeight = 0;
};
std::vector<ScaleTap> sharpScaleTaps(int sourceSize, int outputSize);
// a and b mixed, b weighing w / 256 (0..256), each channel rounded down; the
// result is opaque.
inline std::uint32_t blendPixels(std::uint32_t a, std::uint32_t b, int w) {
  const std::uint32_t v = static_cast<std::uint32_t>(256 - w), u = static_cast<std::uint32_t>(w);
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * u) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * u) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}
// Scales a picture of 0xAARRGGBB pixels with the taps of each axis; rows of
// out are outPitch pixels apart. hrows is scratch space, reused between calls.
void scaleSharp(const std::uint32_t* in, int inWidth, int inHeight,
                const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
                std::uint32_t* out, int outPitch, std::vector<std::uint32_t>& hrows);

}  // namespace platform
