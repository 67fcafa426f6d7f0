// The whole program's state: one aggregate, made fresh for every run, so a
// second run in the same process never sees what the first left.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ui.h"
#include "editor/editor_state.h"
#include "platform/background_writer.h"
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
  int commandsBegun = 0;  // counts beginCommand, so that a new command is seen as one
  std::string title;      // as last given to the platform
};

// The recovery copy kept while there is unsaved work (see recovery_copy.h).
struct RecoveryState {
  std::unique_ptr<platform::BackgroundWriter> writer;  // none outside run
  std::string copyName;                                // this process's hidden copy
  std::vector<std::uint8_t> held;  // what the copy holds, or is being written with
  bool copyKept = false;           // a write was handed over since the last removal
  bool written = false;            // whether lastWrite means anything
  float lastWrite = 0;             // clock reading of the last write handed over
  std::optional<float> due;        // when the next write is to be taken
  bool failureReported = false;    // the terminal has been told of a failed write
  std::vector<std::string> kept;   // earlier runs' copies found at start-up, as renamed
  // What the last look saw, so that a poll that finds it all as it was
  // costs one comparison of the part of the screen the work is read from.
  struct Look {
    int command = -1;
    bool inCommand = false, frameOnScreen = false, unsaved = false;
    int frameWidth = 0, frameHeight = 0;
    int cellX = 0, cellY = 0;  // where an open frame goes
    std::string palette;
    bool operator==(const Look&) const = default;
  };
  Look seen;
  std::vector<std::uint8_t> seenPixels;  // that part's rows, one after another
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
  RecoveryState recovery;
};

}  // namespace shell
