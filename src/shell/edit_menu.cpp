#include "shell/edit_menu.h"

#include "dialogs/prompts.h"
#include "transforms/sheet_resize.h"

namespace shell {

using namespace screen;

namespace {

// Offers to save first, then cuts every frame of the sheet; only a cancelled
// question (Esc, a click outside the box) keeps the sheet as it is. The cell
// box starts again on the first cell.
void resizeCommand(Program& p) {
  showPointer(p);
  int answer = dialogs::askQuestion(p, p.prompts.choiceList,
                                    {" Save images before resize ?", "            Yes ",
                                     "             No ", ""},
                                    2);
  hidePointer(p);
  if (answer == 0) return;
  int cell = cellIndexAt(p.sheet, p.mouse.mouseX, p.mouse.mouseY);
  storeSheet(p.surface, p.sheet);
  transforms::resizeSheet(p, cell);
  p.mouse.mouseX = 0;
  p.mouse.mouseY = 0;
  mouseService(p, mouseSetPosition);
  p.sheet.boxX = p.sheet.boxY = 0;
  p.loop.prevBoxX = p.loop.prevBoxY = 0;
}

}  // namespace

dialogs::ItemList editMenuItems() {
  return {"Undo ",    "Edit ",    "Copy ",    "Cut ",     "Paste ",   "SPaste ",  "Flip x",
          "Flip y",   "Zoom in",  "Zoom out", "Squish x", "Squish y", "Strech x", "Strech y",
          "Turn 90",  "Rotate",   "Color",    "Animate",  "Resize",   "Mask"};
}

void runEditCommand(Program& p, int choice) {
  switch (choice) {
    case 19:  // "Resize"
      resizeCommand(p);
      break;
    default:
      break;
  }
}

}  // namespace shell
