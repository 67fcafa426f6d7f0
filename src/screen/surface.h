// The 320 x 200 drawing surface, its operations, and the image block.
//
// The surface is 64,000 bytes of palette indices, row by row: pixel (x, y)
// is byte 320 y + x. A clip rectangle limits where pixels may change and
// where getPixel reads; coordinates stay absolute while it is set. Lines and
// outlines take a 16-bit dash pattern whose bit 15 governs the first pixel
// visited; set bits draw, clear bits leave the pixel.
//
// An image block is a picture in an array of 16-bit words: word 0 is the
// width x 8, word 1 the height, then the rows of width bytes, top row first,
// one palette index per byte, the first byte of each word its low byte.
// Frames, the clipboard, the undo block, the built-in pictures and the slots
// of sprite files all use it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/image_block.h"
#include "platform/platform.h"

namespace screen {

static_assert(std::endian::native == std::endian::little,
              "image blocks are addressed as bytes in their little-endian words");

inline constexpr int screenWidth = platform::screenWidth;
inline constexpr int screenHeight = platform::screenHeight;
inline constexpr std::uint16_t solid = 0xFFFF;

// How putBlock combines a block byte b with the screen byte s.
enum RasterOp : int {
  opOr = 0,       // s OR b
  opAnd = 1,      // s AND b
  opNotCopy = 2,  // NOT b
  opCopy = 3,     // b
  opXor = 4,      // s XOR b
};

struct Surface {
  std::array<std::uint8_t, platform::screenBytes> pixels{};
  int clipX1 = 0, clipY1 = 0, clipX2 = screenWidth - 1, clipY2 = screenHeight - 1;
};

using Words = std::span<std::uint16_t>;
using ConstWords = std::span<const std::uint16_t>;
using Block = std::vector<std::uint16_t>;

// The block layout (formats/image_block.h): its size in words and where its
// pixels begin.
using formats::blockPixels;
using formats::blockWordsFor;
// A zeroed block with its header written.
Block makeBlock(int width, int height);
int blockWidth(ConstWords words, std::size_t start = 0);
int blockHeight(ConstWords words, std::size_t start = 0);

// Sets every pixel to 0 (used while no clip rectangle is set).
void clearScreen(Surface& s);

// Ignored outside the clip rectangle.
void setPixel(Surface& s, int x, int y, int colour);
// The index 0..255, or -1 outside the clip rectangle.
int getPixel(const Surface& s, int x, int y);

// A line between two points, cut to the clip rectangle; the pattern starts
// at bit 15 at the visible left end.
void drawLine(Surface& s, int x1, int y1, int x2, int y2, int colour,
              std::uint16_t pattern = solid);
// The outline of a rectangle as four lines (bottom, top, right, left), one
// pattern running through all four.
void drawBox(Surface& s, int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = solid);
// Every pixel of the rectangle, cut to the clip rectangle.
void fillBox(Surface& s, int x1, int y1, int x2, int y2, int colour);

// Copies a rectangle of the surface (corners in any order) into a block at
// word start. Refused (false, nothing written) when the rectangle leaves the
// surface or the words have no room for it.
bool getBlock(const Surface& s, int x1, int y1, int x2, int y2, Words words, std::size_t start = 0);
// Draws the block at word start with its top-left pixel at (x, y). Refused
// (false, nothing drawn) unless the whole block lies inside the clip
// rectangle and inside the words given.
bool putBlock(Surface& s, int x, int y, ConstWords words, std::size_t start, RasterOp op);
inline bool putBlock(Surface& s, int x, int y, const Block& block, RasterOp op) {
  return putBlock(s, x, y, ConstWords(block), 0, op);
}

// Paints the 4-connected region around the seed that is bounded by pixels of
// the paint colour and by the clip rectangle. Nothing happens when the seed
// lies outside the clip rectangle or has the paint colour already.
void floodFill(Surface& s, int x, int y, int colour);
// A circle of horizontal radius r about (x, y), vertical offsets scaled by
// 213/256 for the display's tall pixels; points outside the clip are skipped.
void drawCircle(Surface& s, int x, int y, int r, int colour);

void setClip(Surface& s, int x1, int y1, int x2, int y2);
void clearClip(Surface& s);

}  // namespace screen
