// Fuzzes what zorbit-convert reads from outside: PNG pictures, text palettes
// (GIMP, JASC-PAL), sprite sheets and our palette files. These readers are
// pure functions of the bytes, so no machine is needed; the sanitizers catch
// any read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/png_decode.h"
#include "convert/sheet_reader.h"
#include "convert/text_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  if (convert::looksLikePng(bytes)) convert::checkPng(bytes);
  switch (convert::detectPaletteFormat(bytes)) {
    case convert::PaletteFormat::gimp:
      convert::parseGimpPalette(bytes);
      break;
    case convert::PaletteFormat::jasc:
      convert::parseJascPalette(bytes);
      break;
    default:
      break;
  }
  convert::readSpriteSheet(bytes);
  convert::readPalette(bytes);
  return 0;
}
