// Cutting a PNG sheet into frames as its rows are decoded, for import.
//
// The cutter is the decoder's sink: from the header it checks that the
// picture is a whole number of frames (with the spacing and border given)
// and how its colours become palette indices, before any pixel is decoded;
// then each decoded row's pixels go to the frames they belong to. Only the
// cells a sprite file can take are kept; of the others it notes only whether
// they hold a pixel other than colour 0, so a picture of any size costs the
// frames kept and nothing more.
//
// Colours: an indexed picture keeps its indices, unless a palette is given
// (and keepIndices is not), when each of its palette's entries that differs
// from the palette's entry of the same index goes to its match there
// (ColourMatcher). Any other picture needs the palette: fully transparent
// pixels become 0, every other colour its match.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/colour_match.h"
#include "convert/console.h"
#include "convert/png_decode.h"
#include "convert/sheet_layout.h"
#include "convert/sheet_reader.h"

namespace convert {

struct CutRequest {
  int frameWidth = 0, frameHeight = 0;
  int spacing = 0, border = 0;
  std::optional<Palette> palette;
  bool keepIndices = false;
  std::optional<int> frames;  // how many to take; default up to the last in use
};

class SheetCutter : public PngSink {
 public:
  explicit SheetCutter(CutRequest request);

  std::string start(const PngInfo& info) override;
  // Before start: take this many frames when no count was asked for, as
  // for the frames of a GIF, which are all wanted even when empty.
  void takeAll(int frames) {
    if (!request_.frames) request_.frames = frames;
  }
  void row(const PngRow& row) override;

  // Whether the fault start gave lies in the options (exit status 2).
  bool refusedOptions() const { return refusedOptions_; }

  // After the decoding: the frames taken (frameWidth x frameHeight indices
  // each) or the fault that refuses them.
  // Without a count asked for, the frames run to the last cell that is not
  // empty: a cell is empty when it is one flat colour, 0 or the gutter's
  // (when the spacing and border are one flat colour), and a note says when
  // cells of the gutter's colour were left out.
  struct Result {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::string> notes;
    std::string fault;
  };
  Result finish() const;

  // The entries of an indexed picture's palette that differ from the
  // palette's: those whose colour the palette has elsewhere, those that are
  // transparent (colour 0), those that take the nearest colour.
  struct DifferingEntries {
    int moved = 0, cleared = 0, nearest = 0;
    int all() const { return moved + cleared + nearest; }
  };
  const DifferingEntries& differingEntries() const { return entries_; }
  // Whether its indices were kept as they are.
  bool indicesKept() const { return !matcher_ && !remapped_; }
  int frameCount() const { return cut_.columns * cut_.rows; }

 private:
  CutRequest request_;
  SheetPicture cut_;
  EditorGrid grid_;
  int kept_ = 0;      // cells whose pixels are kept
  int lastUsed_ = 0;  // the last cell with a pixel other than 0
  bool remapped_ = false, refusedOptions_ = false;
  DifferingEntries entries_;
  std::array<std::uint8_t, 256> map_{};                  // an indexed picture's indices
  std::optional<ColourMatcher> matcher_;                 // for other pictures' colours
  std::vector<std::int16_t> columnCell_, columnOffset_;  // by picture column; -1 between cells
  std::vector<std::uint8_t> keptPixels_;
  // The values seen in the gutter, and in the cells past those kept.
  std::bitset<256> gutterValues_, beyondValues_;
};

}  // namespace convert
