// The PNG encoder's rules on what it writes (png_writer.cpp): which
// pictures it takes and the transparency entries of a palette. widen6 and
// encodeScreenPng (png_writer.h) are defined beside these.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Whether a width x height picture can be encoded: pixels is not null, each
// side is in 1..65535, and a transparent index, if any, is in 0..255.
bool pngPictureFits(const void* pixels, int width, int height,
                    std::optional<int> transparentIndex = std::nullopt);

// The tRNS entries for a transparent index: opaque up to it and the index
// itself fully transparent; entries after it need none (they are opaque
// anyway). Empty without an index. The index must be in 0..255.
std::vector<std::uint8_t> pngAlphas(std::optional<int> transparentIndex);

}  // namespace platform
