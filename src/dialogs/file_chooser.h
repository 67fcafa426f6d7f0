// The file chooser and file-name entry: picking a file of the current
// directory by pattern, testing whether one exists, and typing a new name.
//
// `chooseFile` lists the plain files that match a DOS wildcard, sorted by
// name, in a scrolling box at (10, 10); the names and lengths it found stay
// in ui.chooser (`fileList`, `fileSizes`) for the loaders, entry k of the
// program's numbering at index k - 1. It takes the names in their order
// from the directory's kept listing and no file's length (file_sizes.h), so
// that it opens as fast on many files as on a few. A run that finds nothing leaves the
// lists as they were. `enterFileName` is the small box in which a sprite
// file or palette name is typed, eight characters at most, no dot, blank or
// path character.
#pragma once

#include <string>

#include "dialogs/ui.h"

namespace dialogs {

// Seconds the chooser waits after each input it reads: one tick of the PC's
// clock, which paces a held scroll button to 18 steps a second.
inline constexpr float chooserTickSeconds = 1.0f / 18.2f;

// Lets the user choose one of the files that match pattern ("*.spr", ...).
// Returns the chosen entry 1..n of fileList, or 0 when no file matched (a
// one-line message says so) or the user cancelled (Esc, a click right of or
// below the box). The screen under the box is put back; the pointer returns
// to where it was after a choice and stays where it is after a cancel, and
// is shown on return.
int chooseFile(Ui& ui, const std::string& pattern);

// 1 when a plain file of the current directory matches name (a wildcard
// matches as in the chooser; a plain name in any case), else 0.
int fileExists(Ui& ui, const std::string& name);

// Whether a character code may be typed into a file name.
bool fileNameCharacter(int code);

// Shows the entry box at (x, y), pre-filled with currentFileName without its
// four-character extension (which is also stored back into currentFileName),
// and lets the user edit it. Enter and Esc both end the entry. Returns the
// field in upper case without trailing blanks, possibly empty. The screen
// under the box is put back; the pointer is left as the caller had it.
std::string enterFileName(Ui& ui, std::string& currentFileName, int x, int y);

}  // namespace dialogs
