// Bytes of the program's file formats, built by hand for tests from their
// documented layouts, independent of the program's own writers: the one set
// every test (the editor's, the files', the converter's) builds its files
// with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// One frame: width x height palette indices, row by row.
struct Frame {
  int width = 0, height = 0;
  Bytes pixels;
};

// A 6-bit colour, as palette files hold it.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette6 = std::array<Rgb, 256>;

// FD, segment, offset 0, length (the data's size unless given), the data.
Bytes memoryImageBytes(const Bytes& data, std::optional<std::uint16_t> length = std::nullopt,
                       std::uint16_t segment = 0);

// The pixel of frame f at (x, y) that spriteFileBytes uses when no other is
// given: different for every frame and position.
std::uint8_t patternPixel(int frame, int x, int y);

// A sprite file: the frames slot after slot, each slot (width x height)
// div 2 + 3 words, spare bytes 0.
Bytes spriteFileBytes(const std::vector<Frame>& frames);
// A sprite file of frames of w x h pixels, pixel(frame, x, y) each.
Bytes spriteFileBytes(int w, int h, int frames,
                      const std::function<std::uint8_t(int, int, int)>& pixel = patternPixel);

// The little-endian word at byte i.
int wordAt(const Bytes& bytes, std::size_t i);

// A palette file: entry i is (r, g, b) of the given table, as many
// entries as it has.
Bytes paletteFileBytes(const std::vector<std::array<int, 3>>& entries);
// A palette file of all 256 entries.
Bytes paletteFileBytes(const Palette6& palette);

}  // namespace testing_support
