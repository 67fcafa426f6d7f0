// Matching 8-bit colours to the entries of a palette as the display shows
// them.
//
// Each 6-bit entry is widened as (v x 255 + 31) div 63, the colours an
// exported PNG carries, and a colour goes to the entry at the least squared
// distance in 8-bit red, green and blue, the lowest index on a tie. A colour
// that equals an entry as shown is at distance 0, so it gets that entry (the
// lowest one, when several show the same colour): a PNG made from a sheet
// comes back to the same indices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "convert/sheet_reader.h"
#include "platform/png_writer.h"

namespace convert {

class ColourMatcher {
 public:
  explicit ColourMatcher(const Palette& palette);

  std::uint8_t match(platform::Rgb8 colour);
  // The colour entry i shows.
  platform::Rgb8 shown(int i) const { return shown_[static_cast<std::size_t>(i)]; }

 private:
  std::uint8_t nearest(platform::Rgb8 colour) const;

  std::array<platform::Rgb8, 256> shown_;
  // Colours already matched: a direct-mapped table keyed by the colour, with
  // bit 24 marking a slot in use.
  static constexpr std::size_t cacheSlots = std::size_t{1} << 14;
  std::vector<std::uint32_t> cacheKeys_;
  std::vector<std::uint8_t> cacheEntries_;
};

}  // namespace convert
