// The colour view: every pixel of one colour in the current frame replaced by
// another at once.
//
// The user clicks a pixel of the colour to change in the enlarged frame (the
// selection, marked by a white outline on its grid lines), then a colour in
// the swatch; replacements may follow one another, and RESTORE brings back
// the frame as it was when the view opened. It reuses the pixel editor's
// zoomed view, small image, status line and swatch with a layout of its own
// (the view fitted to 188 pixels, no tools, no drawn cursor). The right
// button or a click on the small image leaves and writes the frame back into
// its cell; Esc does nothing here.
#pragma once

#include "editor/editor_state.h"
#include "sheet/workbench.h"

namespace editor {

// Precondition: storeSheet and saveUndo have run for the current cell. On
// return the sheet is back with the changed frame in the current cell,
// `undoBlock` holds that frame, the pointer is shown and back where it was.
// A pick also sets the pixel editor's drawing colour.
void replaceColour(sheet::Workbench& bench, EditorState& e);

}  // namespace editor
