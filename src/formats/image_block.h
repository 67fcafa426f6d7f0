// Image blocks: the layout of one frame in memory, in the sheet's buffers and
// in sprite files.
//
// A block of width x height pixels is blockWordsFor(width, height) 16-bit
// words: the width x 8, the height, then the pixels row by row, one byte
// each, and one or two spare bytes. The program's frames are minimumSide to
// maximumSide pixels a side; a block itself can be of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

// The sides a frame can have.
inline constexpr int minimumSide = 3, maximumSide = 64;
constexpr bool validSide(int side) { return side >= minimumSide && side <= maximumSide; }

// The bytes before a block's pixels: its width word and its height word.
inline constexpr std::size_t blockHeaderBytes = 4;

// Words reserved for a block of width x height pixels; leaves one or two
// spare bytes after the pixels.
constexpr std::size_t blockWordsFor(int width, int height) {
  return static_cast<std::size_t>(width * height / 2 + 3);
}

// The pixel bytes of the block that begins at word start.
inline std::uint8_t* blockPixels(std::span<std::uint16_t> words, std::size_t start = 0) {
  return reinterpret_cast<std::uint8_t*>(words.data() + start) + blockHeaderBytes;
}
inline const std::uint8_t* blockPixels(std::span<const std::uint16_t> words,
                                       std::size_t start = 0) {
  return reinterpret_cast<const std::uint8_t*>(words.data() + start) + blockHeaderBytes;
}

}  // namespace formats
