// The colour table: 256 colours of 6-bit red, green and blue.
//
// `palette` is the program's copy of the display's colour table; every change
// to an entry is also sent to the display, so the two always agree. Its byte
// image (entry i at byte 6 i: red, green, blue as 16-bit little-endian words)
// is what a palette file holds. The built-in default palette is the one from
// which the first palette file is made.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

struct Screen;

struct PaletteEntry {
  std::int16_t red = 0, green = 0, blue = 0;
};

inline constexpr int paletteBytes = 256 * 6;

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
