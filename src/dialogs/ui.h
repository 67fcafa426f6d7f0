// The dialog level of the machine: the screen services plus the state that
// every box shares.
//
// Item lists are numbered from 1 in the program's texts; here item k is
// element k - 1 of a vector. `menuMemory` is shared by every pop-up box;
// `promptList` and `choiceList` are the two reusable question lists; the
// info boxes keep their shown-flags; the file chooser leaves the names and
// lengths of the files it found in `fileList` and `fileSizes` (whose
// lengths are looked up when asked for, file_sizes.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/file_sizes.h"
#include "screen/screen.h"

namespace dialogs {

using ItemList = std::vector<std::string>;

struct MenuState {
  int menuMemory = 0;
};

struct PromptState {
  ItemList promptList;
  ItemList choiceList;
};

struct InfoState {
  std::array<bool, 7> shown{};
};

struct ChooserState {
  ChooserState() = default;
  ChooserState(const ChooserState& other) : fileList(other.fileList), fileSizes(other.fileSizes) {
    fileSizes.pointAt(fileList);
  }
  ChooserState& operator=(const ChooserState& other) {
    fileList = other.fileList;
    fileSizes = other.fileSizes;
    fileSizes.pointAt(fileList);
    return *this;
  }

  std::vector<std::string> fileList;
  FileSizes fileSizes;
};

struct Ui : screen::Screen {
  MenuState menus;
  PromptState prompts;
  InfoState info;
  ChooserState chooser;
};

}  // namespace dialogs
