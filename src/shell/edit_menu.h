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
// hidden; anything else does nothing.
void runEditCommand(Program& program, int choice);

}  // namespace shell
