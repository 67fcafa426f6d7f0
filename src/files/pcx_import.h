// PCX import: a 256-colour PCX picture painted straight onto the sheet's cells.
//
// The picture (decoded by formats/pcx_decode.h) is painted one picture pixel
// per screen pixel from the first cell's first pixel: picture pixel (line i,
// column j) lands at (j + 1, i + 1) unless that is on a grid line or right of
// the last cell column. Painting stops at the bottom grid line of the last
// cell row, so it always ends; when the picture has fewer lines the bytes
// after it (the palette marker and the palette) and then zeros are painted
// as picture data. The colours are either the picture's palette taken over
// from entry 16 on, the nearest colours of the current palette, or the raw
// indices. The import reads the file in pieces: the header, the palette from
// the file's end, and the picture data only as far as the painting reaches,
// so a file of any length costs a window of streamWindowBytes and one line.
#pragma once

#include "formats/pcx_decode.h"
#include "sheet/workbench.h"

namespace files {

// The main menu's load... / PCX: imports entry `entry` (1-based) of the
// chooser's fileList with the user's choice of colours. Called with the
// pointer hidden; shows it around its questions and returns with it hidden.
// A file that is not valid shows "  Not a valid PCX." and leaves the sheet
// as it was. Afterwards currentFileName is the PCX file's name, or the name
// typed for a saved palette.
void importPcx(sheet::Workbench& bench, int entry);

}  // namespace files
