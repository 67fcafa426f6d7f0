// The main menu: commands on the sheet as a whole and on the settings.
#pragma once

#include "dialogs/ui.h"
#include "shell/program.h"

namespace shell {

// "New", "load...", "Copy from", "Save", "Set Sprite size",
// "Show Current size", "Set Cursor Color", "Quit".
dialogs::ItemList mainMenuItems();

// Carries out item choice (1..8) of the main menu; anything else does
// nothing. Quit's " leave " sets program.loop.quit and leaves graphics.
void runMainMenuCommand(Program& program, int choice);

// Quit's question, highlighting row start (0: the remembered item); true
// (and graphics left) when the user chose " leave ". Asked with a start row
// of its own, it leaves the remembered item as it was.
bool askQuit(Program& program, int start = 0);
// The window's close button with unsaved changes: Quit's question with
// " save! " highlighted, where " save! " runs Save. True (and graphics left)
// when the program is to end: " leave ", or a save that left nothing
// unsaved.
bool askQuitOnClose(Program& program);

// Puts the cell box back on the first cell; the main loop draws it at the
// pointer's cell on its next pass, and with it the current cell's rectangle
// for the sheet's frame size.
void resetBox(Program& program);

}  // namespace shell
