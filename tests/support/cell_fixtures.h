// Frames on the sheet for scenario tests: laying the sheet out at a frame
// size, where each cell lies, painting cells straight onto the program's
// surface while it waits for input, and the script lines that pick a cell
// and an edit command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/zorbit_session.h"

namespace testing_support {

using PixelColour = std::function<int(int u, int v)>;
// A frame of the sheet's size, row by row, top row first.
using FramePixels = std::vector<std::uint8_t>;

// Lays the sheet out for frames of w x h as New does: blank frames, the grid
// drawn, the box back on the first cell (the current cell's rectangle
// follows the new size at the main loop's next pass, not at the next blink).
void layOutSheet(ZorbitSession& z, int w, int h);

// The screen position of the top-left pixel of cell k's frame.
int cellLeft(ZorbitSession& z, int cell);
int cellTop(ZorbitSession& z, int cell);

// Sets pixel (u, v) of cell k's frame to colour(u, v).
void paintCell(ZorbitSession& z, int cell, const PixelColour& colour);
// Puts a frame of the sheet's size into cell k.
void paintCell(ZorbitSession& z, int cell, const FramePixels& frame);

// A frame of the sheet's size as colour(u, v) gives it (compare with
// ZorbitSession::cellPixels).
FramePixels framePixels(ZorbitSession& z, const PixelColour& colour);

// The script line that moves the pointer to the middle of cell k.
std::string moveToCell(ZorbitSession& z, int cell);
// The script lines that click the middle of cell k.
std::string clickCell(ZorbitSession& z, int cell);
// The number of the edit menu's item shown as label (without the blanks
// after it), 0 when there is none.
int editItem(std::string_view label);
// The script line that clicks the middle of edit-menu item k's row, as the
// menu code places it.
std::string clickEditItem(int item);
// Opens the edit menu on the cell and chooses the item.
void editCell(ZorbitSession& z, int cell, int item);

// Edit-menu items by their labels.
inline const int undo = editItem("Undo"), copy = editItem("Copy"), cut = editItem("Cut"),
                 paste = editItem("Paste"), specialPaste = editItem("SPaste"),
                 flipX = editItem("Flip x"), flipY = editItem("Flip y"),
                 zoomIn = editItem("Zoom in"), zoomOut = editItem("Zoom out"),
                 squishX = editItem("Squish x"), squishY = editItem("Squish y"),
                 strechX = editItem("Strech x"), strechY = editItem("Strech y"),
                 turn90 = editItem("Turn 90"), rotate = editItem("Rotate"),
                 colour = editItem("Color"), animate = editItem("Animate"),
                 resize = editItem("Resize"), mask = editItem("Mask"), edit = editItem("Edit");

}  // namespace testing_support
