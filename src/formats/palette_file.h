// Palette files: 256 colours of 6-bit red, green and blue in a memory-image
// file.
//
// The data are the 1536 bytes of the palette's byte image (entry i at byte
// 6 i: red, green, blue as 16-bit little-endian words), 1543 bytes in all
// with the header. Reading never puts more than 1536 bytes into the palette,
// and the bytes a file does not supply (a short file, or a length field
// under 1536) read as 0. Components above 63 are kept as they stand; the
// display takes their low 6 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

struct PaletteEntry {
  std::int16_t red = 0, green = 0, blue = 0;
};
using Palette = std::array<PaletteEntry, 256>;

// The palette's byte image: 256 entries of three 16-bit words.
inline constexpr int paletteBytes = 256 * 6;
inline constexpr std::size_t paletteFileBytes = 1543;
// The palette file that start-up makes and the configuration names first.
inline constexpr const char* defaultPaletteFile = "DEFAULT.PAL";

// The file bytes for a palette.
std::vector<std::uint8_t> buildPaletteFile(const Palette& palette);
// The palette a file's bytes hold (see above).
Palette parsePaletteFile(std::span<const std::uint8_t> file);
// Whether the bytes are a palette file exactly as the program writes one:
// 1543 bytes, the signature, a length field of 1536.
bool wellFormedPaletteFile(std::span<const std::uint8_t> file);
// Whether the bytes hold a whole palette: a length field of at least 1536
// and the 1536 data bytes (the first byte is not looked at). Any other file
// would leave colours black, so it is taken as no palette at all.
bool wholePaletteFile(std::span<const std::uint8_t> file);

}  // namespace formats
