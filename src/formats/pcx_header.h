// The 128-byte header of a PCX picture, read field by field, and the check
// of the fields that decide whether the picture can be decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace formats {

inline constexpr std::size_t pcxHeaderBytes = 128;
// The 256-colour palette at a file's end: 256 x red, green, blue.
inline constexpr std::size_t pcxPaletteBytes = 768;
inline constexpr std::uint8_t pcxManufacturer = 10;  // the first byte of a PCX
inline constexpr std::uint8_t pcxRunLengthEncoding = 1;
// The byte before the 256-colour palette at a file's end.
inline constexpr std::uint8_t pcxPaletteMarker = 0x0C;

struct PcxHeader {
  std::uint8_t manufacturer = 0;  // 10 for every PCX
  std::uint8_t version = 0;
  std::uint8_t encoding = 0;  // 1: run-length
  std::uint8_t bitsPerPixel = 0;
  std::uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // the picture's corners, inclusive
  std::uint16_t horizontalDpi = 0, verticalDpi = 0;
  // 48 bytes of a 16-colour palette follow, then a reserved byte.
  std::uint8_t planes = 0;
  std::uint16_t bytesPerLine = 0;  // of one plane of a line, even
  std::uint16_t paletteInfo = 0;   // 1 colour, 2 greyscale
  std::uint16_t screenWidth = 0, screenHeight = 0;

  int width() const { return xMax - xMin + 1; }
  int height() const { return yMax - yMin + 1; }
};

// The header at the start of file; nothing for a file shorter than 128
// bytes. The fields are read as they lie, little-endian, without judging
// them.
std::optional<PcxHeader> readPcxHeader(std::span<const std::uint8_t> file);

enum class PcxVerdict {
  valid,
  notValid,    // not a PCX we can decode: the import ends with a message
  manyPlanes,  // more than one colour plane: decoded as 8-bit pixels only if the user agrees
};

// Checks the header fields that matter: a file too short for the header and
// the palette, a manufacturer byte above 10, an encoding other than 1 or a
// line length of 0 is not valid; a valid file may still have many planes.
PcxVerdict checkPcx(const PcxHeader& header, std::uint64_t fileSize);
// The same check on a whole file's bytes.
PcxVerdict checkPcx(std::span<const std::uint8_t> file);
// The header's line length; 0 for a file too short for a header.
int pcxBytesPerLine(std::span<const std::uint8_t> file);

}  // namespace formats
