// The value a panel changes by steps, as the animation preview and the sheet
// resize both show it: one text row high, a down button, the value's box and
// an up button, from (x, y):
//
//   (x, y)-(x + 10, y + 8)        the down button, a left-pointing triangle
//   (x + 10, y)-(x + 35, y + 8)   the value's box, its text from (x + 11, y + 1)
//   (x + 35, y)-(x + 45, y + 8)   the up button, a right-pointing triangle
#pragma once

#include <string>

#include "screen/surface.h"

namespace transforms {

// The two buttons and the value's box, without the value.
void drawSpinButtons(screen::Surface& s, int x, int y);
// The value's text in a colour; 0 erases what the same text drew.
void drawSpinValue(screen::Surface& s, int x, int y, const std::string& text, int colour);
// -1 when (px, py) is on the down button, +1 on the up button (their edges
// included), 0 elsewhere.
int spinButtonAt(int x, int y, int px, int py);

}  // namespace transforms
