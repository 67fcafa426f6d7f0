// The five commands of zorbit-convert, on options already parsed.
//
// Every command reads its inputs whole, checks them, converts in memory and
// writes its output last, through writeOutput, so that a run that fails
// anywhere writes nothing (import's --palette-out is written after the
// sprite file). Each fault is one line on the error stream, "zorbit-convert:
// FILE: what is wrong" or "zorbit-convert: FILE is ...", and sets the exit
// status: 1 for a file that cannot be read, used or written, 2 for
// arguments that cannot be carried out (an output that is an input, a run
// outside the sheet). Notes about an
// input that is converted all the same go to the error stream as
// "zorbit-convert: FILE: note: ...".
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "convert/text_palette.h"

namespace convert {

inline constexpr int exitDone = 0, exitBadInput = 1, exitBadArguments = 2;

struct Console {
  std::ostream& out;
  std::ostream& err;
};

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

// What the file is, on the output stream; a fault also on the error stream.
int describeFile(const std::string& path, Console& c);

}  // namespace convert
