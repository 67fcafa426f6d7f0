// The edit menu: twenty commands on the current cell.
#pragma once

#include "dialogs/ui.h"
#include "shell/program.h"

namespace shell {

// "Undo ", "Edit ", "Copy ", "Cut ", "Paste ", "SPaste ", "Flip x", "Flip y",
// "Zoom in", "Zoom out", "Squish x", "Squish y", "Strech x", "Strech y",
// "Turn 90", "Rotate", "Color", "Animate", "Resize", "Mask".
dialogs::ItemList editMenuItems();

// Carries out item choice (1..20) on the current cell, with the pointer
// hidden; anything else does nothing. Every command that changes the cell
// records it with saveUndo first.
void runEditCommand(Program& program, int choice);

// The modes of the special paste, as its question numbers them.
enum PasteMode : int {
  pasteFront = 1,   // the clipboard's colour 0 is transparent
  pasteBehind = 2,  // the clipboard shows through the cell's colour 0 only
  pasteAnd = 3,
  pasteOr = 4,
  pasteXor = 5,
};

// Combines the clipboard with the current cell; any other mode does nothing.
void specialPaste(sheet::Workbench& bench, int mode);
// Puts undoBlock mirrored left to right (flipX) or top to bottom (flipY) on
// the current cell; saveUndo must just have recorded the cell.
void flipX(sheet::Workbench& bench);
void flipY(sheet::Workbench& bench);

}  // namespace shell
