// The whole program's state: one aggregate, made fresh for every run, so a
// second run in the same process never sees what the first left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/ui.h"
#include "editor/editor_state.h"
#include "sheet/workbench.h"
#include "transforms/animation.h"

namespace shell {

// The main loop's own state.
struct LoopState {
  int prevBoxX = 0, prevBoxY = 0;
  std::uint16_t boxStyle = 0xF0F0;  // dash pattern of the cell box
  float lastBlink = 0;              // clock reading of the last blink
  bool redraw = false;
  bool quit = false;  // set by Quit's " leave "
};

// What the sheet holds that no file does yet (see unsaved_changes.h).
struct ChangeState {
  std::vector<std::uint8_t> marked;  // one per cell: 1 once the cell has changed
  std::string sheetFile;  // the file the sheet was last loaded from or saved to; empty when new
  // The screen and the frame size as the command in progress found them.
  std::vector<std::uint8_t> before;
  int beforeWidth = 0, beforeHeight = 0;
  bool inCommand = false;
  bool marksSet = false;  // the command in progress set the marks itself
  std::string title;      // as last given to the platform
};

struct Program : sheet::Workbench {
  LoopState loop;
  ChangeState changes;
  // The palette the configuration file names. A palette loaded without
  // making it the default is used for the rest of the run only, so this,
  // not the palette in use, is what the file keeps.
  std::string configuredPalette;
  dialogs::ItemList mainMenu;
  dialogs::ItemList editMenu;
  transforms::AnimationState animation;  // the preview's delay, kept for the run
  editor::EditorState editor;
};

}  // namespace shell
