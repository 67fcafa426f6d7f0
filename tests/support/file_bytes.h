// Bytes of the program's file formats, built by hand for tests, independent
// of the program's own writers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// FD, segment, offset 0, length (the data's size unless given), the data.
Bytes memoryImageBytes(const Bytes& data, std::optional<std::uint16_t> length = std::nullopt,
                       std::uint16_t segment = 0);

// The pixel of frame f at (x, y) that spriteFileBytes uses when no other is
// given: different for every frame and position.
std::uint8_t patternPixel(int frame, int x, int y);

// A sprite file of frames of w x h pixels, slot after slot, spare bytes 0.
Bytes spriteFileBytes(int w, int h, int frames,
                      const std::function<std::uint8_t(int, int, int)>& pixel = patternPixel);

// The little-endian word at byte i.
int wordAt(const Bytes& bytes, std::size_t i);

// A palette file: entry i is (r, g, b) of the given table.
Bytes paletteFileBytes(const std::vector<std::array<int, 3>>& entries);

}  // namespace testing_support
