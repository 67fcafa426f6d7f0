// Turning palette indices into the display's 32-bit pixels, the one step of
// showing a frame that touches every pixel.
//
// The lookup keeps a table of every pair of indices, so that one load gives
// two pixels; the pair table is rebuilt (about 64,000 entries) only when a
// colour has changed since the last conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The opaque 0xAARRGGBB pixel of a colour-table entry of 6-bit components,
// each widened to 8 bits as the PNG palette has it (see widen6).
std::uint32_t opaquePixelOf6(int red6, int green6, int blue6);

class PixelLookup {
 public:
  // The 32-bit pixel of every index; takes effect at the next convert.
  void setColour(int index, std::uint32_t pixel);
  const std::array<std::uint32_t, 256>& colours() const { return colours_; }
  // out[i] = the pixel of in[i] for count pixels.
  void convert(const std::uint8_t* in, std::uint32_t* out, std::size_t count);

 private:
  std::array<std::uint32_t, 256> colours_{};
  std::vector<std::uint64_t> pairs_;
  bool pairsStale_ = true;
};

}  // namespace platform
