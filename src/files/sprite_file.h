// Sprite files on the sheet: the three screens that read and write them,
// on the Workbench. `loadSpriteFile` replaces the sheet, `copyFromFile`
// shows another file's frames and copies a frame-sized area into the
// clipboard, `saveSpriteFile` outlines the first cells and writes them. The
// file's layout and its reading rules are in formats/sprite_file.h; frames
// beyond the last cell of the grid are not shown.
#pragma once

#include <string>

#include "files/file_messages.h"
#include "formats/sprite_file.h"
#include "sheet/workbench.h"

namespace files {

inline constexpr const char* invalidSpriteMessage = "Invalid sprite file,can't load.";

// Puts the frames of image into the cells of grid (a sheet laid out for the
// image's frame size), cell 0 first, as many as the grid has cells.
void putFrames(screen::Surface& s, const formats::SpriteImage& image, const sheet::Sheet& grid);

// Replaces the sheet by the frames of entry `entry` of fileList: sets
// currentFileName to its name, then either shows invalidSpriteMessage with
// the sheet unchanged, or takes the file's frame size, lays the sheet out
// anew and shows the frames on a cleared screen. Called with the pointer
// hidden; the caller reloads the palette and resets the cell box. True when
// the sheet was replaced.
bool loadSpriteFile(sheet::Workbench& bench, int entry);

// Shows the frames of entry `entry` of fileList on their own grid and lets
// the user place a box of the sheet's frame size with the mouse or the arrow
// keys; a left click or Enter copies the pixels inside it into clipboard,
// Esc or the right button leave clipboard alone. The sheet's geometry is not
// changed, but the screen shows the other file when it returns: the caller
// stores the sheet before and redraws it after. Called with the pointer
// hidden.
void copyFromFile(sheet::Workbench& bench, int entry);

// Lets the user outline the first cells of the sheet, asks for a name and,
// before replacing a non-empty file, whether to overwrite it, and writes the
// outlined cells' slots as NAME.spr. Esc, an empty name or Cancel write
// nothing; a failed write is reported and the old file stays. Called with
// the pointer shown; leaves the sheet and its grid on the screen.
struct SavedCells {
  int count = 0;     // cells 0 to count - 1 were written; 0 when nothing was
  std::string file;  // the file they went to
};
SavedCells saveSpriteFile(sheet::Workbench& bench);

}  // namespace files
