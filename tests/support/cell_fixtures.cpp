/*
 * Turns cell numbers into screen positions, pixels and script lines for a session's sheet.
 * cellLeft and cellTop underlie both painting and pointing, and read the sheet's layout at each
 * call, so a frame size has to be laid out before cells are painted or clicked. Painting changes
 * the program's surface at once, while the move and click functions only build text, which
 * editCell runs.
 */
#include "support/cell_fixtures.h"

#include "screen/surface.h"
#include "sheet/sheet.h"
#include "shell/edit_menu.h"
#include "support/screen_checks.h"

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

int cellLeft(ZorbitSession& z, int cell) {
  const sheet::Sheet& g = z.program().sheet;
  // With 4 columns and a pitch of 17, cell 5 is in column 1 and starts at 1 * 17 + 1 = 18.
  return (cell % g.columns) * g.pitchX + 1;
}

int cellTop(ZorbitSession& z, int cell) {
  const sheet::Sheet& g = z.program().sheet;
  return (cell / g.columns) * g.pitchY + 1;
}

// The frame is indexed without a bounds check, so it must hold at least frameWidth * frameHeight
// pixels of the present layout.
void paintCell(ZorbitSession& z, int cell, const FramePixels& frame) {
  shell::Program& p = z.program();
  const sheet::Sheet& g = p.sheet;
  const int x0 = cellLeft(z, cell), y0 = cellTop(z, cell);
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u)
      p.surface.pixels[(y0 + v) * platform::screenWidth + x0 + u] = frame[v * g.frameWidth + u];
  }
}

void paintCell(ZorbitSession& z, int cell, const PixelColour& colour) {
  paintCell(z, cell, framePixels(z, colour));
}

FramePixels framePixels(ZorbitSession& z, const PixelColour& colour) {
  const sheet::Sheet& g = z.program().sheet;
  FramePixels out;
  for (int v = 0; v < g.frameHeight; ++v) {
    for (int u = 0; u < g.frameWidth; ++u) out.push_back(static_cast<std::uint8_t>(colour(u, v)));
  }
  return out;
}

std::string moveToCell(ZorbitSession& z, int cell) {
  const sheet::Sheet& g = z.program().sheet;
  const int x = cellLeft(z, cell) + g.frameWidth / 2;
  const int y = cellTop(z, cell) + g.frameHeight / 2;
  return "move " + std::to_string(x) + " " + std::to_string(y);
}

std::string clickCell(ZorbitSession& z, int cell) {
  // No newline ends the text, so a caller that appends another script line puts one in between, as
  // editCell does.
  return moveToCell(z, cell) + "\npress\nrelease";
}

// The header's constants call this during static initialization, so it must not come to depend on
// anything set up in main.
int editItem(std::string_view label) {
  const dialogs::ItemList items = shell::editMenuItems();
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string& shown = items[k];
    // For "Undo  " the last non-blank is at 3, so 4 characters are compared. For an all-blank
    // label npos + 1 wraps to 0 and leaves an empty string.
    if (shown.substr(0, shown.find_last_not_of(' ') + 1) == label) return static_cast<int>(k) + 1;
  }
  return 0;
}

std::string clickEditItem(int item) { return clickMenuRow(shell::editMenuItems(), item); }

void editCell(ZorbitSession& z, int cell, int item) {
  z.run(clickCell(z, cell) + "\n" + clickEditItem(item));
}

}  // namespace testing_support
