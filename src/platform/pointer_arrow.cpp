/*
 * Paints a fixed arrow pattern pixel by pixel, testing each target against the picture's bounds,
 * so that an arrow across an edge is cut off there.
 */
#include "platform/pointer_arrow.h"

#include <array>
#include <cstddef>

namespace platform {
namespace {

// 'X' black, 'O' white, '.' see-through.
constexpr std::array<const char*, arrowHeight> arrowRows = {
    "X.......",  //
    "XX......",  //
    "XOX.....",  //
    "XOOX....",  //
    "XOOOX...",  //
    "XOOOOX..",  //
    "XOOOOOX.",  //
    "XOOOOXXX",  //
    "XOXOOX..",  //
    "XX.XOOX.",  //
    "....XXX.",  //
};

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t opaqueWhite = 0xFFFFFFFFu;

}  // namespace

void drawPointerArrow(std::uint32_t* picture, int width, int height, int pitch, int x, int y) {
  for (int ay = 0; ay < arrowHeight; ++ay) {
    const int sy = y + ay;
    if (sy < 0 || sy >= height) continue;
    // pitch counts pixels, not bytes; sy is widened before the multiplication, so the product is
    // not computed in int.
    std::uint32_t* row = picture + static_cast<std::ptrdiff_t>(sy) * pitch;
    for (int ax = 0; ax < arrowWidth; ++ax) {
      const int sx = x + ax;
      const char c = arrowRows[ay][ax];
      // With x = -3, columns 0 to 2 are skipped and column 3 lands at 0.
      if (sx < 0 || sx >= width || c == '.') continue;
      row[sx] = c == 'X' ? opaqueBlack : opaqueWhite;
    }
  }
}

}  // namespace platform
