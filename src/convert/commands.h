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
#include <vector>

#include "convert/console.h"
#include "convert/frame_selection.h"
#include "convert/sheet_data.h"
#include "convert/text_palette.h"

namespace convert {

// A name for a run of frames, "--tag walk:0-3[:MS][:DIRECTION]".
struct TagOption {
  std::string name;
  FrameRange range;
  std::optional<int> milliseconds;        // each of its frames' duration
  std::optional<TagDirection> direction;  // default: reverse when A > B
};

struct ExportOptions {
  std::string sheet, palette, output;
  FrameSelection frames;       // no ranges: every frame
  std::optional<int> columns;  // default: the editor's grid, or the most square for fewer frames
  int spacing = 0, scale = 1, border = 0;
  bool transparent = false;
  std::optional<std::string> data;  // the JSON of the frame rectangles
  bool dataArray = false;           // its array form
  std::vector<TagOption> tags;
  // The frames' durations in the JSON: one for all, or one per exported
  // frame; a tag's own duration goes over them.
  std::vector<int> delayMilliseconds = {300};
  std::optional<std::string> nameFormat;  // frame_names.h; default "TITLE N"
  // meta.image; default the picture's path from the JSON's directory.
  std::optional<std::string> imageName;
};
// An indexed PNG of the chosen frames of the sheet, and its JSON.
int exportSheet(const ExportOptions& o, Console& c);

struct GifOptions {
  std::string sheet, palette, output;
  FrameSelection frames;  // no ranges: every frame
  int skip = 0;           // frames left out after each one shown
  // Hundredths of a second: one for all, or one per frame shown.
  std::vector<int> delayHundredths = {30};
  int scale = 1;
  bool transparent = false;
};
// An animated GIF of the chosen frames, looping.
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
  int spacing = 0, border = 0;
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
