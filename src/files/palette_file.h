// Palette files on the sheet: loading the configured palette onto the
// display (offering another when it cannot be loaded) and saving the current
// one. The file's layout is in formats/palette_file.h.
#pragma once

#include <string>

#include "files/file_messages.h"
#include "formats/palette_file.h"
#include "sheet/workbench.h"

namespace files {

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
