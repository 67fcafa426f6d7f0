// PCX decoding: the run-length stream of a 256-colour picture's data, the
// palette at its end, and the nearest colours of another palette.
//
// The picture is decoded as one run-length stream from byte 128 on, a run
// going on across line ends and every byte read past the end of the file
// being 0. These are pure functions over a file's bytes that never read
// outside them; a file read in pieces (a ByteSource) costs a window of
// streamWindowBytes and one line whatever its length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/palette_file.h"
#include "formats/pcx_header.h"

namespace formats {

// The piece of a file the streamed decoder holds at a time.
inline constexpr std::size_t streamWindowBytes = std::size_t{1} << 20;

using Bytes = std::span<const std::uint8_t>;
using ColourMap = std::array<std::uint8_t, 256>;

// A file read piece by piece: its length, and reads at an offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The length when it was opened.
  virtual std::uint64_t size() const = 0;
  // Reads up to into.size() bytes from offset; the count read, less at the
  // end of the file or on a read error.
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const = 0;
};

// An 8-bit colour component as the display's 6 bits: c / 4 rounded to the
// nearest whole number, halves to even, at most 63.
int sixBitComponent(int c);
// The palette held in the last 768 bytes, converted to 6 bits. A file
// shorter than that gives black for the entries it lacks.
Palette pcxPalette(Bytes file);
// The same from a file read in pieces, which reads only its last 768 bytes.
Palette pcxPalette(const ByteSource& file);
// The entry of `current` nearest to a 6-bit colour: the least sum of squared
// differences of the components, the lower entry on a tie.
int nearestColour(const PaletteEntry& colour, const Palette& current);
// For every picture colour the entry of `current` nearest to it (nearestColour).
ColourMap nearestColourMap(const Palette& picture, const Palette& current);

// The run-length stream of the picture data, from byte 128 on, of the bytes
// of a whole file or of a file read window by window.
class RunLengthStream {
 public:
  explicit RunLengthStream(Bytes file) : data_(file), pos_(pcxHeaderBytes) {}
  explicit RunLengthStream(const ByteSource& file)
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
  const ByteSource* file_ = nullptr;
  std::uint64_t nextOffset_ = 0;  // where in the file the window ends
  std::vector<std::uint8_t> window_;
  std::size_t runLeft_ = 0;  // pixels of the last run still to come
  std::uint8_t runValue_ = 0;
  std::vector<std::uint8_t> line_;
};

// The first `lines` lines of the picture, bytesPerLine pixels each, as the
// stream gives them.
std::vector<std::uint8_t> decodePcx(Bytes file, std::size_t bytesPerLine, std::size_t lines);

}  // namespace formats
