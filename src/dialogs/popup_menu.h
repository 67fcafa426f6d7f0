// The pop-up box: every menu, question and message of the program.
//
// A box saves the screen under it, shows its items in a bevelled grey box,
// lets the user move a highlight with Up/Down (or the characters 8 and 2) or
// click an item, and puts the screen back when it closes. The pointer is
// moved onto the highlighted item while the box is open and back where it
// was afterwards. `menuMemory` remembers the last highlighted item for every
// box opened with start 0.
#pragma once

#include "dialogs/ui.h"

namespace dialogs {

// Pixel size of the box for a list: 8 per character of the longest item plus
// 8, and 8 per item plus 8. The box covers (x, y) to (x + w, y + h).
int boxWidth(const ItemList& items);
int boxHeight(const ItemList& items);

// A rectangle of screen pixels, both corners included.
struct BoxRect {
  int x1, y1, x2, y2;
};
// The rectangle the box for the list covers with its corner at (x, y).
BoxRect menuBox(const ItemList& items, int x, int y);
// The pixels where a click picks item k (1..n) of that box: the item's row,
// lines y + 8k - 4 to y + 8k + 3, from just inside the box's left edge to its
// right edge. The highlight bar is drawn over the same lines.
BoxRect itemRow(const ItemList& items, int x, int y, int k);

// Draws the bevelled box (fill 7, light top and right edges, dark left and
// bottom, an inner outline 3 pixels in) of the given size.
void drawBevelBox(screen::Surface& s, int x, int y, int w, int h);

// Shows the box with its top-left corner at (x, y), highlighting item start
// first (0: the remembered item). Returns the chosen item 1..n, or 0 for Esc
// or a click outside the box. A click inside the box's margin above the first
// item or below the last does nothing. The pointer's visibility and position
// are as before the call.
int popupMenu(Ui& ui, const ItemList& items, int x, int y, int start);

}  // namespace dialogs
