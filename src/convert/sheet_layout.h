// Where the frames of a sheet go in a picture, and which frames a run of the
// animation preview plays.
//
// A sheet picture holds the frames in order, `columns` to a row, each frame
// scaled by a whole number (every pixel a scale x scale square), `spacing`
// picture pixels between neighbouring frames and a margin of `border`
// pixels around them all; cells after the last frame, the spacing and the
// margin stay colour 0. Cutting a picture back into frames reads the same
// layout at scale 1. The default number of columns is that of the editor's
// grid for a full sheet, so that it looks like the sheet on the editor's
// screen, and the most square arrangement for fewer frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace convert {

// The largest picture the converter writes or reads: 32 M pixels, and no
// side over 65535 (the most a PNG encoder here takes).
inline constexpr std::int64_t maximumPicturePixels = std::int64_t{1} << 25;
inline constexpr int maximumPictureSide = 65535;

// The editor's grid for a frame size (3..64 a side).
struct EditorGrid {
  int columns = 0, rows = 0, frameCount = 0, blockWords = 0;
};
EditorGrid editorGrid(int frameWidth, int frameHeight);

struct SheetPicture {
  int frameWidth = 0, frameHeight = 0;
  int columns = 0, rows = 0;
  int spacing = 0, scale = 1;
  int width = 0, height = 0;  // of the picture, in pixels
  int border = 0;
};

// The picture for `frames` frames (at least 1) laid out as above, or a fault
// when the picture would be larger than the limits.
struct LayoutResult {
  SheetPicture picture;
  std::string fault;
};
LayoutResult exportLayout(int frames, int frameWidth, int frameHeight, int columns, int spacing,
                          int scale, int border = 0);

// The columns of the most square arrangement of `frames` cells: the least
// number whose square holds them all.
int squareColumns(int frames);

// The layout that cuts a width x height picture into frames of the given
// size with spacing between them and a border around them, or a fault
// saying why the size is not a whole number of frames.
LayoutResult cutLayout(int width, int height, int frameWidth, int frameHeight, int spacing,
                       int border = 0);

// The picture's pixels (width x height bytes, row by row) showing, in its
// cells in order, the image blocks of store in the given slots, slot k
// beginning at word k x blockWords.
std::vector<std::uint8_t> composeSheet(const SheetPicture& picture,
                                       std::span<const std::uint16_t> store, int blockWords,
                                       std::span<const int> slots);

// One cycle of the frames the animation preview shows for a run: from start
// towards end (backwards when start > end), skip frames left out after each
// one shown, up to the last that does not pass end; then it starts over.
std::vector<int> playOrder(int start, int end, int skip);

}  // namespace convert
