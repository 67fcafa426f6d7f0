// PCX import: a 256-colour PCX picture painted straight onto the sheet's cells.
//
// The picture is decoded as one run-length stream from byte 128 on, a run
// going on across line ends and every byte read past the end of the file
// being 0, and painted one picture pixel per screen pixel from the first
// cell's first pixel: picture pixel (line i, column j) lands at (j + 1, i + 1)
// unless that is on a grid line or right of the last cell column. Painting
// stops at the bottom grid line of the last cell row, so it always ends; when
// the picture has fewer lines the bytes after it (the palette marker and the
// palette) and then zeros are painted as picture data. The colours are either
// the picture's palette taken over from entry 16 on, the nearest colours of
// the current palette, or the raw indices. The decoding is kept apart from
// the screen, as pure functions over the file's bytes that never read outside
// them; `importPcx` adds the questions, the palette and the painting. The
// import reads the file in pieces: the header, the palette from the file's
// end, and the picture data only as far as the painting reaches, so a file
// of any length costs a window of streamWindowBytes and one line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"
#include "screen/palette.h"
#include "sheet/workbench.h"

namespace files {

inline constexpr std::size_t pcxHeaderBytes = 128;
inline constexpr std::size_t pcxPaletteBytes = 768;
// The piece of a file the streamed decoder holds at a time.
inline constexpr std::size_t streamWindowBytes = std::size_t{1} << 20;

using Bytes = std::span<const std::uint8_t>;
using ColourTable = std::array<screen::PaletteEntry, 256>;
using ColourMap = std::array<std::uint8_t, 256>;

enum class PcxVerdict {
  valid,
  notValid,    // not a PCX we can decode: the import ends with a message
  manyPlanes,  // more than one colour plane: decoded as 8-bit pixels only if the user agrees
};

// Checks the header fields that matter: a file too short for the header and
// the palette, a manufacturer byte above 10, an encoding other than 1 or a
// line length of 0 is not valid; a valid file may still have many planes.
PcxVerdict checkPcx(Bytes file);
// The same check on the header's first bytes and the file's length.
PcxVerdict checkPcxHeader(Bytes header, std::uint64_t fileSize);
// The line length of the header (bytes 66..67); 0 for a file too short.
int pcxBytesPerLine(Bytes file);

// An 8-bit colour component as the display's 6 bits: c / 4 rounded to the
// nearest whole number, halves to even, at most 63.
int sixBitComponent(int c);
// The palette held in the last 768 bytes, converted to 6 bits. A file
// shorter than that gives black for the entries it lacks.
ColourTable pcxPalette(Bytes file);
// The same from an open file, which reads only its last 768 bytes.
ColourTable pcxPalette(const platform::InputFile& file);
// The entry of `current` nearest to a 6-bit colour: the least sum of squared
// differences of the components, the lower entry on a tie.
int nearestColour(const screen::PaletteEntry& colour, const ColourTable& current);
// For every picture colour the entry of `current` nearest to it (nearestColour).
ColourMap nearestColourMap(const ColourTable& picture, const ColourTable& current);

// The run-length stream of the picture data, from byte 128 on, of the bytes
// of a whole file or of an open file read window by window.
class RunLengthStream {
 public:
  explicit RunLengthStream(Bytes file) : data_(file), pos_(pcxHeaderBytes) {}
  explicit RunLengthStream(const platform::InputFile& file)
      : pos_(0), file_(&file), nextOffset_(pcxHeaderBytes) {}
  // Decodes the next `length` pixels of the stream and writes the first
  // keep.size() of them (at most `length`) into keep; a run that goes on past
  // the end of the line goes on into the next one.
  void decodeLine(std::size_t length, std::span<std::uint8_t> keep);

 private:
  static constexpr std::size_t runRoom = 64;  // more than the longest run

  // Keeps the window's unread bytes and reads the file's next ones after
  // them; false when the file has no more.
  bool refill();

  Bytes data_;  // the bytes at hand: the whole file, or the window
  std::size_t pos_;
  const platform::InputFile* file_ = nullptr;
  std::uint64_t nextOffset_ = 0;  // where in the file the window ends
  std::vector<std::uint8_t> window_;
  std::size_t runLeft_ = 0;  // pixels of the last run still to come
  std::uint8_t runValue_ = 0;
  std::vector<std::uint8_t> line_;
};

// The first `lines` lines of the picture, bytesPerLine pixels each, as the
// stream gives them.
std::vector<std::uint8_t> decodePcx(Bytes file, std::size_t bytesPerLine, std::size_t lines);

// The main menu's load... / PCX: imports entry `entry` (1-based) of the
// chooser's fileList with the user's choice of colours. Called with the
// pointer hidden; shows it around its questions and returns with it hidden.
// A file that is not valid shows "  Not a valid PCX." and leaves the sheet
// as it was. Afterwards currentFileName is the PCX file's name, or the name
// typed for a saved palette.
void importPcx(sheet::Workbench& bench, int entry);

}  // namespace files
