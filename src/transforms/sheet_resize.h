// Sheet resize: every frame of the sheet cut down to one smaller rectangle.
//
// The user marks the rectangle on an enlarged view of one frame with four
// edge controls (X1, X2, Y1, Y2), pages through the frames to check the cut
// on each, and confirms with Apply; the sheet is then laid out again for the
// new frame size and the cut frames keep their numbers. The screen draws its
// view and panel over the sheet and works from `sheetStore`, which the edit
// menu's Resize fills (storeSheet) before calling it. The cut is local to one
// call: nothing survives it but, after Apply, the new layout and its frames.
#pragma once

#include "sheet/sheet.h"
#include "sheet/workbench.h"

namespace transforms {

// The cut rectangle (inclusive offsets within a frame) and the frame shown
// in the view. The controls keep 0 <= cropX1 <= cropX2 - 2 <= frameWidth - 3
// and the same for y, so the cut is 3 x 3 at least and never leaves the frame.
struct ResizeCut {
  int cropX1 = 0, cropX2 = 0, cropY1 = 0, cropY2 = 0;
  int previewFrame = 0;
  int newWidth() const { return cropX2 - cropX1 + 1; }
  int newHeight() const { return cropY2 - cropY1 + 1; }
};

enum class ResizeControl {
  none,
  x1Down,
  x1Up,
  x2Down,
  x2Up,
  y1Down,
  y1Up,
  y2Down,
  y2Up,
  frameDown,
  frameUp,
  apply,
};

// The whole frame of this sheet, with the view on frame `cellIndex` (held
// within 0..frameCount - 1).
ResizeCut wholeFrame(const sheet::Sheet& sheet, int cellIndex);
// The control whose button holds the screen point, edges included.
ResizeControl resizeControlAt(int x, int y);
// One press of a control: its value moves by one unless that would break
// the cut's limits (or leave 0..frameCount - 1 for the frame shown).
void changeCut(ResizeCut& cut, ResizeControl control, const sheet::Sheet& sheet);

// The resize screen, on the frames of `sheetStore`, starting with the view
// on frame cellIndex. Called with the pointer hidden, right after
// storeSheet. Held buttons repeat through timer slot 1. Returns with the
// pointer hidden, the buttons released, the keyboard emptied and the sheet
// (cut by Apply, or as it was after Esc or a click inside the view) shown
// with its grid.
void resizeSheet(sheet::Workbench& bench, int cellIndex);

}  // namespace transforms
