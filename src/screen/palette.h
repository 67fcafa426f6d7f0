// The colour table: 256 colours of 6-bit red, green and blue.
//
// `palette` is the program's copy of the display's colour table; every change
// to an entry is also sent to the display, so the two always agree. Its byte
// image (formats/palette_file.h) is what a palette file holds. The built-in default palette is the
// one from which the first palette file is made.
#pragma once

#include <array>
#include <cstdint>

#include "formats/palette_file.h"

namespace screen {

struct Screen;

using formats::paletteBytes;
using formats::PaletteEntry;

struct PaletteState {
  std::array<PaletteEntry, 256> palette{};
};

// The built-in default palette, (red, green, blue) for entries 0 to 255.
extern const std::array<std::array<std::uint8_t, 3>, 256> defaultPalette;

// Sets one entry of the display's table; only the low 6 bits of each
// component count. `palette` is not touched.
void setPaletteEntry(Screen& s, int index, int red, int green, int blue);
// Sends all 256 entries of `palette` to the display, entry 0 first.
void sendPalette(Screen& s);
// Fills `palette` from the built-in default (the display is not touched).
void fillDefaultPalette(Screen& s);

}  // namespace screen
