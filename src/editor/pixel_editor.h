// The pixel editor: one frame enlarged on a grid, painted pixel by pixel with
// the mouse.
//
// The screen shows the zoomed view at the top left (one square of
// `zoomScale` pixels per frame pixel, grid lines shared), a divider at x 199,
// the frame at actual size (the small image, pixels (202, 1) on), the icon
// strip, the current colour's box, a swatch of all 256 colours and a status
// line under the view with the column, row and colour under the pointer. The
// tools draw into the small image; `undoBlock` is the working copy that the
// view is drawn from, and on leaving holds the edited frame. The view is
// fitted into x 0..198 with the status line's seven glyph rows on the screen,
// so nothing drawn in it reaches the divider or the small image.
//
// The shared operations below serve the editor loop, the tools and the
// colour view alike; they draw on the surface without touching the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/builtin_pictures.h"
#include "editor/colour_replace.h"
#include "editor/drawing_tools.h"
#include "sheet/workbench.h"

namespace editor {

// The span each view is fitted to before the screen's limits apply.
inline constexpr int editorSpan = 187;
inline constexpr int colourViewSpan = 188;
// The view's right border may reach x 198; its bottom border y 192, which
// puts the status line at y 193 with the seven rows its glyphs use (the
// font's eighth row is blank for every character the line shows).
inline constexpr int zoomRightLimit = 198;
inline constexpr int zoomBottomLimit = 192;

// The small image: the frame's pixels from (smallX, smallY).
inline constexpr int smallX = 202, smallY = 1;

struct EditorState {
  // Layout of the zoomed view, set at every entry.
  int zoomScale = 0, zoomWidth = 0, zoomHeight = 0;

  // Cursor of the zoomed view: the grid corner of the zoomed pixel under the
  // pointer, and the colour its inside shows when the cursor is not there.
  int cursorX = 0, cursorY = 0;
  int prevCursorX = 0, prevCursorY = 0;
  int underCursorColour = 0;

  // The frame as it was at entry, the last swatch pick or the last fill.
  std::vector<std::uint16_t> restorePoint;

  // Kept from one visit to the next.
  int currentTool = 0;     // 1..7 once the editor has been opened
  std::string coordText;   // the coordinate text last drawn
  std::string colourText;  // the colour number last drawn, with its blank
  int drawColour = 0;      // 15 from start-up; changed by swatch picks

  int prevMouseX = 0, prevMouseY = 0, prevButtons = 0;
  int entryMouseX = 0, entryMouseY = 0;

  ToolState tools;
  ColourViewState colourView;
  PictureState pictures;
};

// The largest zoom scale not above min(round(span / w), round(span / h))
// (halves to even) that keeps a w x h view within zoomRightLimit and
// zoomBottomLimit.
int fitZoomScale(int frameWidth, int frameHeight, int span);
// Sets zoomScale, zoomWidth and zoomHeight for the sheet's frame size.
void setZoomLayout(EditorState& e, const sheet::Sheet& sheet, int span);

// Precondition: storeSheet and saveUndo have run for the current cell. On
// return the sheet is back with the edited frame in the current cell,
// `undoBlock` holds it, the pointer is hidden and back where it was.
void pixelEditor(sheet::Workbench& bench, EditorState& e);

// The shared operations.
//
// Fills the inside of every zoomed pixel with its colour in `undoBlock`;
// grid lines are left as they are.
void drawZoomedImage(sheet::Workbench& bench, const EditorState& e);
// The small image's frame box in colour 8 and `undoBlock` inside it.
void showSmallImage(sheet::Workbench& bench);
// Copies the small image into `undoBlock`.
void takeSmallImage(sheet::Workbench& bench);
// Sets the small image's pixel under the cursor to `drawColour`.
void plotAtCursor(sheet::Workbench& bench, const EditorState& e);
// The cursor from the pointer, found from (mouseX - 2, mouseY - 2).
void locateCursor(sheet::Workbench& bench, EditorState& e);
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
// The 256 colours in 16 rows of 16 fields, 6 pixels apart, from (x0, y0).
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
