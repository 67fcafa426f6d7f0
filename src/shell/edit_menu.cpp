#include "shell/edit_menu.h"

#include "editor/colour_replace.h"
#include "editor/pixel_editor.h"

namespace shell {

dialogs::ItemList editMenuItems() {
  return {"Undo ",    "Edit ",    "Copy ",    "Cut ",     "Paste ",   "SPaste ",  "Flip x",
          "Flip y",   "Zoom in",  "Zoom out", "Squish x", "Squish y", "Strech x", "Strech y",
          "Turn 90",  "Rotate",   "Color",    "Animate",  "Resize",   "Mask"};
}

void runEditCommand(Program& p, int choice) {
  switch (choice) {
    case 2:  // "Edit ": the editor works on undoBlock and leaves the edited frame there
      storeSheet(p.surface, p.sheet);
      saveUndo(p.surface, p.sheet);
      editor::pixelEditor(p, p.editor);
      break;
    case 17:  // "Color"
      storeSheet(p.surface, p.sheet);
      saveUndo(p.surface, p.sheet);
      editor::replaceColour(p, p.editor);
      break;
    default:
      break;
  }
}

}  // namespace shell
