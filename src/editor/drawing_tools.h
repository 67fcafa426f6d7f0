// The pixel editor's drawing tools, its Undo icon and its four arrows.
//
// Every tool draws into the small image, the frame at actual size at
// (202, 1), with the surface operations; after a change the small image is
// copied into `undoBlock` (the editor's working image) and the zoomed view is
// redrawn from it. The pencil alone only sets the small image's pixel and
// lets the cursor carry the new colour. Line, box and circle draw their shape
// afresh from `strokeBackup` at every cursor move, so the frame keeps the
// shape of the last move before the release; box and circle are clipped to
// the small image. The editor loop calls `toolHandler` on every poll while
// the pointer is over the zoomed view, after updating the cursor.
#pragma once

#include "editor/editor_state.h"
#include "sheet/workbench.h"

namespace editor {

// Tools by the number the editor keeps in `currentTool`.
enum Tool : int {
  toolPencil = 1,
  toolLine = 2,
  toolBox = 3,
  toolCircle = 4,
  toolFilledBox = 5,
  toolFilledCircle = 6,
  toolFill = 7,
};

// One poll's work of tool (1..7); returns at once, except that the fill
// finishes on the press it acts on. Only the left button alone draws.
void toolHandler(sheet::Workbench& bench, EditorState& e, int tool);

// The Undo icon: while the left button is down, waits for the release and
// puts the restore point back.
void undoToRestorePoint(sheet::Workbench& bench, EditorState& e);

enum ShiftDirection : int { shiftLeft = 0, shiftUp = 1, shiftRight = 2, shiftDown = 3 };
// Moves the frame one pixel in the direction; what leaves at one edge comes
// back at the other. Takes no restore point.
void shiftImage(sheet::Workbench& bench, EditorState& e, int direction);

// The circle tool's radius for a cursor dx, dy frame pixels from the centre:
// the length with vertical distances weighted by 1.2, rounded half to even,
// lowered by one when above 2.
int circleRadius(int dx, int dy);

}  // namespace editor
