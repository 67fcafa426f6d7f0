// The whole program's state: one aggregate, made fresh for every run, so a
// second run in the same process never sees what the first left.
#pragma once

#include <cstdint>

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

struct Program : sheet::Workbench {
  LoopState loop;
  dialogs::ItemList mainMenu;
  dialogs::ItemList editMenu;
  transforms::AnimationState animation;  // the preview's delay, kept for the run
  editor::EditorState editor;
};

}  // namespace shell
