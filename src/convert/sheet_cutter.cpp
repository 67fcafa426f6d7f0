/*
 * Cuts a PNG sheet into equal frames of palette indices while the picture is decoded row by row.
 * start checks the request against the picture and prepares the colour and column lookups; row
 * turns each pixel into an index and files it under a kept frame, the gutter or the cells beyond
 * those kept; finish settles how many frames there are and copies them out. Rows may follow only a
 * start that returned no fault, and finish needs all of them. Pixels are placed by their
 * coordinates, so the passes of an interlaced picture need no reordering.
 */
#include "convert/sheet_cutter.h"

#include <algorithm>

namespace convert {
namespace {

std::string frameCountFault(int frames, const EditorGrid& grid, int width, int height) {
  return "holds " + std::to_string(frames) + " frames, more than the " +
         std::to_string(grid.frameCount) + " cells of a sheet of " + frameSize(width, height) +
         " frames; nothing was written";
}

}  // namespace

SheetCutter::SheetCutter(CutRequest request) : request_(std::move(request)) {}

std::string SheetCutter::start(const PngInfo& info) {
  const CutRequest& q = request_;
  const LayoutResult layout =
      cutLayout(info.width, info.height, q.frameWidth, q.frameHeight, q.spacing, q.border);
  if (!layout.fault.empty()) return layout.fault;
  cut_ = layout.picture;
  grid_ = editorGrid(q.frameWidth, q.frameHeight);
  const int cells = cut_.columns * cut_.rows;
  if (q.frames && *q.frames > cells) {
    // Set for this fault and for the missing palette below, but not for a layout fault or for more
    // frames than the grid has cells.
    refusedOptions_ = true;
    return "--frames " + std::to_string(*q.frames) + ": it holds only " + std::to_string(cells) +
           " frames of " + frameSize(q.frameWidth, q.frameHeight);
  }
  if (q.frames && *q.frames > grid_.frameCount) {
    return frameCountFault(*q.frames, grid_, q.frameWidth, q.frameHeight);
  }

  // Indices pass through unchanged, all 256 of them, so one past the end of the picture's palette
  // is kept too.
  if (info.indexed && (!q.palette || q.keepIndices)) {
    for (std::size_t i = 0; i < map_.size(); ++i) map_[i] = static_cast<std::uint8_t>(i);
  } else if (info.indexed) {
    // Entry by entry; indices past the picture's palette are black.
    remapped_ = true;
    ColourMatcher matcher(*q.palette);
    for (std::size_t i = 0; i < map_.size(); ++i) {
      const bool given = i < info.palette.size();
      const platform::Rgb8 colour = given ? info.palette[i] : platform::Rgb8{};
      const bool clear = given && info.paletteAlpha[i] == 0;
      const platform::Rgb8 ours = matcher.shown(static_cast<int>(i));
      // Colour 0 is the one made transparent, so its alpha does not count.
      const bool same =
          colour.r == ours.r && colour.g == ours.g && colour.b == ours.b && (!clear || i == 0);
      // An entry whose colour already sits at the same index stays there, even if the palette
      // repeats that colour elsewhere. Otherwise a fully transparent one goes to 0 and the rest to
      // their match; alpha 1 to 254 counts as opaque.
      map_[i] = same ? static_cast<std::uint8_t>(i) : clear ? 0 : matcher.match(colour);
      if (given && !same) {
        const platform::Rgb8 found = matcher.shown(map_[i]);
        const bool exact = found.r == colour.r && found.g == colour.g && found.b == colour.b;
        ++(clear ? entries_.cleared : exact ? entries_.moved : entries_.nearest);
      }
    }
  } else if (q.palette) {
    // These pixels have no index to look up, so row matches each one; a set matcher_ also tells it
    // that a pixel is four values.
    matcher_.emplace(*q.palette);
  } else {
    refusedOptions_ = true;
    return std::string("is not an indexed PNG (it is ") + pngColourTypeName(info.colourType) +
           "): give --palette P.pal to map its colours";
  }

  // With no count given, 300 cells and a grid of 256 would keep 256; of the other 44, row notes
  // only which indices occur.
  kept_ = q.frames.value_or(std::min(cells, grid_.frameCount));
  keptPixels_.assign(static_cast<std::size_t>(kept_) * q.frameWidth * q.frameHeight, 0);
  // Which cell column and which column within it each picture column is.
  const int pitch = q.frameWidth + q.spacing;
  columnCell_.assign(static_cast<std::size_t>(info.width), -1);
  columnOffset_.assign(static_cast<std::size_t>(info.width), 0);
  for (int x = 0; x < info.width; ++x) {
    const int inside = x - q.border;
    // With frames 16 wide, spacing 2 and border 1, x 17 gives inside 16 and is gutter, while x 19
    // gives 18 and opens cell 1. The negative test is needed because -1 / 18 is 0 and -1 % 18 is
    // -1, which would pass as cell 0.
    if (inside < 0 || inside / pitch >= cut_.columns || inside % pitch >= q.frameWidth) continue;
    columnCell_[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(inside / pitch);
    columnOffset_[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(inside % pitch);
  }
  return "";
}

void SheetCutter::row(const PngRow& r) {
  const CutRequest& q = request_;
  const int inside = r.y - q.border;
  const int pitch = q.frameHeight + q.spacing;
  const bool gutterRow =
      inside < 0 || inside / pitch >= cut_.rows || inside % pitch >= q.frameHeight;
  const int firstCell = gutterRow ? 0 : inside / pitch * cut_.columns;
  const std::size_t rowStart =
      gutterRow ? 0 : static_cast<std::size_t>(inside % pitch) * q.frameWidth;
  const std::size_t frameBytes = static_cast<std::size_t>(q.frameWidth) * q.frameHeight;
  const std::size_t count = matcher_ ? r.values.size() / 4 : r.values.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t x = static_cast<std::size_t>(r.x0) + i * static_cast<std::size_t>(r.step);
    const int column = columnCell_[x];
    std::uint8_t v = 0;
    if (matcher_) {
      const std::uint8_t* p = r.values.data() + 4 * i;
      if (p[3] != 0) v = matcher_->match({p[0], p[1], p[2]});
    } else {
      v = map_[r.values[i]];
    }
    if (gutterRow || column < 0) {
      gutterValues_.set(v);
      continue;
    }
    const int k = firstCell + column;
    // Updated before the kept test, so a drawing past the kept cells raises it as well.
    if (v != 0) lastUsed_ = std::max(lastUsed_, k);
    if (k < kept_) {
      keptPixels_[k * frameBytes + rowStart + columnOffset_[x]] = v;
    } else {
      beyondValues_.set(v);
    }
  }
}

SheetCutter::Result SheetCutter::finish() const {
  Result result;
  const std::size_t frameBytes =
      static_cast<std::size_t>(request_.frameWidth) * request_.frameHeight;
  // The gutter's colour, when it is one.
  int gutter = -1;
  for (int v = 0; gutterValues_.count() == 1 && v < 256; ++v) {
    if (gutterValues_.test(static_cast<std::size_t>(v))) gutter = v;
  }
  const auto emptyValue = [&](int v) { return v == 0 || v == gutter; };
  // Cells past those kept are empty when all of them are one flat colour
  // that counts as empty; a mixture may hold a drawing, and counts.
  const bool beyondEmpty = beyondValues_.none() ||
                           (beyondValues_.count() == 1 &&
                            (beyondValues_.test(0) ||
                             (gutter > 0 && beyondValues_.test(static_cast<std::size_t>(gutter)))));
  int frames = request_.frames.value_or(0);
  if (!request_.frames) {
    // A drawing beyond the kept cells gives a count above kept_, which skips the search and ends
    // in the fault below. Otherwise the search runs back from the last used cell: with drawings in
    // cells 0 to 5 and cells 6 to 9 flat in the gutter's index 3, it stops at k 5 and takes 6
    // frames. Empty cells before that one stay as frames.
    frames = beyondEmpty ? 0 : lastUsed_ + 1;
    for (int k = std::min(kept_, lastUsed_ + 1) - 1; k >= frames; --k) {
      const auto start = keptPixels_.begin() + static_cast<std::ptrdiff_t>(k * frameBytes);
      const bool flat = std::all_of(start, start + static_cast<std::ptrdiff_t>(frameBytes),
                                    [&](std::uint8_t v) { return v == *start; });
      if (!flat || !emptyValue(*start)) {
        frames = k + 1;
        break;
      }
    }
    // A sheet with nothing drawn on it still gives one frame.
    frames = std::max(frames, 1);
    // Trailing cells of index 0 do not raise lastUsed_, so the note appears only when cells in a
    // non-zero gutter colour were dropped.
    if (frames < lastUsed_ + 1) {
      result.notes.push_back("took " + std::to_string(frames) +
                             " frames: the cells after them are empty or one flat colour, index " +
                             std::to_string(gutter) +
                             ", the colour of the gutter between and around them, and are "
                             "taken as empty (--frames N takes N)");
    }
  }
  if (frames > grid_.frameCount || frames > kept_) {
    result.fault = frameCountFault(frames, grid_, request_.frameWidth, request_.frameHeight);
    return result;
  }
  for (int k = 0; k < frames; ++k) {
    const auto start = keptPixels_.begin() + static_cast<std::ptrdiff_t>(k * frameBytes);
    result.frames.emplace_back(start, start + static_cast<std::ptrdiff_t>(frameBytes));
  }
  return result;
}

}  // namespace convert
