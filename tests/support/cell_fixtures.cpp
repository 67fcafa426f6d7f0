#include "support/cell_fixtures.h"

#include "screen/surface.h"
#include "sheet/sheet.h"

namespace testing_support {

void layOutSheet(ZorbitSession& z, int w, int h) {
  shell::Program& p = z.program();
  sheet::Sheet& g = p.sheet;
  g.frameWidth = w;
  g.frameHeight = h;
  sheet::layoutSheet(g);
  screen::clearScreen(p.surface);
  sheet::drawGrid(p.surface, g);
  // The main loop finds the box moved and recomputes the current cell.
  g.boxX = g.boxY = 0;
  p.loop.prevBoxX = p.loop.prevBoxY = 0;
  p.loop.redraw = true;
}

void paintCell(ZorbitSession& z, int cell, const PixelColour& colour) {
  shell::Program& p = z.program();
  const sheet::Sheet& g = p.sheet;
  const int x0 = (cell % g.columns) * g.pitchX + 1, y0 = (cell / g.columns) * g.pitchY + 1;
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u)
      screen::setPixel(p.surface, x0 + u, y0 + v, colour(u, v));
  }
}

std::vector<std::uint8_t> framePixels(ZorbitSession& z, const PixelColour& colour) {
  const sheet::Sheet& g = z.program().sheet;
  std::vector<std::uint8_t> out;
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u) out.push_back(static_cast<std::uint8_t>(colour(u, v)));
  }
  return out;
}

std::string moveToCell(ZorbitSession& z, int cell) {
  const sheet::Sheet& g = z.program().sheet;
  const int x = (cell % g.columns) * g.pitchX + 1 + g.frameWidth / 2;
  const int y = (cell / g.columns) * g.pitchY + 1 + g.frameHeight / 2;
  return "move " + std::to_string(x) + " " + std::to_string(y);
}

std::string clickCell(ZorbitSession& z, int cell) {
  return moveToCell(z, cell) + "\npress\nrelease";
}

// Item k of a box at (10, 10) has its row at 10 + 8k - 4 .. 10 + 8k + 3.
std::string clickEditItem(int item) { return "click 40 " + std::to_string(10 + 8 * item); }

void editCell(ZorbitSession& z, int cell, int item) {
  z.run(clickCell(z, cell) + "\n" + clickEditItem(item));
}

}  // namespace testing_support
