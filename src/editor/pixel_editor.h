// The pixel editor: one frame enlarged on a grid, painted pixel by pixel with
// the mouse.
//
// Its loop reads the input and hands each poll to what is under the pointer:
// the zoomed view (the current drawing tool), the icon strip (tool choice,
// Undo, the four arrows) or the swatch (the drawing colour). The screen and
// the state are described in editor/editor_state.h.
#pragma once

#include "editor/editor_state.h"
#include "sheet/workbench.h"

namespace editor {

// Precondition: storeSheet and saveUndo have run for the current cell. On
// return the sheet is back with the edited frame in the current cell,
// `undoBlock` holds it, the pointer is hidden and back where it was.
void pixelEditor(sheet::Workbench& bench, EditorState& e);

}  // namespace editor
