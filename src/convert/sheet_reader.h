// The program's sprite and palette files as the converter reads them: what
// they hold, and what is wrong with them.
//
// The editor takes a damaged file as it stands and shows what it can; the
// converter instead names the fault and converts nothing when a file cannot
// be taken for what it claims to be. The layouts themselves are read by the
// files/ code (the memory-image layout, sprite slots, palette bytes); this
// module adds the checks. Faults stop a conversion; notes (bytes after the
// data, slack bytes that make no whole frame, components above 63) are
// reported and the conversion goes on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/text_palette.h"
#include "formats/palette_file.h"
#include "formats/sprite_file.h"

namespace convert {

struct SpriteSheet {
  formats::SpriteImage image;  // the slots as the editor reads them
  int frames = 0;              // whole frames the data hold
  int slackBytes = 0;          // data bytes after the last whole frame's slot
  int lengthField = 0;         // the data length the header states
  int cells = 0;               // cells of the editor's sheet for the frame size
  std::vector<std::string> notes;
  std::string fault;  // empty when the sheet can be converted
};

// Checks, in this order: a memory-image header with the FD signature and a
// length field other than 0, data as long as the length field says, a first
// block of 3..64 x 3..64 pixels, every whole frame's block header equal to
// the first, no more frames than the editor's sheet of that size has cells.
SpriteSheet readSpriteSheet(std::span<const std::uint8_t> file);

using Palette = std::array<formats::PaletteEntry, 256>;

struct PaletteRead {
  PaletteFormat format = PaletteFormat::unknown;
  Palette palette{};                     // 6-bit components
  int colours = 0;                       // how many the file gave (the others are black)
  std::string name;                      // the GIMP or paint.net palette's name, if any
  std::vector<std::string> colourNames;  // a GIMP palette's, "" where none
  // A text palette's or a PNG's colours as the file gives them, 8 bits a
  // component, so that they are written to text without passing through
  // 6 bits.
  std::vector<platform::Rgb8> textColours;
  std::vector<std::string> notes;
  std::string fault;
};

// A palette file in any of the formats detectPaletteFormat knows, or the
// palette of an indexed PNG. The program's own must be exactly 1543 bytes
// with the FD signature and a length field of 1536 (bytes after them are a
// note); the 8-bit colours of text palettes and PNGs become the nearest
// 6-bit values, c x 63 / 255 rounded, the inverse of widenPalette. Entries
// past the colours a file gives are black.
PaletteRead readPalette(std::span<const std::uint8_t> file);

struct PngInfo;
// An indexed PNG's palette as decodePng gives it, as readPalette reads it.
PaletteRead pngPalette(const PngInfo& png);

// The palette widened to the 8 bits a PNG, GIF or text palette holds,
// (v x 255 + 31) div 63 from the low 6 bits, as the display shows them.
std::array<platform::Rgb8, 256> widenPalette(const Palette& palette);

}  // namespace convert
