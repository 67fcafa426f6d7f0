/*
 * Converts a palette to and from the data of a memory-image file, and tells whether a file is
 * exactly as written or merely holds a whole palette.
 */
#include "formats/palette_file.h"

#include "formats/memory_image.h"

namespace formats {

std::vector<std::uint8_t> buildPaletteFile(const Palette& palette) {
  std::vector<std::uint8_t> data;
  data.reserve(paletteBytes);
  for (const PaletteEntry& e : palette) {
    for (std::int16_t v : {e.red, e.green, e.blue}) {
      data.push_back(static_cast<std::uint8_t>(v & 0xFF));
      data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
  }
  return buildMemoryImage(data);
}

Palette parsePaletteFile(std::span<const std::uint8_t> file) {
  MemoryImage m = parseMemoryImage(file);
  // Cuts or pads the data to 1536 bytes, so word can index unchecked: the last entry ends at byte
  // 6 * 255 + 5 = 1535.
  m.data.resize(paletteBytes, 0);
  Palette palette{};
  auto word = [&](std::size_t at) {
    return static_cast<std::int16_t>(m.data[at] | m.data[at + 1] << 8);
  };
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {word(6 * i), word(6 * i + 2), word(6 * i + 4)};
  }
  return palette;
}

bool wellFormedPaletteFile(std::span<const std::uint8_t> file) {
  if (file.size() != paletteFileBytes) return false;
  const MemoryImage m = parseMemoryImage(file);
  return m.signature == memoryImageSignature && m.length == paletteBytes;
}

bool wholePaletteFile(std::span<const std::uint8_t> file) {
  if (file.size() < paletteFileBytes) return false;
  // The length field alone proves nothing, as parsing fills promised but absent bytes with 0; the
  // size test above ensures they are there.
  return parseMemoryImage(file).length >= paletteBytes;
}

}  // namespace formats
