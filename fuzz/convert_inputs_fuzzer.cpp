// Fuzzes what zorbit-convert reads from outside: PNG pictures, animated GIFs
// (read for info, and composed frame by frame for import), text palettes
// (GIMP, JASC-PAL, Lospec .hex, paint.net), sprite sheets and our palette
// files. These readers are
// pure functions of the bytes, so no machine is needed; the sanitizers catch
// any read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/gif_decode.h"
#include "convert/png_decode.h"
#include "convert/sheet_reader.h"
#include "convert/text_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  if (convert::looksLikePng(bytes)) convert::checkPng(bytes);
  if (convert::looksLikeGif(bytes)) {
    convert::decodeGif(bytes, false, 1000);
    convert::decodeGif(bytes, true, 64);
  }
  switch (convert::detectPaletteFormat(bytes)) {
    case convert::PaletteFormat::gimp:
      convert::parseGimpPalette(bytes);
      break;
    case convert::PaletteFormat::jasc:
      convert::parseJascPalette(bytes);
      break;
    case convert::PaletteFormat::hex:
      convert::parseHexPalette(bytes);
      break;
    case convert::PaletteFormat::paintNet:
      convert::parsePaintNetPalette(bytes);
      break;
    default:
      break;
  }
  convert::readSpriteSheet(bytes);
  convert::readPalette(bytes);
  return 0;
}
