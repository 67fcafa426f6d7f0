/*
 * Draws a box of text rows, lets the user move a highlight bar by key or click, and returns the
 * chosen row from 1, or 0 for Esc or a click outside. The screen and pointer position are saved on
 * entry and put back on exit. The geometry functions serve both drawing and hit testing, and
 * ui.menus.menuMemory carries the last row to the next menu opened with start 0.
 */
#include "dialogs/popup_menu.h"

#include <algorithm>

#include "dialogs/text.h"
#include "screen/rounding.h"

namespace dialogs {

using namespace screen;

int boxWidth(const ItemList& items) {
  std::size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  // Eight pixels a character and 8 more for the borders: ten characters make 88.
  return 8 * static_cast<int>(longest) + 8;
}

int boxHeight(const ItemList& items) { return 8 * static_cast<int>(items.size()) + 8; }

BoxRect menuBox(const ItemList& items, int x, int y) {
  return {x, y, x + boxWidth(items), y + boxHeight(items)};
}

BoxRect itemRow(const ItemList& items, int x, int y, int k) {
  // Row k is 8 pixels high: row 1 covers y + 4 to y + 11, and row 2 starts at y + 12.
  return {x + 1, y + 8 * k - 4, x + boxWidth(items), y + 8 * k + 3};
}

void drawBevelBox(Surface& s, int x, int y, int w, int h) {
  fillBox(s, x, y, x + w, y + h, 7);
  drawLine(s, x, y, x + w, y, 15);
  drawLine(s, x + w, y, x + w, y + h, 15);
  drawLine(s, x, y, x, y + h, 8);
  drawLine(s, x, y + h, x + w - 1, y + h, 8);
  drawBox(s, x + 3, y + 3, x + w - 3, y + h - 3, 8);
  drawLine(s, x + 3, y + 3, x + 3, y + h - 3, 15);
  drawLine(s, x + 3, y + h - 3, x + w - 3, y + h - 3, 15);
}

int popupMenu(Ui& ui, const ItemList& items, int x, int y, int start) {
  Surface& surface = ui.surface;
  MouseState& mouse = ui.mouse;
  const int n = static_cast<int>(items.size());
  const int w = boxWidth(items), h = boxHeight(items);

  flushKeyboard(ui);
  hidePointer(ui);
  Block under = makeBlock(w + 1, h + 1);
  bool saved = getBlock(surface, x, y, x + w, y + h, under);

  // The highlight bar is a block of colour 6, put with XOR over a row.
  fillBox(surface, x + 4, y + 4, x + w - 4, y + 12, 6);
  Block bar = makeBlock(w - 7, 9);
  getBlock(surface, x + 4, y + 4, x + w - 4, y + 12, bar);

  drawBevelBox(surface, x, y, w, h);
  for (int k = 1; k <= n; ++k) drawText(surface, items[k - 1], x + 5, y + 5 + 8 * (k - 1), 1);

  mouseService(ui, mouseRead);
  const int homeX = mouse.mouseX, homeY = mouse.mouseY;

  int& memory = ui.menus.menuMemory;
  // The remembered row may come from a longer menu, or be 0 after Up from row 1 and then Esc;
  // either falls back to row 1.
  if (memory == 0 || memory > n) memory = 1;
  int sel = start != 0 ? start : memory;
  mouse.mouseY = 8 * sel + y;
  mouse.mouseX = roundEven((w + x + 5) / 2.0);
  mouseService(ui, mouseSetPosition);

  for (bool chosen = false; !chosen;) {
    // Moving past either end wraps round: Up from row 1 gives 0, which becomes n.
    if (sel <= 0) sel = n;
    if (sel > n) sel = 1;
    const int barY = itemRow(items, x, y, sel).y1;
    putBlock(surface, x + 4, barY, bar, opXor);
    showPointer(ui);
    int code;
    while ((code = readKey(ui)) == 0) {
    }
    waitRelease(ui);

    if (code == 1) {
      const int mx = mouse.mouseX, my = mouse.mouseY;
      const BoxRect box = menuBox(items, x, y);
      const bool outside = mx > box.x2 || my > box.y2 || mx < box.x1 || my < box.y1;
      if (x < mx && y < my) {
        // The inverse of itemRow: y + 4 to y + 11 give 1. The 3 pixels above give 0, which is no
        // row, so a click there does nothing.
        int row = (my + 4 - y) / 8;
        if (outside || (row >= 1 && row <= n)) {
          sel = row;
          memory = sel;
          code = keyEnter;
        }
      }
      // Replaces the Enter set above, so a click beyond the box cancels.
      if (outside) code = keyEsc;
    }

    if (code == keyUp || code == '8') {
      --sel;
    } else if (code == keyDown || code == '2') {
      ++sel;
    } else if (code == keyEnter) {
      chosen = true;
    } else if (code == keyEsc) {
      sel = 0;
      hidePointer(ui);
      break;
    }
    hidePointer(ui);
    putBlock(surface, x + 4, barY, bar, opXor);
    memory = sel;
  }

  if (saved) putBlock(surface, x, y, under, opCopy);
  mouse.mouseX = homeX;
  mouse.mouseY = homeY;
  mouseService(ui, mouseSetPosition);
  showPointer(ui);
  return sel;
}

}  // namespace dialogs
