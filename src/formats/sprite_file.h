// Sprite files: the frames of a sheet as image blocks, one slot per cell, in
// cell order, inside a memory-image file.
//
// A slot is blockWords = (width x height) div 2 + 3 words: the block's width
// x 8 and height, the pixels row by row, one or two spare bytes. The frame
// size comes from the first block; the grid follows from it. Reading checks
// what the program relies on and nothing more: at least one whole frame,
// width and height 3..64, a width word that is a whole number of bytes.
// Everything after that is taken as it stands, bounded by the buffers: data
// the length field promises but the file lacks read as 0, and every slot is
// a frame of the first block's size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace formats {

// The frames of a sprite file, ready to put on a grid.
struct SpriteImage {
  int frameWidth = 0, frameHeight = 0;
  int blockWords = 0;
  int slotCount = 0;
  // slotCount slots of blockWords words; every slot's header holds the
  // file's frame size.
  std::vector<std::uint16_t> words;
};

// The frames of a file's bytes, or nothing when the file is not a sprite
// file the program can show (see above).
std::optional<SpriteImage> parseSpriteFile(std::span<const std::uint8_t> file);

// The file bytes for the first count slots of store, blockWords words each.
std::vector<std::uint8_t> buildSpriteFile(std::span<const std::uint16_t> store, int blockWords,
                                          int count);

}  // namespace formats
