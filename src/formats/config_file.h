// The configuration file ZORBIT.INI: one line holding the settings kept
// between runs.
//
//   "zorbit 2.0","DEFAULT.PAL",20,20,14<CR><LF>
//
// The signature, paletteFileName, defaultWidth, defaultHeight, cursorColour.
// A file whose first field is not the signature exactly (case included) is
// not recognised. In a recognised file each field that is missing or out of
// range gives its own setting the default: a width or height outside 3..64,
// a cursor colour outside 1..255 (the range Set Cursor Color accepts), a
// palette name that the line could not hold again (empty, over 255
// characters, a control character or a double quote). A palette name that
// is not a plain file name (a path) is kept; loading refuses to open it.
// Fields may also stand on lines of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/palette_file.h"

namespace formats {

inline constexpr const char* configFileName = "ZORBIT.INI";
inline constexpr const char* configSignature = "zorbit 2.0";
// The lowest and highest cursor colour a setting may hold.
inline constexpr int lowestCursorColour = 1, highestCursorColour = 255;

// The four settings kept between runs, with their defaults.
struct Settings {
  std::string paletteFileName = defaultPaletteFile;
  int defaultWidth = 20;
  int defaultHeight = 20;
  int cursorColour = 14;
};

// The fields, by the reading rules: separated by commas or line ends, blanks
// before a field skipped, a field opened by a double quote running to the
// next one (quotes dropped).
std::vector<std::string> configFields(std::string_view text);

// The settings a recognised file's fields give (defaults where a field is
// missing or out of range), or nothing when the file is not recognised.
std::optional<Settings> parseConfig(std::string_view text);

// The line for the settings.
std::string configLine(const Settings& settings);

// Whether a name can be a palette file of the current directory.
bool plainFileName(std::string_view name);
// Whether a configured palette name is kept as the setting (see above).
bool configurablePaletteName(std::string_view name);

}  // namespace formats
