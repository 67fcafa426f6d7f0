// The configuration file on the sheet: reading the settings at start-up
// (making the file, and the default palette, when there is none) and writing
// them back. The line's layout and its reading rules are in
// formats/config_file.h; a file longer than a megabyte is not recognised.
#pragma once

#include "files/file_messages.h"
#include "formats/config_file.h"
#include "sheet/workbench.h"

namespace files {

// Reads the settings from the file; when it is missing or not recognised,
// writes it with the defaults, and writes DEFAULT.PAL from the built-in
// palette unless a well-formed one is there already (a palette the user made
// is kept). Afterwards the sheet's frame size is the default frame size; the
// sheet is laid out and the palette loaded by the caller. `palette` holds the
// built-in palette after a replacement.
void readConfig(sheet::Workbench& bench);

// Replaces the file by the line of the current settings; a failed write is
// reported and gives false.
bool writeConfig(sheet::Workbench& bench);

}  // namespace files
