#include "dialogs/text.h"

#include "screen/font.h"

namespace dialogs {

void drawText(screen::Surface& s, std::string_view text, int x, int y, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned code = static_cast<unsigned char>(text[i]);
    if (code >= static_cast<unsigned>(screen::fontGlyphs)) continue;
    int left = x + 8 * static_cast<int>(i);
    for (int row = 0; row < 8; ++row) {
      // Bits 15..7 of the pattern govern the nine pixels of the cell; bit 15
      // is always clear, so glyph bit 7 lands on the second pixel.
      auto pattern = static_cast<std::uint16_t>(screen::font8x8[code][row] << 7);
      if (pattern != 0) screen::drawLine(s, left, y + row, left + 8, y + row, colour, pattern);
    }
  }
}

}  // namespace dialogs
