// The sheet's grid as a sprite file sees it: how many frames of a size the
// editor's 320 x 200 screen holds, and in which order.
//
// Cells are frame side + 1 pixels apart (the grid lines are shared between
// neighbours), as many columns and rows as fit inside the screen with the
// closing grid line on it. Cell k lies in column k mod columns and row
// k div columns; a sprite file's slot k is the frame of cell k.
#pragma once

namespace formats {

// The screen the editor lays its sheet out on.
inline constexpr int sheetScreenWidth = 320, sheetScreenHeight = 200;

// The distance from one cell's grid line to the next for a frame side.
constexpr int cellPitch(int side) { return side + 1; }

struct GridShape {
  int columns = 0, rows = 0;
  constexpr int frameCount() const { return columns * rows; }
};

// The grid of the editor's sheet for frames of frameWidth x frameHeight.
constexpr GridShape gridShape(int frameWidth, int frameHeight) {
  return {(sheetScreenWidth - 1) / cellPitch(frameWidth),
          (sheetScreenHeight - 1) / cellPitch(frameHeight)};
}

}  // namespace formats
