// Sprite files: the frames of a sheet as image blocks, one slot per cell, in
// cell order, inside a memory-image file.
//
// A slot is blockWords = (width x height) div 2 + 3 words: the block's width
// x 8 and height, the pixels row by row, one or two spare bytes. The frame
// size comes from the first block; the grid follows from it. Reading checks
// what the program relies on and nothing more: at least one whole frame,
// width and height 3..64, a width word that is a whole number of bytes.
// Everything after that is taken as it stands, bounded by the buffers: data
// the length field promises but the file lacks read as 0, every slot is shown
// as a frame of the first block's size, and frames beyond the last cell of
// the grid are not shown.
//
// The three screens run on the Workbench: `loadSpriteFile` replaces the
// sheet, `copyFromFile` shows another file's frames and copies a frame-sized
// area into the clipboard, `saveSpriteFile` outlines the first cells and
// writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_messages.h"
#include "sheet/workbench.h"

namespace files {

inline constexpr const char* invalidSpriteMessage = "Invalid sprite file,can't load.";

// The frames of a sprite file, ready to put on a grid.
struct SpriteImage {
  int frameWidth = 0, frameHeight = 0;
  int blockWords = 0;
  int slotCount = 0;
  // slotCount slots of blockWords words; every slot's header holds the
  // file's frame size.
  std::vector<std::uint16_t> words;
};

// The frames of a file's bytes, or nothing when the file is not a sprite
// file the program can show (see above).
std::optional<SpriteImage> parseSpriteFile(std::span<const std::uint8_t> file);

// The file bytes for the first count slots of store, blockWords words each.
std::vector<std::uint8_t> buildSpriteFile(std::span<const std::uint16_t> store, int blockWords,
                                          int count);

// Puts the frames of image into the cells of grid (a sheet laid out for the
// image's frame size), cell 0 first, as many as the grid has cells.
void putFrames(screen::Surface& s, const SpriteImage& image, const sheet::Sheet& grid);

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
