/*
 * Runs scripted sessions of the program and checks which cells count as changed since the sheet
 * was last saved, loaded or started anew, and what follows from that. Tests paint a known picture
 * without marking anything, run edit commands that do mark, then compare the marked cells and the
 * window title, whose star stands for unsaved work. Saves must clear the marks of the cells they
 * wrote, while New and a successful load clear them all. The later tests use the same state to
 * decide whether the close button asks first and whether a recovery file is written. That file is
 * parsed again and compared with the frames read from the session.
 */
#include "shell/unsaved_changes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_session.h"
#include "formats/sprite_file.h"
#include "support/cell_fixtures.h"
#include "support/file_bytes.h"
#include "support/pcx_fixtures.h"
#include "support/screen_checks.h"

namespace {

using namespace testing_support;

// Gives colours 10 to 99, so a painted pixel is never the blank 0. The unequal weights make a flip
// or a turn alter the frame: pixel (0, 0) is 10, while its mirror (19, 0) is 10 + 133 % 90 = 53.
// With a symmetrical picture such a command would change nothing and the marks could not be
// checked.
int picture(int u, int v) { return 10 + (u * 7 + v * 3) % 90; }

// The cells marked as changed.
std::vector<int> markedCells(ZorbitSession& z) {
  // Cells are visited in rising order, so the expected lists in the tests must be written in
  // rising order too.
  std::vector<int> out;
  for (int k = 0; k < z.program().sheet.frameCount; ++k) {
    if (shell::cellChanged(z.program(), k)) out.push_back(k);
  }
  return out;
}

// Saves the cells up to `cell` (on the first row) under the name.
std::string saveUpTo(int cell, const std::string& name) {
  // The outline's corner follows the pointer: column (x - 10) / 21.
  return mainMenu("Save") + "\nkey Enter\nclick " + std::to_string(21 * cell + 20) + " 15\ntype " +
         name + "\nkey Enter\nwait 6";
}

// Cells clear of the menus at (10, 10).
constexpr int cellA = 20, cellB = 23;

// Two cells are painted but the command runs on cell A alone, so a mark on cell B, or one caused
// by the painting itself, shows up as an extra entry.
TEST(UnsavedChanges, EachCommandMarksTheCellsItChangedAndNoOther) {
  struct Case {
    const char* name;
    int item;
    std::string answer;  // what follows the item, if it asks
    bool changes;
  };
  // What counts is whether the frame's pixels end up different, not whether a command ran. Pasting
  // the blank clipboard wipes the picture and marks the cell, but pasting it with Front leaves the
  // picture as it was and must not.
  const Case cases[] = {
      {"Copy", copy, "", false},
      {"Cut", cut, "", true},
      {"Paste of the blank clipboard", paste, "", true},
      {"Flip x", flipX, "", true},
      {"Flip y", flipY, "", true},
      {"Turn 90", turn90, "", true},
      {"Zoom in by 20", zoomIn, "type 20\nkey Enter", true},
      {"SPaste, then Esc", specialPaste, "key Esc", false},
      {"SPaste Front of the blank clipboard", specialPaste, clickItem(1), false},
      {"Undo before any change", undo, "", false},
      {"Edit, left at once", edit, "key Enter\nclick 210 10", false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, cellA, picture);
    paintCell(z, cellB, picture);
    z.run(clickCell(z, cellA) + "\n" + clickEditItem(c.item));
    if (!c.answer.empty()) z.run(c.answer);
    z.run("wait 0.2");
    EXPECT_EQ(markedCells(z), c.changes ? std::vector<int>{cellA} : std::vector<int>{}) << c.name;
    EXPECT_EQ(shell::hasUnsavedChanges(z.program()), c.changes) << c.name;
    EXPECT_EQ(z.machine().title(), c.changes ? "*Zorbit - untitled" : "Zorbit - untitled")
        << c.name;
  }
}

// One pixel set with the editor's pencil, at each edge and corner of the
// frame: the cell is marked wherever in it the change lies, and no other.
TEST(UnsavedChanges, ADotAtAnyEdgeOfTheFrameMarksItsCell) {
  struct Case {
    int width, height, cell;
    int u, v;  // the pixel drawn
  };
  // The 20 x 20 rows take two opposite corners and a point on each edge, where a comparison one
  // row or column short would miss the dot. The 7 x 33 and 33 x 7 frames catch a mix-up of width
  // and height, which square frames would hide.
  const Case cases[] = {
      {20, 20, cellA, 0, 0},  {20, 20, cellA, 19, 19}, {20, 20, cellA, 10, 19},
      {20, 20, cellA, 19, 7}, {20, 20, cellA, 0, 12},  {20, 20, cellA, 5, 0},
      {7, 33, 9, 3, 32},      {7, 33, 9, 6, 0},        {33, 7, 2, 32, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", cell " << c.cell
                                    << ", pixel " << c.u << "," << c.v);
    ZorbitSession z;
    z.startPastInfoBoxes();
    if (c.width != 20 || c.height != 20) {
      layOutSheet(z, c.width, c.height);
      z.run("wait 0.1");
      // Laying out the sheet for the test must leave no marks behind, or the check for exactly one
      // marked cell would not be about the dot.
      shell::forgetChanges(z.program(), "");
    }
    editor_testing::openEditor(z, c.cell);
    z.run(editor_testing::moveToPixel(z, c.u, c.v) + "press\nrelease\nkey Esc");
    // Pixels are stored row by row: in a 20 x 20 frame pixel (19, 7) is at 7 * 20 + 19 = 159.
    // Checking the dot first keeps a click that missed from looking like a missing mark.
    ASSERT_EQ(z.cellPixels(c.cell)[c.v * c.width + c.u], 15) << "the dot is drawn";
    EXPECT_EQ(markedCells(z), std::vector<int>{c.cell});
    EXPECT_EQ(z.machine().title(), "*Zorbit - untitled");
  }
}

TEST(UnsavedChanges, UndoMarksTheCellItPutsBack) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, cellA, picture);
  editCell(z, cellA, flipX);
  z.run(mainMenu("Save") + "\nkey Enter\nclick 310 195\ntype all\nkey Enter\nwait 6");
  ASSERT_FALSE(shell::hasUnsavedChanges(z.program())) << "everything saved";
  // Undo from another cell puts the unflipped frame back on cell A.
  editCell(z, cellB, undo);
  // The save made the flipped frame the saved one, so going back to the unflipped frame is a new
  // difference from the file. The mark belongs to the cell that undo writes, not to cell B, where
  // the command was given.
  EXPECT_EQ(markedCells(z), std::vector<int>{cellA});
}

TEST(UnsavedChanges, ASaveClearsOnlyTheCellsItWrote) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  for (int cell : {3, 30}) {
    paintCell(z, cell, picture);
    editCell(z, cell, flipX);
  }
  ASSERT_EQ(markedCells(z), (std::vector<int>{3, 30}));
  z.run(saveUpTo(5, "part"));
  // A file of 20 x 20 frames takes 7 bytes once and 406 for each cell, 400 of them pixels. Six
  // cells make 2443 bytes, which proves that the outline ended on cell 5.
  ASSERT_EQ(z.readFile("PART.spr").size(), 7u + 6 * 406) << "cells 0 to 5 were saved";
  EXPECT_EQ(markedCells(z), std::vector<int>{30}) << "the change in cell 30 is not saved";
  EXPECT_TRUE(shell::hasUnsavedChanges(z.program()));
  EXPECT_EQ(z.machine().title(), "*Zorbit - PART.SPR");

  // Saving the whole sheet (the outline on the last cell) leaves nothing.
  z.run(mainMenu("Save") + "\nkey Enter\nclick 310 195\ntype whole\nkey Enter\nwait 6");
  // All 15 x 9 = 135 cells are in the file, 54817 bytes, so cell 30 is now saved as well.
  EXPECT_EQ(z.readFile("WHOLE.spr").size(), 7u + 135 * 406);
  EXPECT_FALSE(shell::hasUnsavedChanges(z.program()));
  EXPECT_EQ(z.machine().title(), "Zorbit - WHOLE.SPR");
}

TEST(UnsavedChanges, ASaveThatWritesNothingClearsNothing) {
  struct Case {
    const char* name;
    std::string steps;
  };
  // After Save, the Enters answer the info box, the outline and the name, in that order. Three of
  // them therefore hand in an empty name on a sheet that has none yet.
  const Case cases[] = {
      {"Esc on the outline", mainMenu("Save") + "\nkey Enter\nkey Esc"},
      {"an empty name", mainMenu("Save") + "\nkey Enter\nkey Enter\nkey Enter"},
      {"Cancel to overwriting", saveUpTo(2, "old") + "\n" + mainMenu("Save") +
                                    "\nkey Enter\nkey Enter\ntype old\nkey Enter\nkey Enter"},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("OLD.SPR", spriteFileBytes(20, 20, 1));
    z.startPastInfoBoxes();
    paintCell(z, 0, picture);
    editCell(z, 0, flipX);
    z.run(c.steps + "\nwait 6");
    EXPECT_EQ(markedCells(z), std::vector<int>{0}) << c.name;
  }
}

TEST(UnsavedChanges, ASaveThatWritesNothingKeepsTheSheetsName) {
  struct Case {
    const char* name;
    std::string steps;
  };
  // This sheet already has a name, so four Backspaces are needed to remove the letters of HERO
  // before Enter hands in an empty one.
  const Case cases[] = {
      {"Esc on the outline", mainMenu("Save") + "\nkey Enter\nkey Esc"},
      {"the name erased",
       mainMenu("Save") + "\nkey Enter\nkey Enter\n" +
           "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Enter"},
  };
  for (const Case& c : cases) {
    ZorbitSession z({.commandTail = "hero"});
    z.writeFile("HERO.SPR", spriteFileBytes(20, 20, 1));
    z.startPastInfoBoxes();
    editCell(z, 0, flipY);
    ASSERT_EQ(z.machine().title(), "*Zorbit - HERO.SPR") << c.name;
    z.run(c.steps + "\nwait 6");
    EXPECT_EQ(z.machine().title(), "*Zorbit - HERO.SPR") << c.name;
    // The file on disk must still hold its first bytes: a save given up halfway may neither rename
    // the sheet nor touch the old file.
    EXPECT_EQ(z.readFile("HERO.SPR"), spriteFileBytes(20, 20, 1)) << c.name;
  }
}

// A save of the first n cells, whatever n, clears the marks of those cells.
TEST(UnsavedChanges, ASaveOfTheFirstCellsClearsTheirMarksAndNoOthers) {
  struct Case {
    int lastSaved;  // the outline's last cell
    std::vector<int> left;
  };
  // The changed cells 0, 1, 5 and 6 sit right at the ends of the saved ranges. Saving up to 5 must
  // clear 5 itself and keep 6, so a range one cell too long or too short fails.
  const Case cases[] = {{0, {1, 5, 6}}, {1, {5, 6}}, {5, {6}}, {6, {}}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    for (int cell : {0, 1, 5, 6}) {
      paintCell(z, cell, picture);
      editCell(z, cell, flipX);
    }
    z.run(saveUpTo(c.lastSaved, "part"));
    ASSERT_EQ(z.readFile("PART.spr").size(), 7u + (c.lastSaved + 1) * 406) << c.lastSaved;
    EXPECT_EQ(markedCells(z), c.left) << "cells 0 to " << c.lastSaved << " saved";
    EXPECT_EQ(shell::hasUnsavedChanges(z.program()), !c.left.empty()) << c.lastSaved;
  }
}

TEST(UnsavedChanges, NewAndALoadForgetEveryChange) {
  ZorbitSession z;
  z.writeFile("HERO.SPR", spriteFileBytes(16, 16, 3));
  z.writeFile("EMPTY.SPR", {});
  z.startPastInfoBoxes();
  paintCell(z, cellA, picture);
  editCell(z, cellA, flipX);
  ASSERT_TRUE(shell::hasUnsavedChanges(z.program()));

  // A file that cannot be loaded leaves the sheet, and its changes.
  z.run(loadMenu(1) + "\n" + chooseRow(1) + "\nkey Enter");
  // The frame width is still 20, which shows that the failed load did not lay out a new grid.
  // Dropping the marks here would lose track of work that is still on the sheet.
  ASSERT_EQ(z.program().sheet.frameWidth, 20);
  EXPECT_EQ(markedCells(z), std::vector<int>{cellA}) << "after the invalid EMPTY.SPR";

  z.run(loadMenu(1) + "\n" + chooseRow(2));
  ASSERT_EQ(z.program().sheet.frameWidth, 16);
  EXPECT_EQ(markedCells(z), std::vector<int>{});
  // A 16 x 16 frame and its grid line take 17 pixels. On the 320 x 200 screen, with one more line
  // to close the grid, that gives 319 / 17 = 18 columns and 199 / 17 = 11 rows, so 198 cells. A
  // list still sized for the old 135 would not cover the new grid.
  EXPECT_EQ(z.program().changes.marked.size(), 198u) << "one mark per cell of the new grid";
  EXPECT_EQ(z.machine().title(), "Zorbit - HERO.SPR");

  editCell(z, 2, flipX);
  ASSERT_EQ(z.machine().title(), "*Zorbit - HERO.SPR");
  z.run(mainMenu("New"));
  EXPECT_FALSE(shell::hasUnsavedChanges(z.program()));
  EXPECT_EQ(z.machine().title(), "Zorbit - untitled");
}

TEST(UnsavedChanges, ASheetResizeMarksEveryCellOfTheNewGrid) {
  // The cut's buttons on the resize panel, and its Apply.
  const std::string x1Up = "click 188 64\n", x2Down = "click 153 82\n", y2Down = "click 201 82\n",
                    apply = "click 210 100";
  struct Case {
    const char* name;
    std::string cut;
    int width, height;
    std::size_t cells;
  };
  // The first row clicks twice on each side, so 20 - 2 - 2 = 16 pixels remain. In the second,
  // frames of 19 pixels still give 15 columns, because 16 would need 16 * 20 + 1 = 321 pixels on a
  // screen 320 wide.
  const Case cases[] = {
      {"narrowed by two pixels on each side", x1Up + x1Up + x2Down + x2Down, 16, 20, 18u * 9u},
      // Frames of 19 x 20 and 20 x 19 still make 15 x 9 cells: the count
      // alone does not tell the sheet was cut. A cell of the first column
      // lies over the same blank pixels as before.
      {"one column less, as many cells", x1Up, 19, 20, 15u * 9u},
      {"one row less, as many cells", y2Down, 20, 19, 15u * 9u},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    // The resize question (edit item 19), "No", then the cut applied.
    z.run("click 115 10\n" + clickEditItem(resize) + "\nclick 40 34");
    z.run(c.cut + apply);
    ASSERT_EQ(z.program().sheet.frameWidth, c.width) << c.name;
    ASSERT_EQ(z.program().sheet.frameHeight, c.height) << c.name;
    // Nothing was painted, so the pixels alone cannot tell that the sheet changed. The marks have
    // to follow from the new frame size.
    EXPECT_EQ(markedCells(z).size(), c.cells) << c.name << ": every cell of the new grid";
    EXPECT_TRUE(shell::hasUnsavedChanges(z.program())) << c.name;
    EXPECT_EQ(z.machine().title(), "*Zorbit - untitled") << c.name;
  }
}

TEST(UnsavedChanges, APcxImportMarksTheCellsItPainted) {
  ZorbitSession z;
  z.writeFile("picture.pcx", readFixture("im_40x30.pcx"));
  z.startPastInfoBoxes();
  // load..., PCX, the first file, Don't Match: the 40 x 30 picture covers
  // cells 0 and 1 of the first two rows, and the band of 64 lines that the
  // import paints reaches those of the third row too.
  z.run("key Esc\nclick 40 26\nclick 40 26\nclick 50 30\nclick 40 34");
  EXPECT_EQ(markedCells(z), (std::vector<int>{0, 1, 15, 16, 30, 31}));
  EXPECT_EQ(z.machine().title(), "*Zorbit - untitled") << "the sheet is not the PCX file";
}

TEST(UnsavedChanges, TheSheetNamedOnTheCommandLineNamesTheWindow) {
  struct Case {
    const char* tail;
    const char* title;
  };
  // The window takes its name from the sheet actually loaded: the folder and the extension typed
  // are dropped, so hero.pcx still finds the sprite file. No file matches villain, so that sheet
  // stays untitled.
  const Case cases[] = {
      {"hero", "Zorbit - HERO.SPR"},
      {"c:\\art\\hero.pcx", "Zorbit - HERO.SPR"},
      {"villain", "Zorbit - untitled"},
      {"", "Zorbit - untitled"},
  };
  for (const Case& c : cases) {
    ZorbitSession z({.commandTail = c.tail});
    z.writeFile("hero.spr", spriteFileBytes(16, 8, 2));
    z.startPastInfoBoxes();
    EXPECT_EQ(z.machine().title(), c.title) << c.tail;
    EXPECT_FALSE(shell::hasUnsavedChanges(z.program())) << c.tail;
  }
}

TEST(CloseButton, WithNothingUnsavedTheProgramEndsAtOnce) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.machine().requestClose();
  // The request is answered by the running program, so the script has to let some time pass before
  // the result can be checked.
  z.run("wait 0.1");
  EXPECT_TRUE(z.ended());
  EXPECT_EQ(z.exitCode(), 0);
  EXPECT_FALSE(z.machine().inGraphics());
}

TEST(CloseButton, WithUnsavedChangesItAsksWithSaveHighlightedWhateverTheMenusRemember) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, cellA, picture);
  editCell(z, cellA, flipX);
  // The main menu left on its second row (it opens on the edit menu's
  // Flip x, row 7): the menus now remember row 2, which would be " leave "
  // in the two-row question.
  z.run("key Esc\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Esc");
  // Five steps up from row 7 give row 2. If the memory held row 1 instead, the next check would
  // pass even for a question that opened on the remembered row.
  ASSERT_EQ(z.program().menus.menuMemory, 2);

  z.machine().requestClose();
  z.run("wait 0.1");
  ASSERT_TRUE(bevelAt(z, 10, 10, 74, 34)) << "the Quit question";
  EXPECT_TRUE(textAt(z, " save! ", 15, 15, 7, 1)) << "\" save! \" is highlighted";
  EXPECT_TRUE(textAt(z, " leave ", 15, 23, 1, 7));
  z.run("key Esc");
  EXPECT_FALSE(z.ended()) << "Esc keeps the program and the sheet";
  // The question opens on its own first row and must not store it, or closing the window and then
  // pressing Esc would move the highlight in later menus.
  EXPECT_EQ(z.program().menus.menuMemory, 2) << "the remembered row is as it was";
  EXPECT_TRUE(shell::hasUnsavedChanges(z.program()));

  // Menu Quit still starts on the remembered row.
  z.run(mainMenu("Quit"));
  EXPECT_TRUE(textAt(z, " save! ", 15, 15, 7, 1));
  z.run("key Esc");

  z.machine().requestClose();
  z.run("wait 0.1\nkey Down\nkey Enter");
  EXPECT_TRUE(z.ended()) << "\" leave \" ends it";
  EXPECT_EQ(z.exitCode(), 0);
}

TEST(CloseButton, SaveRunsSaveAndEndsOnlyWhenNothingIsLeftUnsaved) {
  struct Case {
    const char* name;
    std::string save;  // after " save! ": info box 2, the outline, the name
    bool ends;
    const char* file;  // written by the save, or ""
  };
  // In the second row the click at x 62 puts the outline on column (62 - 10) / 21 = 2. Only cells
  // 0 to 2 are written, the change in cell 20 stays unsaved and the program must go on.
  const Case cases[] = {
      {"the whole sheet", "key Enter\nclick 310 195\ntype all\nkey Enter\nwait 6", true, "ALL.spr"},
      {"only the first cells", "key Enter\nclick 62 15\ntype part\nkey Enter\nwait 6", false,
       "PART.spr"},
      {"Esc on the outline", "key Enter\nkey Esc", false, ""},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, cellA, picture);
    editCell(z, cellA, flipX);
    z.machine().requestClose();
    z.run("wait 0.1\nkey Enter\n" + c.save);
    EXPECT_EQ(z.ended(), c.ends) << c.name;
    if (c.ends) {
      EXPECT_EQ(z.exitCode(), 0) << c.name;
    } else {
      // Only the start of the title is compared, since the rest differs: after the partial save
      // the sheet is named PART.SPR, after Esc it is still untitled.
      EXPECT_EQ(z.machine().title().rfind("*Zorbit", 0), 0u) << c.name << ": still marked";
      EXPECT_FALSE(bevelAt(z, 10, 10, 74, 34)) << c.name << ": back on the sheet";
    }
    if (c.file[0] != 0) {
      EXPECT_TRUE(z.fileExists(c.file)) << c.name;
    }
  }
}

TEST(CloseButton, ARequestInAnotherScreenIsAnsweredBackOnTheSheet) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, cellA, picture);
  editCell(z, cellA, flipX);
  z.run(loadMenu(1));  // the chooser: "No *.spr  to load"
  z.machine().requestClose();
  z.run("wait 0.2");
  EXPECT_FALSE(z.ended());
  // The request has to wait while the chooser is open and must not get lost. It is answered once
  // Enter has closed the box and the sheet is back.
  EXPECT_FALSE(bevelAt(z, 10, 10, 74, 34)) << "no question inside another box";
  z.run("key Enter\nwait 0.2");
  EXPECT_TRUE(bevelAt(z, 10, 10, 74, 34)) << "the question, back on the sheet";
  EXPECT_TRUE(textAt(z, " save! ", 15, 15, 7, 1));
}

// Every cell of a recovery file, as the frames of the sheet's grid.
std::vector<std::vector<std::uint8_t>> recoveredCells(ZorbitSession& z, const std::string& name) {
  // Returns an empty list when the file cannot be parsed, so callers check the number of cells
  // before they index into it.
  std::vector<std::uint8_t> bytes = z.readFile(name);
  std::optional<formats::SpriteImage> image = formats::parseSpriteFile(bytes);
  std::vector<std::vector<std::uint8_t>> cells;
  if (!image) return cells;
  for (int k = 0; k < image->slotCount; ++k) {
    // Each slot is blockWords words long and has 4 bytes ahead of its pixels. Exactly width *
    // height bytes are copied after those, so any filler at the end of a slot stays out of the
    // comparison with cellPixels.
    const std::uint8_t* slot = reinterpret_cast<const std::uint8_t*>(
        image->words.data() + static_cast<std::size_t>(k) * image->blockWords);
    cells.emplace_back(slot + 4, slot + 4 + image->frameWidth * image->frameHeight);
  }
  return cells;
}

TEST(Recovery, WritesEveryCellOnlyWhenThereAreUnsavedChanges) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, cellA, picture);
  // Cell A was painted without a command and carries no mark, so the returned name is empty and no
  // file appears.
  EXPECT_EQ(shell::writeRecoveryFile(z.program()), "") << "nothing unsaved: no file";
  EXPECT_FALSE(z.fileExists("RECOVER.SPR"));

  paintCell(z, cellB, picture);
  editCell(z, cellB, flipX);
  z.writeFile("RECOVER.SPR", {1, 2, 3});
  EXPECT_EQ(shell::writeRecoveryFile(z.program()), "RECOVER1.SPR") << "RECOVER.SPR is taken";
  EXPECT_EQ(z.readFile("RECOVER.SPR"), (Bytes{1, 2, 3})) << "and kept";
  std::vector<std::vector<std::uint8_t>> cells = recoveredCells(z, "RECOVER1.SPR");
  ASSERT_EQ(cells.size(), 135u);
  // Cell A is compared too, although only cell B is marked: the recovery file holds the whole
  // sheet, not just the changed cells.
  for (int k = 0; k < 135; ++k) EXPECT_EQ(cells[k], z.cellPixels(k)) << "cell " << k;
}

TEST(Recovery, InsideACommandTheSheetIsTakenAsTheCommandFoundIt) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, picture);
  editCell(z, 0, flipX);
  const std::vector<std::uint8_t> cell0 = z.cellPixels(0);
  // The main menu covers cell 0 now.
  z.run("key Esc");
  // Makes sure that the menu really hides part of cell 0. Otherwise a recovery file read straight
  // from the screen would pass as well.
  ASSERT_NE(z.cellPixels(0), cell0);
  EXPECT_EQ(shell::writeRecoveryFile(z.program()), "RECOVER.SPR");
  std::vector<std::vector<std::uint8_t>> cells = recoveredCells(z, "RECOVER.SPR");
  ASSERT_EQ(cells.size(), 135u);
  EXPECT_EQ(cells[0], cell0) << "the frame, not the menu over it";
}

// The recovery file has the sheet's frame size, outside a command and
// inside one (the main menu open over cell 0).
TEST(Recovery, HoldsTheFramesAtTheSheetsSize) {
  struct Case {
    int width, height;
    bool inCommand;
  };
  // A 7 x 33 frame has 231 pixels, an odd number that cannot fill whole words, so this size also
  // tests the filler at the end of a slot.
  const Case cases[] = {{16, 8, false}, {16, 8, true}, {7, 33, false}, {7, 33, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << (c.inCommand ? ", inside a command" : ""));
    ZorbitSession z({.commandTail = "hero"});
    z.writeFile("HERO.SPR", spriteFileBytes(c.width, c.height, 3));
    z.startPastInfoBoxes();
    editCell(z, 1, flipX);
    const int cells = z.program().sheet.frameCount;
    std::vector<std::vector<std::uint8_t>> expected;
    // The frames are read before the menu opens, because cellPixels would return the menu's pixels
    // for the cells under it.
    for (int k = 0; k < cells; ++k) expected.push_back(z.cellPixels(k));
    if (c.inCommand) z.run("key Esc");
    ASSERT_EQ(shell::writeRecoveryFile(z.program()), "RECOVER.SPR");
    const std::optional<formats::SpriteImage> image =
        formats::parseSpriteFile(z.readFile("RECOVER.SPR"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frameWidth, c.width);
    EXPECT_EQ(image->frameHeight, c.height);
    EXPECT_EQ(recoveredCells(z, "RECOVER.SPR"), expected);
  }
}

TEST(Recovery, AnEndBySignalWritesTheFileAndSaysWhereOnlyWithUnsavedChanges) {
  for (const bool unsaved : {true, false}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCell(z, cellA, picture);
    if (unsaved) editCell(z, cellA, flipX);
    // The function is called directly and no signal is raised, so the test process lives on to
    // look at the notes and the file.
    shell::endOnSignal(z.program(), "SIGTERM");
    const std::vector<std::string> said =
        unsaved ? std::vector<std::string>{"Zorbit: ended by SIGTERM; the unsaved sheet is in "
                                           "RECOVER.SPR (open it with load... Sprite)"}
                : std::vector<std::string>{};
    EXPECT_EQ(z.machine().notes(), said) << unsaved;
    EXPECT_TRUE(z.machine().printed().empty()) << unsaved << ": standard output carries nothing";
    EXPECT_EQ(z.fileExists("RECOVER.SPR"), unsaved) << unsaved;
  }
}

TEST(Recovery, NamesStayShortAndNeverTakeAnExistingFile) {
  ZorbitSession z;
  // The digits take the place of letters so that the name keeps to 8 characters: n = 9 gives
  // recover9, n = 10 gives recove10. The files are in lower case, so a name must count as taken
  // whatever its case.
  for (int n = 0; n <= 12; ++n) {
    std::string digits = n == 0 ? "" : std::to_string(n);
    z.writeFile(std::string("recover").substr(0, 8 - digits.size()) + digits + ".spr", {0});
  }
  z.startPastInfoBoxes();
  EXPECT_EQ(shell::freeRecoveryName(z.program()), "RECOVE13.SPR");
  // Held by a directory and a FIFO: neither is a file to write over.
  std::filesystem::create_directory(z.directory() + "/RECOVE13.SPR");
  ::mkfifo((z.directory() + "/recove14.spr").c_str(), 0600);
  // Numbers 13 and 14 are now held by things that are not regular files, so the search has to ask
  // whether a name exists at all, not whether it is a file.
  EXPECT_EQ(shell::freeRecoveryName(z.program()), "RECOVE15.SPR");
}

}  // namespace
