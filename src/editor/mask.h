// Mask generation: the current cell's frame turned, in place, into the mask
// that is put with AND under the picture: colour 0 (transparent) becomes 255,
// every other colour becomes 0.
//
// Works on the screen only; sheetStore is not touched. The edit menu records
// the cell with saveUndo first, so Undo brings the unmasked frame back.
#pragma once

#include "sheet/workbench.h"

namespace editor {

// Replaces the current cell's picture by its mask; the pointer is hidden.
void makeMask(sheet::Workbench& bench);

}  // namespace editor
