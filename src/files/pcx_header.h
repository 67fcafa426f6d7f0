// The 128-byte header of a PCX picture, read field by field.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace files {

inline constexpr std::uint8_t pcxManufacturer = 10;  // the first byte of a PCX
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

}  // namespace files
