#include "sheet/sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/frame_grid.h"
#include "screen/input.h"

namespace sheet {

using namespace screen;

static_assert(formats::sheetScreenWidth == screenWidth &&
                  formats::sheetScreenHeight == screenHeight,
              "sprite files count their cells on the screen the sheet is laid out on");

void layoutSheet(Sheet& sheet) {
  Sheet& g = sheet;
  const formats::GridShape shape = formats::gridShape(g.frameWidth, g.frameHeight);
  g.pitchX = formats::cellPitch(g.frameWidth);
  g.columns = shape.columns;
  g.lastCellX = (g.columns - 1) * g.pitchX + g.gridX;
  g.pitchY = formats::cellPitch(g.frameHeight);
  g.rows = shape.rows;
  g.lastCellY = (g.rows - 1) * g.pitchY + g.gridY;
  g.frameCount = shape.frameCount();
  g.blockWords = static_cast<int>(blockWordsFor(g.frameWidth, g.frameHeight));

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

CellCorner frameOrigin(const Sheet& g, int k) {
  return {g.gridX + 1 + (k % g.columns) * g.pitchX, g.gridY + 1 + (k / g.columns) * g.pitchY};
}

void storeSheet(const Surface& s, Sheet& g) {
  for (int k = 0; k < g.frameCount; ++k) {
    const CellCorner at = frameOrigin(g, k);
    getBlock(s, at.x, at.y, at.x + g.frameWidth - 1, at.y + g.frameHeight - 1, g.sheetStore,
             static_cast<std::size_t>(k) * g.blockWords);
  }
}

void showSheet(Surface& s, const Sheet& g) {
  for (int k = 0; k < g.frameCount; ++k) {
    const CellCorner at = frameOrigin(g, k);
    putBlock(s, at.x, at.y, g.sheetStore, static_cast<std::size_t>(k) * g.blockWords, opCopy);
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

bool stepByCell(const Sheet& g, int code, int& x, int& y) {
  switch (code) {
    case keyLeft:
      x -= g.pitchX;
      return true;
    case keyRight:
      x += g.pitchX;
      return true;
    case keyUp:
      y -= g.pitchY;
      return true;
    case keyDown:
      y += g.pitchY;
      return true;
    default:
      return false;
  }
}

}  // namespace sheet
