/*
 * Finds the palette entry for a colour by a search through the entries, and remembers answers in a
 * table so that repeated colours skip the search.
 */
#include "convert/colour_match.h"

namespace convert {

ColourMatcher::ColourMatcher(const Palette& palette)
    : shown_(widenPalette(palette)), cacheKeys_(cacheSlots, 0), cacheEntries_(cacheSlots, 0) {}

std::uint8_t ColourMatcher::nearest(platform::Rgb8 c) const {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256 && bestDistance > 0; ++i) {
    const platform::Rgb8& e = shown_[static_cast<std::size_t>(i)];
    const int dr = c.r - e.r, dg = c.g - e.g, db = c.b - e.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

std::uint8_t ColourMatcher::match(platform::Rgb8 c) {
  const std::uint32_t key = std::uint32_t{1} << 24 | c.r << 16 | c.g << 8 | c.b;
  // The shift leaves the top 14 bits of the product, one of 16384 slots. A different colour
  // landing on the same slot replaces what was there.
  const std::size_t slot = (key * 2654435761u) >> 18 & (cacheSlots - 1);
  if (cacheKeys_[slot] != key) {
    cacheKeys_[slot] = key;
    cacheEntries_[slot] = nearest(c);
  }
  return cacheEntries_[slot];
}

}  // namespace convert
