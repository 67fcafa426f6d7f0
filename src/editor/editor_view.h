// The operations on the editor's screen that the editor loop, the drawing
// tools and the colour view share: the zoomed view and its grid, the small
// image, the cursor, the status line, the swatch and the colour box.
//
// They draw on the surface without touching the pointer, and call nothing of
// the loop, the tools or the colour view.
#pragma once

#include "editor/editor_state.h"
#include "sheet/workbench.h"

namespace editor {

// The largest zoom scale not above min(round(span / w), round(span / h))
// (halves to even) that keeps a w x h view within zoomRightLimit and
// zoomBottomLimit.
int fitZoomScale(int frameWidth, int frameHeight, int span);
// Sets zoomScale, zoomWidth and zoomHeight for the sheet's frame size.
void setZoomLayout(EditorState& e, const sheet::Sheet& sheet, int span);

// Fills the inside of every zoomed pixel with its colour in `undoBlock`;
// grid lines are left as they are.
void drawZoomedImage(sheet::Workbench& bench, const EditorState& e);
// The small image's frame box in colour 8 and `undoBlock` inside it.
void showSmallImage(sheet::Workbench& bench);
// Whether the left button is down on the small image's frame box, the click
// that leaves the editor and the colour view.
bool clickOnSmallImage(const sheet::Workbench& bench);
// Copies the small image into `undoBlock`.
void takeSmallImage(sheet::Workbench& bench);
// Sets the small image's pixel under the cursor to `drawColour`.
void plotAtCursor(sheet::Workbench& bench, const EditorState& e);
// The cursor from the pointer, found from (mouseX - 2, mouseY - 2).
void locateCursor(sheet::Workbench& bench, EditorState& e);
// Whether the cursor is on another zoomed pixel than at the last poll.
bool cursorMoved(const EditorState& e);
void readUnderCursor(sheet::Workbench& bench, EditorState& e);
// The inside of the cursor's zoomed pixel in the cursor colour.
void drawCursor(sheet::Workbench& bench, const EditorState& e);
// The inside of the zoomed pixel at (x, y) in `underCursorColour`.
void eraseCursor(sheet::Workbench& bench, const EditorState& e, int x, int y);
// The inside of the cursor's zoomed pixel in `drawColour`.
void fillCursorCell(sheet::Workbench& bench, const EditorState& e);
// Replaces the status line's "X:c Y:r" by the cursor's column and row.
void showCoordinates(sheet::Workbench& bench, EditorState& e);
// Replaces the status line's "Color n" by the colour of the screen pixel
// (x, y) (-1 off the screen).
void showColour(sheet::Workbench& bench, EditorState& e, int x, int y);
// The outline of every zoomed pixel, in colour 8.
void drawZoomGrid(sheet::Workbench& bench, const EditorState& e);

// The distance between two fields of a swatch.
inline constexpr int swatchPitch = 6;
// The 256 colours in 16 rows of 16 fields, swatchPitch pixels apart, from
// (x0, y0).
void drawSwatch(screen::Surface& s, int x0, int y0);
// The box of the drawing colour with its number.
void drawColourBox(sheet::Workbench& bench, const EditorState& e);

// Leaving: the sheet back on the screen with the small image (also copied
// into `undoBlock`) in the current cell, the pointer moved back to where it
// was at entry. The pointer must be hidden.
void putBackSheet(sheet::Workbench& bench, const EditorState& e);
// Makes the small image the restore point.
void takeRestorePoint(sheet::Workbench& bench, EditorState& e);

}  // namespace editor
