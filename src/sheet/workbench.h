// What every whole-sheet screen works on: the dialog machine, the sheet, the
// settings kept in the configuration file and the name of the sheet's file.
//
// The files, transforms and editor levels take a Workbench; the shell's
// Program adds the state of those screens on top of it.
#pragma once

#include <string>

#include "dialogs/ui.h"
#include "formats/config_file.h"
#include "sheet/sheet.h"

namespace sheet {

struct Workbench : dialogs::Ui {
  Sheet sheet;
  formats::Settings settings;   // kept between runs in the configuration file
  std::string currentFileName;  // the sprite file the sheet belongs to
};

}  // namespace sheet
