// Helpers for scenario tests of the pixel editor and the colour view, over
// the sheet's own (support/cell_fixtures.h): the two screens opened from the
// edit menu, their small image, the pointer put on a zoomed pixel, the
// swatches and their texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/text.h"
#include "editor/builtin_pictures.h"
#include "editor/drawing_tools.h"
#include "sheet/sheet.h"
#include "support/cell_fixtures.h"

namespace editor_testing {

using testing_support::cellLeft;
using testing_support::cellTop;
using testing_support::framePixels;
using testing_support::layOutSheet;
using testing_support::paintCell;
using testing_support::ZorbitSession;
using Frame = testing_support::FramePixels;

// The small image of the editor or the colour view, as rows of pixels.
inline Frame smallImage(ZorbitSession& z) {
  const sheet::Sheet& g = z.program().sheet;
  Frame out;
  for (int y = 0; y < g.frameHeight; ++y) {
    for (int x = 0; x < g.frameWidth; ++x)
      out.push_back(static_cast<std::uint8_t>(z.pixel(202 + x, 1 + y)));
  }
  return out;
}

inline std::string clickAt(int x, int y) {
  return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
inline std::string moveTo(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// A click on the middle of icon i (from 0) of the editor's strip, where the
// editor draws it: the drawing tools come first, then the Undo icon, then
// the four arrows.
inline std::string clickIcon(int i) {
  const editor::IconPlace at = editor::iconPlace(i);
  return clickAt(at.x + editor::iconSize / 2, at.y + editor::iconSize / 2);
}
inline std::string chooseTool(editor::Tool t) { return clickIcon(t - 1); }

// Opens edit-menu item k (1..20) on a cell and closes the info box that the
// editor ("Edit") or the colour view ("Color") shows on its first visit.
inline void openOnCell(ZorbitSession& z, int cell, int item) {
  bool firstVisit = (item == testing_support::edit && !z.program().info.shown[3]) ||
                    (item == testing_support::colour && !z.program().info.shown[4]);
  testing_support::editCell(z, cell, item);
  if (firstVisit) z.run("key Enter");
}
inline void openEditor(ZorbitSession& z, int cell = 0) {
  openOnCell(z, cell, testing_support::edit);
}
inline void openColourView(ZorbitSession& z, int cell = 0) {
  openOnCell(z, cell, testing_support::colour);
}

// A pointer position over zoomed pixel (column, row): the view finds the
// pixel from two pixels up and left of the pointer.
inline int viewX(ZorbitSession& z, int column) {
  int s = z.program().editor.zoomScale;
  return column * s + 2 + (s - 1) / 2;
}
inline int viewY(ZorbitSession& z, int row) { return viewX(z, row); }
inline std::string moveToPixel(ZorbitSession& z, int column, int row) {
  return moveTo(viewX(z, column), viewY(z, row));
}

// The swatch field of colour c drawn from (x0, y0), 6 pixels apart.
inline int swatchX(int x0, int c) { return x0 + 6 * (c % 16) + 3; }
inline int swatchY(int y0, int c) { return y0 + 6 * (c / 16) + 3; }

// True when the screen shows text in colour at (x, y) exactly as drawText
// draws it, and nothing else of that colour in the text's cells.
inline bool showsText(ZorbitSession& z, const std::string& text, int x, int y, int colour) {
  screen::Surface expected;
  expected.pixels.fill(static_cast<std::uint8_t>(colour == 0 ? 1 : 0));
  dialogs::drawText(expected, text, x, y, colour);
  for (int yy = y; yy < y + 8 && yy < 200; ++yy) {
    for (int xx = x; xx < x + 8 * static_cast<int>(text.size()) + 1 && xx < 320; ++xx) {
      bool want = expected.pixels[yy * 320 + xx] == colour;
      bool have = z.pixel(xx, yy) == colour;
      if (want != have) return false;
    }
  }
  return true;
}

}  // namespace editor_testing
