// Saving a file and saying so when it could not be saved.
//
// Every save of the program (sprite files, palettes, the configuration) goes
// through saveOrReport: the platform writes a temporary file and renames it
// over the old one, so a failure leaves the old file as it was, and the user
// is told in a pop-up box at (10, 10). A failed save is never reported as
// done.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dialogs/ui.h"
#include "platform/files.h"

namespace files {

// The longest text a box at (10, 10) can show on the 320-pixel screen.
inline constexpr std::size_t longestBoxText = 37;

// text as a box row of at most longestBoxText characters: a longer one is
// cut and ends in "...".
std::string fitBoxText(const std::string& text);

// The box that says name could not be written and why (the system's reason:
// "read-only", "disk full" ...); returns when the user closes it. The pointer
// is left as the caller had it (a hidden pointer stays hidden; Enter, Esc or
// a click close the box all the same).
void reportWriteFailure(dialogs::Ui& ui, const std::string& name, platform::WriteFailure why);

// The box that says name could not be read because it is no longer there
// or is not a file (a directory, a FIFO ...); the pointer as for
// reportWriteFailure.
void reportReadFailure(dialogs::Ui& ui, const std::string& name, platform::ReadFailure why);

// Writes the whole file; on failure shows reportWriteFailure, naming the
// file as it is on disk, and returns false.
bool saveOrReport(dialogs::Ui& ui, const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace files
