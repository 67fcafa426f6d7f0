// Where the frames of a sheet go in a picture, and which frames a run of the
// animation preview plays.
//
// A sheet picture holds the frames in cell order, `columns` to a row, each
// frame scaled by a whole number (every pixel a scale x scale square) and
// `spacing` picture pixels between neighbouring frames, none around the
// edge; cells after the last frame stay colour 0. Cutting a picture back
// into frames reads the same layout at scale 1. The default number of
// columns is that of the editor's grid for the frame size, so that an
// exported sheet looks like the sheet on the editor's screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace convert {

inline constexpr int minimumSide = 3, maximumSide = 64;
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
};

// The picture for `frames` frames (at least 1) laid out as above, or a fault
// when the picture would be larger than the limits.
struct LayoutResult {
  SheetPicture picture;
  std::string fault;
};
LayoutResult exportLayout(int frames, int frameWidth, int frameHeight, int columns, int spacing,
                          int scale);

// The layout that cuts a width x height picture into frames of the given
// size with spacing between them, or a fault saying why the size is not a
// whole number of frames.
LayoutResult cutLayout(int width, int height, int frameWidth, int frameHeight, int spacing);

// The picture's pixels (width x height bytes, row by row) for the first
// `frames` image blocks of store, slot k beginning at word k x blockWords.
std::vector<std::uint8_t> composeSheet(const SheetPicture& picture,
                                       std::span<const std::uint16_t> store, int blockWords,
                                       int frames);

// The pixels of frame k (frameWidth x frameHeight bytes) cut from a picture
// of one byte per pixel laid out at scale 1.
std::vector<std::uint8_t> cutFrame(const SheetPicture& picture,
                                   std::span<const std::uint8_t> pixels, int k);

// One cycle of the frames the animation preview shows for a run: from start
// towards end (backwards when start > end), skip frames left out after each
// one shown, up to the last that does not pass end; then it starts over.
std::vector<int> playOrder(int start, int end, int skip);

}  // namespace convert
