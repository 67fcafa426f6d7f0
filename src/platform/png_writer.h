// PNG encoding of a picture of palette indices: screenshots of the 320 x 200
// surface; and of a picture of colours, for a picture as a window shows it.
//
// The picture is written as an 8-bit palette PNG whose pixel values are the
// index bytes exactly as given and whose palette is the full 256-entry colour
// table, so that a decoder reads back both the indices and the colours. The
// encoder builds the file in memory; callers save it with Files::write. The
// colour table of the display holds 6-bit components, which widen6 turns into
// the 8-bit ones a PNG palette stores.
//
// The encoder needs no library (its compression is deflate.h), so the
// window, the replay tool, the converter and the browser page all write the
// same bytes for the same picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct Rgb8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// A 6-bit colour widened to 8 bits per component as (v * 255 + 31) / 63, so
// that 0 stays 0 and 63 becomes 255. Only the low 6 bits of each argument
// count.
Rgb8 widen6(int r6, int g6, int b6);

// The complete PNG file of a width x height picture whose rows lie one after
// the other in pixels (width bytes each, top row first). With a transparent
// index, that palette entry is marked fully transparent (tRNS) and all others
// opaque. Returns an empty vector when the size is not positive, larger than
// 65535 in either direction, pixels is null, the transparent index is outside
// 0..255.
std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* pixels, int width, int height,
                                           const std::array<Rgb8, 256>& palette,
                                           std::optional<int> transparentIndex = std::nullopt);

// A colour table of the display: 256 entries of 6-bit red, green and blue.
using ColourTable6 = std::array<std::array<std::uint8_t, 3>, 256>;

// The 320 x 200 screen of indices as an indexed PNG in those colours, as an
// F12 screenshot or a scripted shot holds it; empty as encodeIndexedPng.
std::vector<std::uint8_t> encodeScreenPng(const std::uint8_t* screen, const ColourTable6& colours);

// The complete PNG file of a width x height picture of 0xAARRGGBB pixels,
// rows one after the other, as 8-bit red, green and blue (alpha is left out).
// Empty on the same faults as encodeIndexedPng.
std::vector<std::uint8_t> encodeRgbPng(const std::uint32_t* pixels, int width, int height);

}  // namespace platform
