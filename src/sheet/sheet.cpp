#include "sheet/sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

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

Sheet laidOutSheet(int frameWidth, int frameHeight) {
  Sheet sheet;
  sheet.frameWidth = frameWidth;
  sheet.frameHeight = frameHeight;
  layoutSheet(sheet);
  return sheet;
}

namespace {

// Column lines this close together are drawn by masking whole rows, which
// the compiler turns into vector operations; wider apart, one store each.
constexpr int maskedPitch = 12;

// Sets the pixels that the mask marks (0xFF) in one screen row to colour 8;
// the others are written back as they were.
void maskRow(std::uint8_t* __restrict row, const std::uint8_t* __restrict mask) {
  for (int i = 0; i < screenWidth; ++i)
    row[i] = static_cast<std::uint8_t>((row[i] & ~mask[i]) | (mask[i] & 8));
}

}  // namespace

void drawGrid(Surface& s, const Sheet& g) {
  // The cells' boxes share their lines, so together they are whole rows and
  // columns of the grid: each row line in one run, and the column lines
  // across each screen row between them.
  if (g.lastCellX < 0 || g.lastCellY < 0) return;
  const int pitchX = g.pitchX, pitchY = g.pitchY;
  const int right = (g.lastCellX / pitchX + 1) * pitchX;
  const int bottom = (g.lastCellY / pitchY + 1) * pitchY;
  const int left = std::max(0, s.clipX1), last = std::min(right, s.clipX2);
  const int top = std::max(0, s.clipY1), end = std::min(bottom, s.clipY2);
  if (left > last || top > end) return;
  const int width = last - left + 1;
  // The first column line at or right of the clip's left edge.
  const int firstColumn = (left + pitchX - 1) / pitchX * pitchX;
  std::array<std::uint8_t, screenWidth> mask{};
  for (int x = firstColumn; x <= last; x += pitchX) mask[x] = 0xFF;
  // inLine counts the rows since the last row line.
  for (int y = top, inLine = top % pitchY; y <= end;
       ++y, inLine = inLine + 1 == pitchY ? 0 : inLine + 1) {
    std::uint8_t* row = &s.pixels[static_cast<std::size_t>(y) * screenWidth];
    if (inLine == 0) {
      std::memset(row + left, 8, static_cast<std::size_t>(width));
    } else if (pitchX < maskedPitch) {
      maskRow(row, mask.data());
    } else {
      for (int x = firstColumn; x <= last; x += pitchX) row[x] = 8;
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
