// PNG decoding for the import: an indexed picture keeps its palette indices,
// any other becomes 8-bit red, green, blue and alpha.
//
// Decoding goes through libpng from the file's bytes in memory. A damaged
// file (bad signature, a broken chunk, data that end early) gives a fault
// with libpng's own words; a picture larger than the converter's limits is
// refused before its pixels are read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace convert {

struct DecodedPng {
  int width = 0, height = 0;
  int bitDepth = 0, colourType = 0;  // as the header gives them
  bool interlaced = false;
  bool indexed = false;       // palette picture: pixels are its indices
  bool transparency = false;  // has a tRNS chunk or an alpha channel
  // An indexed picture's own palette as its PLTE chunk gives it, and the
  // alpha of each entry (255 for those tRNS leaves out).
  std::vector<platform::Rgb8> palette;
  std::vector<std::uint8_t> paletteAlpha;
  // indexed: one palette index per pixel; otherwise four bytes per pixel,
  // red, green, blue, alpha. Rows follow one another, top row first.
  std::vector<std::uint8_t> pixels;
  std::string fault;  // empty when the picture was decoded whole
};

bool looksLikePng(std::span<const std::uint8_t> bytes);
// The whole picture; with pixels false only the header and the palette.
DecodedPng decodePng(std::span<const std::uint8_t> bytes, bool pixels = true);
// "indexed", "greyscale", "RGB", "greyscale + alpha" or "RGBA" for a header
// colour type.
const char* pngColourTypeName(int colourType);

}  // namespace convert
