// The text palette formats of today's tools, and telling palette files apart
// by their bytes.
//
// A GIMP palette starts with the line "GIMP Palette"; lines "Name: ..." and
// "Columns: ..." may follow, "#" starts a comment line, and every other
// non-blank line is a colour: red, green and blue as decimal numbers 0..255,
// then optionally a name. A JASC-PAL palette is the line "JASC-PAL", the
// version "0100", the number of colours, then one line "red green blue" per
// colour. A Lospec .hex palette is one colour a line as six hexadecimal
// digits RRGGBB; a paint.net .txt palette one a line as eight, AARRGGBB,
// after comment lines that start with ";". All are read with either line
// ending. Colours here are 8 bits a
// component; the program's own palette file holds 6 bits, and the callers
// convert between the two.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace convert {

enum class PaletteFormat {
  zorbit,  // the program's own .pal: a memory-image file of 256 x 3 words
  gimp,
  jasc,
  hex,       // Lospec's
  paintNet,  // paint.net's .txt
  png,       // the palette of an indexed PNG picture (read, never written)
  unknown,
};

// The format the bytes are in, from their first bytes alone: FD is the
// program's memory-image layout (a JASC file named .pal starts with the text
// "JASC-PAL" instead), "GIMP Palette" and "JASC-PAL" the text formats (after
// an optional UTF-8 byte-order mark); a text whose every line is six
// hexadecimal digits is a .hex palette, one whose lines are ";" comments
// or eight hexadecimal digits a paint.net palette.
PaletteFormat detectPaletteFormat(std::span<const std::uint8_t> bytes);
const char* formatName(PaletteFormat format);

struct TextPalette {
  std::string name;                     // GIMP's Name: line, if any
  std::vector<platform::Rgb8> colours;  // in file order, at most 256
  std::vector<std::string> names;       // a GIMP palette's colour names, "" for none
  std::string fault;                    // empty when the file was read whole
};

// A GIMP or JASC-PAL palette; a fault names the line that is wrong. More than
// 256 colours is a fault: the program's palette has 256 entries.
TextPalette parseGimpPalette(std::span<const std::uint8_t> bytes);
TextPalette parseJascPalette(std::span<const std::uint8_t> bytes);
TextPalette parseHexPalette(std::span<const std::uint8_t> bytes);
TextPalette parsePaintNetPalette(std::span<const std::uint8_t> bytes);

// The file text for the colours: GIMP with the name, 16 columns and each
// colour its name (from `names`, else "Index N"), lines ended by LF;
// JASC-PAL version 0100 with lines ended by CR LF; .hex as lower-case
// RRGGBB lines ended by LF; paint.net as its comment header and FFRRGGBB
// lines ended by CR LF: each as the programs that made it write it.
std::string gimpPaletteText(std::span<const platform::Rgb8> colours, const std::string& name,
                            std::span<const std::string> names = {});
std::string jascPaletteText(std::span<const platform::Rgb8> colours);
std::string hexPaletteText(std::span<const platform::Rgb8> colours);
std::string paintNetPaletteText(std::span<const platform::Rgb8> colours, const std::string& name);

}  // namespace convert
