// The 8 x 8 character font of the screen: one glyph per code 0..127.
//
// Each glyph is eight row bytes from the top; bit 7 is the leftmost pixel.
// The text routine draws a glyph one pixel right of its character cell, so
// a glyph whose rightmost column (bit 0) is clear leaves a one-pixel gap
// between characters.
#pragma once
#include <cstdint>
namespace screen {
inline constexpr int fontGlyphs = 128;
extern const std::uint8_t font8x8[fontGlyphs][8];
}  // namespace screen
