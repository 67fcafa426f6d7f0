// What the two PNG encoders share, none of it needing libpng: libpng's
// (png_writer.cpp) and the browser build's stored one (web/stored_png.cpp),
// which must refuse the same pictures and write the same palette entries.
// widen6 and encodeScreenPng (png_writer.h) are defined beside these, so
// that the browser build, which leaves png_writer.cpp out, has them too.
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
