// Showing the program's picture on the processor in one pass: the 320 x 200
// indices go through the colour table, get the pointer arrow and are scaled
// sharply straight into a window's pixels, with no whole picture in between.
//
// Each source row becomes 320 pixels in a row buffer and the arrow's part of
// that row is painted over it. Across by a whole factor, an output row is
// such a row or a blend of two, made at 320 pixels and widened as it is
// stored (blending replicated pixels is replicating blended ones); at other
// widths each row is scaled across once and an output row is a copy of one
// scaled row or a blend of two. The result is exactly that of converting
// the whole picture, drawing the arrow over it and scaling it with
// scaleSharp (window_geometry.h) for the opaque colours a colour table
// holds, which the tests check. A window that keeps its pixels between
// frames needs only the rows that show changed source rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/window_geometry.h"

namespace platform {

class FramePainter {
 public:
  // The size of the rectangle the picture fills, in output pixels (at least
  // 1 x 1); the taps are worked out again only when it changes.
  void setSize(int width, int height);
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  // Where the arrow's tip is, in surface pixels.
  struct Arrow {
    int x = 0;
    int y = 0;
  };
  // Output rows first .. first + count - 1.
  struct Rows {
    int first = 0;
    int count = 0;
  };
  // Writes the output rows that show any of the source rows firstRow ..
  // lastRow (all of them by default) at out, the whole picture being
  // width() x height() pixels with rows outPitch pixels apart, from the
  // 64,000 indices of surface and the arrow when given; the other rows are
  // left as they are. Returns the rows written.
  Rows paint(const std::uint8_t* surface, const PixelLookup& lookup, std::optional<Arrow> arrow,
             std::uint32_t* out, int outPitch, int firstRow = 0, int lastRow = screenHeight - 1);
  // Output columns first .. first + count - 1: those that show any of the
  // source columns firstColumn .. lastColumn (none when count is 0).
  struct Columns {
    int first = 0;
    int count = 0;
  };
  Columns columnsShowing(int firstColumn, int lastColumn) const;

 private:
  // A source row's 320 pixels with the arrow, in one of two row buffers.
  const std::uint32_t* sourceRow(int row);
  // A source row scaled across (not by a whole factor), in one of two.
  const std::uint32_t* scaledRow(int row);

  std::vector<ScaleTap> columns_, rows_;
  int wholeAcross_ = 0;  // the output width as a whole multiple of 320, else 0

  // Per paint: what scaledRow reads.
  const std::uint8_t* surface_ = nullptr;
  const std::uint32_t* colours_ = nullptr;
  std::optional<Arrow> arrow_;

  // 16-byte aligned for the vector loads of the whole factors.
  alignas(16) std::array<std::array<std::uint32_t, screenWidth>, 2> source_{};
  std::array<int, 2> sourceFrom_ = {-1, -1};                            // the row each holds
  alignas(16) std::array<std::uint32_t, screenWidth> blendedSource_{};  // two blended
  std::array<std::vector<std::uint32_t>, 2> scaled_;
  std::array<int, 2> scaledFrom_ = {-1, -1};  // the source row each buffer holds
  std::vector<std::uint32_t> blended_;        // an output row of two blended
};

}  // namespace platform
