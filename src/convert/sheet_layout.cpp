/*
 * Works out how frames lie in a picture and paints them there. exportLayout goes from a number of
 * frames to a picture size, cutLayout from a picture size back to columns and rows; both fill a
 * SheetPicture or leave a fault beside it. composeSheet takes the picture's numbers as they are,
 * so it needs one from a layout without a fault. A cell's place follows from its number k alone:
 * column k % columns, row k / columns.
 */
#include "convert/sheet_layout.h"

#include <algorithm>
#include <cstring>

#include "formats/frame_grid.h"
#include "formats/image_block.h"

namespace convert {
namespace {

// A picture side of n frames of `side` pixels at a scale, spacing between
// and the border on both ends.
std::int64_t pictureSide(int n, int side, int scale, int spacing, int border) {
  // Three frames of 20 at scale 2, spacing 1 and border 4 take 120 + 2 + 8 = 130. The 64-bit terms
  // let the caller test sizes that an int could not hold.
  return std::int64_t{n} * side * scale + std::int64_t{n - 1} * spacing + 2 * std::int64_t{border};
}

std::string tooLarge(std::int64_t width, std::int64_t height) {
  return "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, larger than the " + std::to_string(maximumPictureSide) + " a side and " +
         std::to_string(maximumPicturePixels) + " pixels this converter handles";
}

}  // namespace

EditorGrid editorGrid(int frameWidth, int frameHeight) {
  const formats::GridShape grid = formats::gridShape(frameWidth, frameHeight);
  return {grid.columns, grid.rows, grid.frameCount(),
          static_cast<int>(formats::blockWordsFor(frameWidth, frameHeight))};
}

int squareColumns(int frames) {
  int columns = 1;
  while (columns * columns < frames) ++columns;
  return columns;
}

LayoutResult exportLayout(int frames, int frameWidth, int frameHeight, int columns, int spacing,
                          int scale, int border) {
  LayoutResult r;
  SheetPicture& p = r.picture;
  // Rows round up: 7 frames in 3 columns take (7 + 2) / 3 = 3 rows. columns must not be 0.
  p = {frameWidth, frameHeight, columns, (frames + columns - 1) / columns, spacing, scale};
  p.border = border;
  const std::int64_t width = pictureSide(p.columns, frameWidth, scale, spacing, border);
  const std::int64_t height = pictureSide(p.rows, frameHeight, scale, spacing, border);
  // The sides are tested first, so the product is formed only from sides within the limit. The
  // narrowing to int below relies on this test too.
  if (width > maximumPictureSide || height > maximumPictureSide ||
      width * height > maximumPicturePixels) {
    r.fault = tooLarge(width, height);
    return r;
  }
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  return r;
}

LayoutResult cutLayout(int width, int height, int frameWidth, int frameHeight, int spacing,
                       int border) {
  LayoutResult r;
  SheetPicture& p = r.picture;
  p = {frameWidth, frameHeight, 0, 0, spacing, 1, width, height, border};
  // n frames take n (side + spacing) - spacing + 2 border pixels.
  auto count = [&](int total, int side, const char* axis) -> int {
    const std::int64_t pitch = std::int64_t{side} + spacing;
    const std::int64_t inside = std::int64_t{total} - 2 * std::int64_t{border};
    // A width of 62 with 20-pixel frames and spacing 1 gives (62 + 1) / 21 = 3 frames. The first
    // test is needed because, without spacing, an inside of 0 has no remainder and would pass as 0
    // frames.
    if (inside < side || (inside + spacing) % pitch != 0) {
      r.fault = "its " + std::string(axis) + " of " + std::to_string(total) +
                " pixels is not a whole number of " + std::to_string(side) + "-pixel frames" +
                (spacing > 0 ? " with " + std::to_string(spacing) + " pixels between them" : "") +
                (border > 0 ? (spacing > 0 ? " and" : " with") + std::string(" a border of ") +
                                  std::to_string(border)
                            : "");
      return 0;
    }
    return static_cast<int>((inside + spacing) / pitch);
  };
  p.columns = count(width, frameWidth, "width");
  if (!r.fault.empty()) return r;
  p.rows = count(height, frameHeight, "height");
  return r;
}

std::vector<std::uint8_t> composeSheet(const SheetPicture& p, std::span<const std::uint16_t> store,
                                       int blockWords, std::span<const int> slots) {
  // The cells write only their own pixels, so this fill is what gives the spacing, the border and
  // the unused cells colour 0.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(p.width) * p.height, 0);
  const int cellWidth = p.frameWidth * p.scale, cellHeight = p.frameHeight * p.scale;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(cellWidth));
  for (std::size_t cell = 0; cell < slots.size(); ++cell) {
    const std::uint8_t* pixels =
        formats::blockPixels(store, static_cast<std::size_t>(slots[cell]) * blockWords);
    const int k = static_cast<int>(cell);
    const int left = p.border + (k % p.columns) * (cellWidth + p.spacing);
    const int top = p.border + (k / p.columns) * (cellHeight + p.spacing);
    for (int y = 0; y < p.frameHeight; ++y) {
      const std::uint8_t* source = pixels + static_cast<std::size_t>(y) * p.frameWidth;
      // At scale 3 the row takes source pixels 0 0 0 1 1 1 and so on.
      for (int x = 0; x < cellWidth; ++x) row[x] = source[x / p.scale];
      // The scaled row goes scale times, one picture row after the other.
      for (int copy = 0; copy < p.scale; ++copy) {
        const std::size_t at = static_cast<std::size_t>(top + y * p.scale + copy) * p.width + left;
        std::memcpy(out.data() + at, row.data(), row.size());
      }
    }
  }
  return out;
}

// From 0 to 7 with skip 2 the step is 3 and the order 0 3 6; from 7 to 0 it is 7 4 1. skip must be
// at least 0, since a step of 0 would never pass end.
std::vector<int> playOrder(int start, int end, int skip) {
  std::vector<int> order;
  const int step = skip + 1;
  if (start <= end) {
    for (int f = start; f <= end; f += step) order.push_back(f);
  } else {
    for (int f = start; f >= end; f -= step) order.push_back(f);
  }
  return order;
}

}  // namespace convert
