// Palette files: the 256 colours of `palette` in a memory-image file.
//
// The data are the 1536 bytes of the palette's byte image (entry i at byte
// 6 i: red, green, blue as 16-bit little-endian words), 1543 bytes in all
// with the header. Reading never puts more than 1536 bytes into the palette,
// and the bytes a file does not supply (a short file, or a length field
// under 1536) read as 0. Components above 63 are kept in `palette`; the
// display takes their low 6 bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_messages.h"
#include "sheet/workbench.h"

namespace files {

inline constexpr std::size_t paletteFileBytes = 1543;

// The file bytes for a palette.
std::vector<std::uint8_t> buildPaletteFile(const std::array<screen::PaletteEntry, 256>& palette);
// The palette a file's bytes hold (see above).
std::array<screen::PaletteEntry, 256> parsePaletteFile(std::span<const std::uint8_t> file);
// Whether the bytes are a palette file exactly as the program writes one:
// 1543 bytes, the signature, a length field of 1536.
bool wellFormedPaletteFile(std::span<const std::uint8_t> file);
// Whether the bytes hold a whole palette: a length field of at least 1536
// and the 1536 data bytes (the first byte is not looked at). Any other file
// would leave colours black, so it is taken as no palette at all.
bool wholePaletteFile(std::span<const std::uint8_t> file);

// Makes the file named by paletteFileName the current palette: fills
// `palette` from it and sends all 256 entries to the display. When there is
// no such file (or the name is not a plain file name, or the file is not a
// whole palette, which the box adds), a box says so and the chooser offers
// the "*.pal" files; the chosen one becomes paletteFileName for this run
// (the configuration file is not rewritten). When none is chosen, or the
// chosen one is not a whole palette either, the current palette and
// paletteFileName stay. Called with the pointer hidden, and leaves it so.
void loadPalette(sheet::Workbench& bench);

// Writes `palette` as the palette file name (with its extension). A failed
// write is reported (reportWriteFailure) and gives false; the old file stays.
bool savePalette(sheet::Workbench& bench, const std::string& name);

}  // namespace files
