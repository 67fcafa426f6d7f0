// Unsaved work: which cells have changed since the sheet was last loaded,
// made new or saved, the window title that says so, and the recovery file
// written when the system ends the program.
//
// The screen is the working copy of the sheet, so the main loop brackets
// every command (and every question it asks itself) with beginCommand and
// endCommand: a copy of the screen is taken first, and the cells whose pixels
// differ afterwards are the ones the command changed. Commands that replace
// the sheet set the marks themselves: New and a load forget them all, a save
// forgets those of the cells it wrote, and a command that leaves the sheet
// with another frame size marks every cell of the new grid. Between commands
// the screen holds exactly the sheet; during a command the copy taken at its
// start does.
#pragma once

#include <string>

#include "files/sprite_file.h"
#include "shell/program.h"

namespace shell {

// A fresh sheet with nothing to save: every mark cleared, for the sheet's
// current grid. sheetFile is the file it came from, empty for a new sheet.
void forgetChanges(Program& program, const std::string& sheetFile);
// A save wrote cells 0 to saved.count - 1: their marks are cleared and the
// sheet belongs to that file from now on. Nothing happens when nothing was
// written.
void noteSaved(Program& program, const files::SavedCells& saved);

void beginCommand(Program& program);
void endCommand(Program& program);

bool cellChanged(const Program& program, int cell);
bool hasUnsavedChanges(const Program& program);

// "Zorbit - NAME.SPR", or "Zorbit - untitled" for a new sheet, with a
// leading "*" while there are unsaved changes.
std::string windowTitle(const Program& program);
// Gives the platform the title when it differs from the one last given.
void updateTitle(Program& program);

// The first of RECOVER.SPR, RECOVER1.SPR ... RECOVER9.SPR, RECOVE10.SPR ...
// (always an 8.3 name) that no file of the directory has; empty when every
// one is taken.
std::string freeRecoveryName(Program& program);
// When there is unsaved work, writes it (the recovery copy's bytes, see
// recovery_copy.h) to a free recovery name and returns the name; otherwise,
// or when it cannot be written, returns "".
std::string writeRecoveryFile(Program& program);
// What the program does when the system tells it to end: writes the
// recovery file, removes the hidden recovery copy it replaces, and says on
// the terminal what became of the work.
void endOnSignal(Program& program, const std::string& reason);

}  // namespace shell
