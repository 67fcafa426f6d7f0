// Text on the graphics screen, in the 8 x 8 font, with a transparent
// background.
//
// Character i (from 0) occupies the cell x + 8 i .. x + 8 i + 8; its glyph
// sits one pixel right of the cell's left edge, so column x is never drawn.
// A text is removed by drawing it again in the background colour. Codes above
// 127 have no glyph and draw nothing.
#pragma once

#include <string_view>

#include "screen/surface.h"

namespace dialogs {

void drawText(screen::Surface& s, std::string_view text, int x, int y, int colour);

}  // namespace dialogs
