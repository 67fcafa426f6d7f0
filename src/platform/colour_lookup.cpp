#include "platform/colour_lookup.h"

#include <cstring>

#include "platform/png_writer.h"

namespace platform {

std::uint32_t opaquePixelOf6(int red6, int green6, int blue6) {
  Rgb8 c = widen6(red6, green6, blue6);
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

void PixelLookup::setColour(int index, std::uint32_t pixel) {
  if (index < 0 || index > 255 || colours_[index] == pixel) return;
  colours_[index] = pixel;
  pairsStale_ = true;
}

void PixelLookup::convert(const std::uint8_t* in, std::uint32_t* out, std::size_t count) {
  if (pairsStale_) {
    pairs_.resize(65536);
    // Entry (second << 8 | first) holds the first pixel in its low half, as
    // two pixels lie in memory one after the other.
    for (int second = 0; second < 256; ++second) {
      const std::uint64_t high = static_cast<std::uint64_t>(colours_[second]) << 32;
      std::uint64_t* row = &pairs_[static_cast<std::size_t>(second) << 8];
      for (int first = 0; first < 256; ++first) row[first] = high | colours_[first];
    }
    pairsStale_ = false;
  }
  // Eight indices in one load, four pairs looked up.
  const std::uint64_t* pairs = pairs_.data();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in + i, 8);
    std::uint64_t p[4] = {pairs[eight & 0xFFFF], pairs[(eight >> 16) & 0xFFFF],
                          pairs[(eight >> 32) & 0xFFFF], pairs[eight >> 48]};
    std::memcpy(out + i, p, sizeof p);
  }
  for (; i < count; ++i) out[i] = colours_[in[i]];
}

}  // namespace platform
