// The PNG writer's indexed encoder in the browser build, where there is no
// libpng: the same files with the image data stored uncompressed
// (stored_png.h). widen6 is defined in png_picture.cpp, which both builds
// have.
#include "platform/png_writer.h"
#include "platform/web/stored_png.h"

namespace platform {

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* pixels, int width, int height,
                                           const std::array<Rgb8, 256>& palette,
                                           std::optional<int> transparentIndex) {
  return encodeIndexedPngStored(pixels, width, height, palette, transparentIndex);
}

}  // namespace platform
