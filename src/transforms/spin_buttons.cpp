/*
 * Draws and hit-tests one spin control from the same three sizes, so the drawn buttons and the
 * areas that react stay in step when a size changes.
 */
#include "transforms/spin_buttons.h"

#include "dialogs/text.h"

namespace transforms {
namespace {

constexpr int buttonWidth = 10, valueWidth = 25, rowHeight = 8;
constexpr int upOffset = buttonWidth + valueWidth;

}  // namespace

void drawSpinButtons(screen::Surface& s, int x, int y) {
  screen::fillBox(s, x, y, x + buttonWidth, y + rowHeight, 8);
  screen::fillBox(s, x + upOffset, y, x + upOffset + buttonWidth, y + rowHeight, 8);
  screen::drawBox(s, x + buttonWidth, y, x + upOffset, y + rowHeight, 8);
  dialogs::drawText(s, "\x11", x + 1, y + 1, 7);
  dialogs::drawText(s, "\x10", x + upOffset + 1, y + 1, 7);
}

void drawSpinValue(screen::Surface& s, int x, int y, const std::string& text, int colour) {
  dialogs::drawText(s, text, x + buttonWidth + 1, y + 1, colour);
}

// With x at 148 the down button takes columns 148 to 158 and the up button 183 to 193; those
// between belong to the value and give 0.
int spinButtonAt(int x, int y, int px, int py) {
  if (py < y || py > y + rowHeight) return 0;
  if (px >= x && px <= x + buttonWidth) return -1;
  if (px >= x + upOffset && px <= x + upOffset + buttonWidth) return +1;
  return 0;
}

}  // namespace transforms
