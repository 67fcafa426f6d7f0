// The PNG writer's functions in the browser build, where there is no libpng:
// the same files with the image data stored uncompressed (stored_png.h).
#include "platform/png_writer.h"
#include "platform/web/stored_png.h"

namespace platform {

Rgb8 widen6(int r6, int g6, int b6) {
  auto widen = [](int v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); };
  return {widen(r6), widen(g6), widen(b6)};
}

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* pixels, int width, int height,
                                           const std::array<Rgb8, 256>& palette,
                                           std::optional<int> transparentIndex) {
  return encodeIndexedPngStored(pixels, width, height, palette, transparentIndex);
}

}  // namespace platform
