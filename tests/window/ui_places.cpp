// Where the window scripts click, from the code that lays the screens out,
// so that a script names what it clicks instead of its pixels:
//   ui_places item main|edit LABEL   the middle of that item's row
//   ui_places box main|edit          the menu's box: "X1 Y1 X2 Y2"
//   ui_places tool NAME              the middle of that icon of the editor's
//                                    strip (pencil, line, box, circle,
//                                    filled-box, filled-circle, fill, undo,
//                                    left, up, right, down)
// Prints screen pixels of the 320 x 200 picture; the scripts turn them into
// window pixels at the window's scale (window_lib.sh's window_point). A label
// is the item's text exactly, blanks included. Exits 1 for a name that is
// not there, naming what is.
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogs/popup_menu.h"
#include "editor/builtin_pictures.h"
#include "editor/drawing_tools.h"
#include "shell/edit_menu.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace {

// The icons by name and their place in the strip (iconPlace's i): the
// drawing tools by their number (tool t is icon t - 1), the Undo icon after
// them, then the four arrows by their direction.
struct NamedIcon {
  std::string_view name;
  int icon;
};
constexpr int undoIcon = editor::toolFill;
constexpr int firstArrow = undoIcon + 1;
constexpr NamedIcon icons[] = {
    {"pencil", editor::toolPencil - 1},
    {"line", editor::toolLine - 1},
    {"box", editor::toolBox - 1},
    {"circle", editor::toolCircle - 1},
    {"filled-box", editor::toolFilledBox - 1},
    {"filled-circle", editor::toolFilledCircle - 1},
    {"fill", editor::toolFill - 1},
    {"undo", undoIcon},
    {"left", firstArrow + editor::shiftLeft},
    {"up", firstArrow + editor::shiftUp},
    {"right", firstArrow + editor::shiftRight},
    {"down", firstArrow + editor::shiftDown},
};

bool menuNamed(std::string_view name, dialogs::ItemList& items) {
  if (name == "main") {
    items = shell::mainMenuItems();
  } else if (name == "edit") {
    items = shell::editMenuItems();
  } else {
    std::fprintf(stderr, "ui_places: no menu \"%.*s\" (main, edit)\n",
                 static_cast<int>(name.size()), name.data());
    return false;
  }
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: ui_places item main|edit LABEL | box main|edit | tool NAME\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view what = argv[1];
  if (what == "tool" && argc == 3) {
    for (const NamedIcon& named : icons) {
      if (named.name != argv[2]) continue;
      const editor::IconPlace at = editor::iconPlace(named.icon);
      std::printf("%d %d\n", at.x + editor::iconSize / 2, at.y + editor::iconSize / 2);
      return 0;
    }
    std::fprintf(stderr, "ui_places: no tool \"%s\"\n", argv[2]);
    return 1;
  }
  dialogs::ItemList items;
  if (what == "box" && argc == 3) {
    if (!menuNamed(argv[2], items)) return 1;
    const dialogs::BoxRect r = dialogs::menuBox(items, shell::menuLeft, shell::menuTop);
    std::printf("%d %d %d %d\n", r.x1, r.y1, r.x2, r.y2);
    return 0;
  }
  if (what == "item" && argc == 4) {
    if (!menuNamed(argv[2], items)) return 1;
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k] != argv[3]) continue;
      const dialogs::BoxRect row =
          dialogs::itemRow(items, shell::menuLeft, shell::menuTop, static_cast<int>(k) + 1);
      std::printf("%d %d\n", (row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2);
      return 0;
    }
    std::fprintf(stderr, "ui_places: no item \"%s\" in the %s menu; it holds:", argv[3], argv[2]);
    for (const std::string& item : items) std::fprintf(stderr, " \"%s\"", item.c_str());
    std::fprintf(stderr, "\n");
    return 1;
  }
  return usage();
}
