#include "shell/main_menu.h"

#include "dialogs/prompts.h"
#include "editor/builtin_pictures.h"

namespace shell {

using namespace screen;

enum MainMenuItem : int {
  itemNew = 1,
  itemLoad,
  itemCopyFrom,
  itemSave,
  itemSetSpriteSize,
  itemShowCurrentSize,
  itemSetCursorColour,
  itemQuit,
};

dialogs::ItemList mainMenuItems() {
  return {"New",  "load...",         "Copy from",         "Save",
          "Set Sprite size", "Show Current size", "Set Cursor Color", "Quit"};
}

bool askQuit(Program& p) {
  int answer = dialogs::askQuestion(p, p.prompts.choiceList, {" save! ", " leave "}, 0);
  if (answer != 2) return false;
  hidePointer(p);
  p.io->leaveGraphics();
  p.loop.quit = true;
  return true;
}

void runMainMenuCommand(Program& p, int choice) {
  switch (choice) {
    case itemSave:
      hidePointer(p);
      editor::playSaveAnimation(p, p.editor.pictures);
      showPointer(p);
      break;
    case itemQuit:
      askQuit(p);
      break;
    default:
      break;
  }
}

}  // namespace shell
