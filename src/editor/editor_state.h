// The pixel editor's state and screen layout, read and written by the editor
// loop, the drawing tools, the colour view and the view operations they share.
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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/builtin_pictures.h"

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

// What a stroke of the line, the boxes or the circles carries between polls.
struct StrokeRecord {
  bool strokeActive = false;
  int strokeStartX = 0, strokeStartY = 0;   // the cursor when the stroke began
  int anchorX = 0, anchorY = 0;             // its point in the small image
  int anchorColour = 0;                     // the small image's colour there
  std::vector<std::uint16_t> strokeBackup;  // the small image at the start
};

// Box and filled box share a record, as do circle and filled circle.
struct ToolState {
  StrokeRecord line, box, circle;
};

// The colour view's own state, alive while it is open.
struct ColourViewState {
  std::vector<std::uint16_t> entryFrame;  // the cell as it was at entry
  std::string swatchText;                 // the number last drawn under the swatch
};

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

  // While the pixel editor or the colour view is open on a cell, the small
  // image is where that cell's frame is being worked on: the sheet is the
  // one stored at entry with this frame in the cell.
  bool frameOnScreen = false;

  ToolState tools;
  ColourViewState colourView;
  PictureState pictures;
};

}  // namespace editor
