// The four converting commands of zorbit-convert, on options already parsed.
//
// Every command reads its inputs whole, checks them, converts in memory and
// writes its output last, through writeOutput, so that a run that fails
// anywhere writes nothing (import's --palette-out is written after the
// sprite file). Faults and notes go to the error stream as console.h says;
// an output that is an input, or a run outside the sheet, is an argument
// that cannot be carried out.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "convert/console.h"
#include "convert/text_palette.h"

namespace convert {

struct ExportOptions {
  std::string sheet, palette, output;
  std::optional<int> columns;  // default: the editor's grid columns
  int spacing = 0, scale = 1;
  bool transparent = false;
};
// An indexed PNG of every frame of the sheet.
int exportSheet(const ExportOptions& o, Console& c);

struct GifOptions {
  std::string sheet, palette, output;
  int from = 0, to = 0, skip = 0;
  int delayHundredths = 30;
  int scale = 1;
};
// An animated GIF of one cycle of the run, looping.
int makeGif(const GifOptions& o, Console& c);

struct ImportOptions {
  std::string picture, output;
  // The colours to match the picture's against: needed for pictures that are
  // not indexed; an indexed picture's palette entries are matched to it
  // unless keepIndices.
  std::optional<std::string> palette;
  bool keepIndices = false;
  // Where to write the colours the imported frames' indices refer to.
  std::optional<std::string> paletteOut;
  int frameWidth = 0, frameHeight = 0;
  int spacing = 0;
  std::optional<int> frames;  // default: up to the last cell that is not all colour 0
};
// A sprite file of the frames cut from a PNG sheet.
int importSheet(const ImportOptions& o, Console& c);

struct PaletteOptions {
  std::string input, output;
  std::optional<PaletteFormat> to;  // default: from the output's extension
};
// A palette in another format.
int convertPalette(const PaletteOptions& o, Console& c);

}  // namespace convert
