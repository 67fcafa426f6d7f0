/*
 * Reads the current cell from the screen into a local block, recolours it there and puts it back
 * over the same cell.
 */
#include "editor/mask.h"

#include "screen/surface.h"

namespace editor {

using namespace screen;

void makeMask(sheet::Workbench& bench) {
  const sheet::Sheet& g = bench.sheet;
  Block block = makeBlock(g.frameWidth, g.frameHeight);
  getBlock(bench.surface, g.cellX1, g.cellY1, g.cellX2, g.cellY2, block);
  std::uint8_t* pixels = blockPixels(Words(block));
  // A run of colours 0, 7, 0 becomes 255, 0, 255.
  for (int k = 0; k < g.frameWidth * g.frameHeight; ++k) pixels[k] = pixels[k] == 0 ? 255 : 0;
  putBlock(bench.surface, g.cellX1, g.cellY1, block, opCopy);
}

}  // namespace editor
