/*
 * Holds the input rules of the PNG encoders and the step from the display's 6-bit colours to an
 * 8-bit palette; the indices of a screen go on to encodeIndexedPng unchanged.
 */
#include "platform/png_picture.h"

#include "platform/platform.h"
#include "platform/png_writer.h"

namespace platform {

Rgb8 widen6(int r6, int g6, int b6) {
  // Adding 31, just under half of 63, rounds to the nearest value: 32 gives 8191 / 63 = 130, where
  // plain division would give 129.
  auto widen = [](int v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); };
  return {widen(r6), widen(g6), widen(b6)};
}

std::vector<std::uint8_t> encodeScreenPng(const std::uint8_t* screen, const ColourTable6& colours) {
  std::array<Rgb8, 256> palette;
  for (int i = 0; i < 256; ++i) palette[i] = widen6(colours[i][0], colours[i][1], colours[i][2]);
  return encodeIndexedPng(screen, screenWidth, screenHeight, palette);
}

bool pngPictureFits(const void* pixels, int width, int height,
                    std::optional<int> transparentIndex) {
  constexpr int maxSide = 65535;
  if (pixels == nullptr || width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    return false;
  }
  return !transparentIndex || (*transparentIndex >= 0 && *transparentIndex <= 255);
}

std::vector<std::uint8_t> pngAlphas(std::optional<int> transparentIndex) {
  if (!transparentIndex) return {};
  // Index 2 gives 255, 255, 0.
  std::vector<std::uint8_t> alphas(static_cast<std::size_t>(*transparentIndex) + 1, 255);
  alphas.back() = 0;
  return alphas;
}

}  // namespace platform
