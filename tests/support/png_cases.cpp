/*
 * Supplies shared inputs for encoder tests: repeatable pseudo-random indices, and pictures that
 * must be turned down.
 */
#include "support/png_cases.h"

namespace testing_support {

std::vector<std::uint8_t> seededIndices(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  std::uint32_t seed = static_cast<std::uint32_t>(width * 7919 + height);
  for (std::uint8_t& p : pixels) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator repeat after short cycles.
    p = static_cast<std::uint8_t>(seed >> 24);
  }
  return pixels;
}

std::vector<UnencodablePicture> unencodablePictures(const std::uint8_t* sixteen) {
  // The last two have valid pixels and size; only the transparent index falls outside 0 to 255.
  return {
      {"no pixels", nullptr, 4, 4, std::nullopt},
      {"zero width", sixteen, 0, 4, std::nullopt},
      {"negative height", sixteen, 4, -1, std::nullopt},
      {"too wide", sixteen, 70000, 1, std::nullopt},
      {"transparent 256", sixteen, 4, 4, 256},
      {"transparent -1", sixteen, 4, 4, -1},
  };
}

}  // namespace testing_support
