// The sheet: the grid of cells that fills the screen, one frame per cell,
// and the buffers that hold frames off the screen.
//
// All frames share one size, 3..64 pixels a side. Cell k lies in column
// k mod columns and row k div columns; its grid box runs from
// (c pitchX, r pitchY) to ((c + 1) pitchX, (r + 1) pitchY), the lines shared
// with its neighbours, and its frame fills the inside. The screen is the
// working copy of the sheet: cell commands read a cell from the screen and
// write it back there. `sheetStore` holds every cell as an image block while
// another screen has the display; `clipboard` and `undoBlock` hold one frame
// each.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/surface.h"

namespace sheet {

struct Sheet {
  // Geometry, recomputed by layoutSheet from the frame size.
  int frameWidth = 20, frameHeight = 20;
  int pitchX = 21, pitchY = 21;
  int columns = 0, rows = 0, frameCount = 0;
  int gridX = 0, gridY = 0;
  int lastCellX = 0, lastCellY = 0;
  int blockWords = 0;

  // Buffers of image blocks; the block of cell k begins at word k blockWords.
  std::vector<std::uint16_t> sheetStore;
  std::vector<std::uint16_t> clipboard;
  std::vector<std::uint16_t> undoBlock;

  // The current cell: its grid corner and its frame's pixels.
  int boxX = 0, boxY = 0;
  int cellX1 = 0, cellY1 = 0, cellX2 = 0, cellY2 = 0;

  // Where undoBlock came from; undoX 0 means nothing is recorded.
  int undoX = 0, undoY = 0;
};

// Recomputes the geometry from frameWidth and frameHeight and re-creates the
// three buffers blank. A recorded undo belongs to the old grid, so it is
// dropped (undoX = undoY = 0): Undo does nothing until the next change.
void layoutSheet(Sheet& sheet);
// A fresh sheet laid out for frames of frameWidth x frameHeight.
Sheet laidOutSheet(int frameWidth, int frameHeight);
// The grid box of every cell in colour 8; the screen is not cleared.
void drawGrid(screen::Surface& s, const Sheet& sheet);
// Every cell's frame from the screen into its block of sheetStore.
void storeSheet(const screen::Surface& s, Sheet& sheet);
// Every block of sheetStore back into its cell.
void showSheet(screen::Surface& s, const Sheet& sheet);
// Records the current cell into undoBlock and its position into undoX, undoY.
void saveUndo(const screen::Surface& s, Sheet& sheet);

struct CellCorner {
  int x, y;
};
// The top left pixel of cell k's frame (0 <= k < frameCount): the cell in
// column k mod columns and row k div columns, inside its grid box.
CellCorner frameOrigin(const Sheet& sheet, int k);
// The grid corner of the cell under a screen point (no lower bound: a point
// a pitch or more left of or above the grid gives a negative corner).
CellCorner snapToCell(const Sheet& sheet, int x, int y);
// The number of the cell under a screen point, found the same way.
int cellIndexAt(const Sheet& sheet, int x, int y);
// Moves the point (x, y) one cell, a pitch, the way an arrow key's input code
// (screen/input.h) points; false, with the point as it was, for any other
// code. The caller keeps the point on the screen.
bool stepByCell(const Sheet& sheet, int code, int& x, int& y);

}  // namespace sheet
