/*
 * Runs the main menu's commands: starting, loading, saving and copying from sheets, changing
 * settings, and ending the program. Commands that redraw the sheet hide the pointer while they do
 * so and show it again after. New and a sprite load call resetBox, so that the cell box starts
 * from the first cell. Changed settings take effect in memory first and reach the configuration
 * file through writeSettings. Quitting raises a flag in the loop state, which the loop has to act
 * on.
 */
#include "shell/main_menu.h"

#include "dialogs/file_chooser.h"
#include "dialogs/info_boxes.h"
#include "dialogs/popup_menu.h"
#include "dialogs/prompts.h"
#include "editor/builtin_pictures.h"
#include "files/config_file.h"
#include "files/palette_file.h"
#include "files/pcx_import.h"
#include "files/sprite_file.h"
#include "formats/image_block.h"
#include "shell/unsaved_changes.h"

namespace shell {

using namespace screen;

// Positions in mainMenuItems counted from 1; a change to one list needs the same change in the
// other.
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
  return {"New",
          "load...",
          "Copy from",
          "Save",
          "Set Sprite size",
          "Show Current size",
          "Set Cursor Color",
          "Quit"};
}

void resetBox(Program& p) {
  p.sheet.boxX = p.loop.prevBoxX = p.sheet.gridX;
  p.sheet.boxY = p.loop.prevBoxY = p.sheet.gridY;
  // Drawn on the next pass even on the first cell, so that the current
  // cell's rectangle follows a new frame size at once.
  p.loop.redraw = true;
}

namespace {

enum QuitAnswer : int { quitSave = 1, quitLeave = 2 };

int askQuitQuestion(Program& p, int start) {
  // The menu memory is put back when the question opens with a start given, so that asking does
  // not move what the menu remembers. With start 0 the question's own effect on it stands.
  const int remembered = p.menus.menuMemory;
  int answer = dialogs::askQuestion(p, p.prompts.choiceList, {" save! ", " leave "}, start);
  if (start != 0) p.menus.menuMemory = remembered;
  return answer;
}

void endProgram(Program& p) {
  hidePointer(p);
  p.io->leaveGraphics();
  // Only marks the end; control still returns through the callers.
  p.loop.quit = true;
}

}  // namespace

bool askQuit(Program& p, int start) {
  if (askQuitQuestion(p, start) != quitLeave) return false;
  endProgram(p);
  return true;
}

bool askQuitOnClose(Program& p) {
  const int answer = askQuitQuestion(p, 1);
  if (answer == quitSave) {
    // Saving goes through the menu command, so noteSaved has run before the change state is tested
    // below.
    runMainMenuCommand(p, itemSave);
    // A save cancelled, refused or of only some of the cells leaves the
    // program on the sheet, its title still marked.
    if (hasUnsavedChanges(p)) return false;
  } else if (answer != quitLeave) {
    return false;
  }
  endProgram(p);
  return true;
}

namespace {

enum LoadChoice : int { loadSprite = 1, loadPcx, loadPaletteFile };

// Writes the configuration with the settings of the run, except that it
// keeps naming the palette it named (see Program::configuredPalette).
void writeSettings(Program& p) {
  // writeConfig takes the name from the settings, so it is swapped for the call: with B.PAL loaded
  // for this run and A.PAL configured, the file names A.PAL and the run keeps B.PAL.
  const std::string inUse = p.settings.paletteFileName;
  p.settings.paletteFileName = p.configuredPalette;
  files::writeConfig(p);
  p.settings.paletteFileName = inUse;
}

void newSheet(Program& p) {
  sheet::Sheet& g = p.sheet;
  // The size must be set before layoutSheet, which derives the grid from it and also blanks the
  // clipboard and drops the undo; drawGrid then needs that grid.
  g.frameWidth = p.settings.defaultWidth;
  g.frameHeight = p.settings.defaultHeight;
  sheet::layoutSheet(g);
  hidePointer(p);
  clearScreen(p.surface);
  sheet::drawGrid(p.surface, g);
  p.currentFileName = ".spr";
  forgetChanges(p, "");
  files::loadPalette(p);
  showPointer(p);
  resetBox(p);
}

void load(Program& p) {
  int kind = dialogs::askQuestion(p, p.prompts.promptList, {"Sprite", "PCX", "Palette"}, 1);
  if (kind == loadSprite) {
    // chooseFile answers a position counted from 1, or 0 for none, hence entry - 1 below.
    if (int entry = dialogs::chooseFile(p, "*.spr")) {
      hidePointer(p);
      if (files::loadSpriteFile(p, entry)) forgetChanges(p, p.chooser.fileList[entry - 1]);
      files::loadPalette(p);
      resetBox(p);
      showPointer(p);
    }
  } else if (kind == loadPcx) {
    if (int entry = dialogs::chooseFile(p, "*.pcx")) {
      hidePointer(p);
      files::importPcx(p, entry);
      showPointer(p);
    }
  } else if (kind == loadPaletteFile) {
    if (int entry = dialogs::chooseFile(p, "*.pal")) {
      // Set before the question, so the palette is loaded for this run whatever the answer. The
      // two title lines count, which makes Yes 3.
      p.settings.paletteFileName = p.chooser.fileList[entry - 1];
      int answer = dialogs::askQuestion(
          p, p.prompts.promptList,
          {" Make this the ", " default palette ?", "      Yes ", "      No "}, 3);
      if (answer == 3) {
        p.configuredPalette = p.settings.paletteFileName;
        writeSettings(p);
      }
      hidePointer(p);
      files::loadPalette(p);
      showPointer(p);
    }
  }
  flushKeyboard(p);
}

void copyFrom(Program& p) {
  hidePointer(p);
  sheet::storeSheet(p.surface, p.sheet);
  showPointer(p);
  if (int entry = dialogs::chooseFile(p, "*.spr")) {
    hidePointer(p);
    files::copyFromFile(p, entry);
    showPointer(p);
    resetBox(p);
  }
  // Runs after a cancelled choice too, so the sheet is back on the screen either way. The cells
  // come from sheetStore, so anything to be kept must be in it by now.
  hidePointer(p);
  clearScreen(p.surface);
  sheet::drawGrid(p.surface, p.sheet);
  sheet::showSheet(p.surface, p.sheet);
  showPointer(p);
}

void setSpriteSize(Program& p) {
  hidePointer(p);
  using formats::maximumSide, formats::minimumSide;
  int width = dialogs::askNumber(p, "Enter Sprite Width  3 - 64", minimumSide, maximumSide);
  // A width of 0 means no number was given; it skips the second question and leaves height 0, so
  // neither default changes.
  int height = width == 0
                   ? 0
                   : dialogs::askNumber(p, "Enter Sprite Height 3 - 64", minimumSide, maximumSide);
  if (height != 0) {
    // Only the defaults change. The open sheet keeps its size until newSheet reads them.
    p.settings.defaultWidth = width;
    p.settings.defaultHeight = height;
    int answer = dialogs::askQuestion(
        p, p.prompts.promptList,
        {" Make this the default ", "    sprite size ?", "         Yes ", "         No "}, 3);
    if (answer == 3) writeSettings(p);
    showPointer(p);
    dialogs::infoBox(p, 1);
    hidePointer(p);
  }
  showPointer(p);
}

void showCurrentSize(Program& p) {
  const sheet::Sheet& g = p.sheet;
  dialogs::askQuestion(
      p, p.prompts.choiceList,
      {" " + std::to_string(g.frameWidth) + "x" + std::to_string(g.frameHeight) + " "}, 0);
}

void setCursorColour(Program& p) {
  hidePointer(p);
  // An answer of 0 keeps the old colour; the settings are written either way.
  if (int colour = dialogs::askNumber(p, "Enter attribute for cursor", formats::lowestCursorColour,
                                      formats::highestCursorColour)) {
    p.settings.cursorColour = colour;
  }
  showPointer(p);
  writeSettings(p);
}

}  // namespace

void runMainMenuCommand(Program& p, int choice) {
  switch (choice) {
    case itemNew:
      newSheet(p);
      break;
    case itemLoad:
      load(p);
      break;
    case itemCopyFrom:
      copyFrom(p);
      break;
    case itemSave:
      noteSaved(p, files::saveSpriteFile(p));
      hidePointer(p);
      editor::playSaveAnimation(p, p.editor.pictures);
      showPointer(p);
      break;
    case itemSetSpriteSize:
      setSpriteSize(p);
      break;
    case itemShowCurrentSize:
      showCurrentSize(p);
      break;
    case itemSetCursorColour:
      setCursorColour(p);
      break;
    case itemQuit:
      askQuit(p);
      break;
    default:
      break;
  }
}

}  // namespace shell
