#include "sheet/sheet.h"

#include <algorithm>

namespace sheet {

using namespace screen;

void layoutSheet(Sheet& sheet) {
  Sheet& g = sheet;
  g.pitchX = g.frameWidth + 1;
  g.columns = 319 / g.pitchX;
  g.lastCellX = (g.columns - 1) * g.pitchX + g.gridX;
  g.pitchY = g.frameHeight + 1;
  g.rows = 199 / g.pitchY;
  g.lastCellY = (g.rows - 1) * g.pitchY + g.gridY;
  g.frameCount = g.rows * g.columns;
  g.blockWords = g.frameHeight * g.frameWidth / 2 + 3;

  g.sheetStore.assign(static_cast<std::size_t>(g.blockWords) * g.frameCount + 1, 0);
  g.clipboard = makeBlock(g.frameWidth, g.frameHeight);
  g.undoBlock = makeBlock(g.frameWidth, g.frameHeight);
  g.undoX = g.undoY = 0;
}

void drawGrid(Surface& s, const Sheet& g) {
  for (int y = 0; y <= g.lastCellY; y += g.pitchY) {
    for (int x = 0; x <= g.lastCellX; x += g.pitchX) {
      drawBox(s, x, y, x + g.pitchX, y + g.pitchY, 8);
    }
  }
}

void storeSheet(const Surface& s, Sheet& g) {
  std::size_t k = 0;
  for (int y = g.gridY + 1; y <= g.lastCellY + 1; y += g.pitchY) {
    for (int x = g.gridX + 1; x <= g.lastCellX + 1; x += g.pitchX, ++k) {
      getBlock(s, x, y, x + g.frameWidth - 1, y + g.frameHeight - 1, g.sheetStore,
               k * g.blockWords);
    }
  }
}

void showSheet(Surface& s, const Sheet& g) {
  std::size_t k = 0;
  for (int y = g.gridY + 1; y <= g.lastCellY + 1; y += g.pitchY) {
    for (int x = g.gridX + 1; x <= g.lastCellX + 1; x += g.pitchX, ++k) {
      putBlock(s, x, y, g.sheetStore, k * g.blockWords, opCopy);
    }
  }
}

void saveUndo(const Surface& s, Sheet& g) {
  g.undoX = g.cellX1;
  g.undoY = g.cellY1;
  getBlock(s, g.cellX1, g.cellY1, g.cellX2, g.cellY2, g.undoBlock);
}

CellCorner snapToCell(const Sheet& g, int x, int y) {
  return {std::min((x / g.pitchX) * g.pitchX, g.lastCellX),
          std::min((y / g.pitchY) * g.pitchY, g.lastCellY)};
}

int cellIndexAt(const Sheet& g, int x, int y) {
  CellCorner c = snapToCell(g, x, y);
  return (c.y / g.pitchY) * g.columns + c.x / g.pitchX;
}

}  // namespace sheet
