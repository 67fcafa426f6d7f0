#include "shell/edit_menu.h"

namespace shell {

dialogs::ItemList editMenuItems() {
  return {"Undo ",    "Edit ",    "Copy ",    "Cut ",     "Paste ",   "SPaste ",  "Flip x",
          "Flip y",   "Zoom in",  "Zoom out", "Squish x", "Squish y", "Strech x", "Strech y",
          "Turn 90",  "Rotate",   "Color",    "Animate",  "Resize",   "Mask"};
}

void runEditCommand(Program&, int) {}

}  // namespace shell
