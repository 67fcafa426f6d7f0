// A PNG encoder that needs no compression library: the browser page's
// screenshots, where libpng is not at hand.
//
// It writes the same file as encodeIndexedPng (an 8-bit palette picture, the
// full 256-entry palette, tRNS up to a transparent index) except that the
// image data go into the zlib stream as stored deflate blocks, uncompressed:
// a 320 x 200 screenshot is about 65 kB instead of a few. Every decoder reads
// both alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/png_writer.h"

namespace platform {

// The complete PNG file, or an empty vector for the pictures that
// encodeIndexedPng refuses too (no pixels, a side outside 1..65535, a
// transparent index outside 0..255).
std::vector<std::uint8_t> encodeIndexedPngStored(
    const std::uint8_t* pixels, int width, int height, const std::array<Rgb8, 256>& palette,
    std::optional<int> transparentIndex = std::nullopt);

}  // namespace platform
