/*
 * Runs the program from its command line and main menu and checks the screen, the files and the
 * state left behind. Sessions work in a directory of their own, where the tests place sprite and
 * palette files, before the start if the command line names them. Input is given as scripts, and
 * results are read from pixels, colour table, notes on standard error and ZORBIT.INI. Several
 * tests first spoil a value in memory, so that it can only be right again if it was really loaded
 * anew.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "files/sprite_file.h"
#include "shell/startup.h"
#include "support/file_bytes.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

TEST(CommandLine, NamesTheSpriteFileWithoutDirectoryOrExtension) {
  struct Case {
    const char* tail;
    const char* name;
  };
  // The name starts after the last slash, backslash or colon and ends at its first dot, so
  // "..\X.Y.Z" gives X. It is put in upper case, but the added extension is lower case. A tail
  // that is empty or blank gives no name at all, while one that ends in a separator gives the bare
  // extension.
  const Case cases[] = {
      {"C:\\ART\\HERO.PCX", "HERO.spr"},
      {"hero", "HERO.spr"},
      {"C:/art/hero.pcx", "HERO.spr"},
      {"A:HERO", "HERO.spr"},
      {"  HERO.SPR  ", "HERO.spr"},
      {"..\\X.Y.Z", "X.spr"},
      {"", ""},
      {"   ", ""},
      {"DIR\\", ".spr"},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::commandLineFileName(c.tail), c.name) << c.tail;
}

TEST(CommandLine, OpensTheNamedFileFromTheCurrentDirectory) {
  struct Case {
    const char* tail;
    bool opened;
    const char* currentFileName;
    const char* note;  // on standard error, or "" for none
  };
  const Case cases[] = {
      {"C:\\ART\\HERO.PCX", true, "HERO.spr", ""},
      {"hero", true, "HERO.spr", ""},
      {"c:/art/Hero.pcx", true, "HERO.spr", ""},
      {"VILLAIN", false, ".spr", "Zorbit: there is no VILLAIN.SPR here; starting an empty sheet"},
      {"*", false, ".spr", "Zorbit: there is no *.SPR here; starting an empty sheet"},
      {"", false, "", ""},
  };
  const Bytes hero = spriteFileBytes(16, 8, 3);
  for (const Case& c : cases) {
    ZorbitSession z({.commandTail = c.tail});
    // The file is in lower case on disk while the program asks for HERO, so opening it also shows
    // that case does not matter.
    z.writeFile("hero.spr", hero);
    z.start();
    EXPECT_TRUE(bevelAt(z, 41, 30, 273, 94)) << c.tail << ": info box 0 over the sheet";
    z.run("key Enter\nkey Enter");
    const sheet::Sheet& g = z.program().sheet;
    EXPECT_EQ(z.program().currentFileName, c.currentFileName) << c.tail;
    EXPECT_EQ(g.frameWidth, c.opened ? 16 : 20) << c.tail;
    EXPECT_EQ(z.machine().notes(),
              c.note[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.note})
        << c.tail;
    EXPECT_TRUE(z.machine().printed().empty()) << c.tail << ": the text screen stays empty";
    EXPECT_EQ(g.frameHeight, c.opened ? 8 : 20) << c.tail;
    if (c.opened) {
      std::vector<std::uint8_t> frame2;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) frame2.push_back(patternPixel(2, x, y));
      }
      EXPECT_EQ(z.cellPixels(2), frame2) << c.tail << ": the frames stay on the screen";
      // Frames of 16 x 8 have pitches 17 and 9. The point is on the vertical line at x 17 and
      // between the horizontal lines at 27 and 36, so the 8 comes from the vertical one.
      EXPECT_EQ(z.pixel(17, 30), 8) << c.tail << ": under the grid of their size";
    }
  }
}

TEST(CommandLine, ASheetThatCannotBeLoadedIsNamedOnStandardErrorAsWell) {
  ZorbitSession z({.commandTail = "BROKEN"});
  z.writeFile("broken.spr", Bytes{0xFD, 1, 2, 3});
  z.start();
  // The reason is shown in a box that waits for a key, and the note checked below must repeat the
  // same message after the file's name.
  EXPECT_TRUE(textAt(z, files::invalidSpriteMessage, 15, 15, 7, 1)) << "the box keeps its words";
  z.run("key Enter");
  ASSERT_EQ(z.machine().notes().size(), 1u);
  EXPECT_EQ(z.machine().notes()[0], std::string("Zorbit: cannot open BROKEN.SPR: ") +
                                        files::invalidSpriteMessage + " Starting an empty sheet");
  EXPECT_TRUE(z.machine().printed().empty());
}

TEST(MainMenu, NewStartsAnEmptySheetOfTheDefaultSize) {
  ZorbitSession z({.commandTail = "HERO"});
  z.writeFile("HERO.SPR", spriteFileBytes(16, 16, 30));
  z.startPastInfoBoxes();
  ASSERT_EQ(z.program().sheet.frameWidth, 16);
  z.run("move 200 150\nwait 0.1");
  z.run(mainMenu("New"));
  const sheet::Sheet& g = z.program().sheet;
  EXPECT_EQ(g.frameWidth, 20);
  EXPECT_EQ(g.columns, 15);
  EXPECT_EQ(z.program().currentFileName, ".spr");
  // Every cell is looked at, since the 30 frames of the old sheet covered far more than the first
  // few cells.
  for (int k = 0; k < g.frameCount; ++k) {
    ASSERT_EQ(z.cellPixels(k), std::vector<std::uint8_t>(400, 0)) << "cell " << k;
  }
  EXPECT_EQ(z.pixel(17, 30), 0) << "the old grid is gone";
  // The new vertical lines are 21 apart, so x 63 is the third after the left edge, while x 17 now
  // lies inside the first cell.
  EXPECT_EQ(z.pixel(63, 30), 8);
  EXPECT_TRUE(z.machine().pointerVisible());
}

TEST(MainMenu, AfterNewTheCurrentCellHasTheNewSizeAtOnce) {
  // With the pointer on the first cell the box would otherwise wait for the
  // next blink, and a command given before it would work on a rectangle of
  // the old frame size.
  ZorbitSession z({.commandTail = "HERO"});
  z.writeFile("HERO.SPR", spriteFileBytes(64, 64, 2));
  z.startPastInfoBoxes();
  z.run("move 5 5\nwait 0.5");
  // The old rectangle runs from 1 to 64. This makes sure there is a stale size for New to replace.
  ASSERT_EQ(z.program().sheet.cellX2, 64);
  z.run(mainMenu("New"));
  const sheet::Sheet& g = z.program().sheet;
  EXPECT_EQ(g.cellX2 - g.cellX1 + 1, 20);
  EXPECT_EQ(g.cellY2 - g.cellY1 + 1, 20);
  // The corner of the first cell would read 8 if only the grid had been drawn there; the box puts
  // 0 over it.
  EXPECT_EQ(z.pixel(21, 0), 0) << "the box is drawn on the first cell at once";
}

TEST(MainMenu, NewWithItsPaletteGoneKeepsTheColoursAndThePointer) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // The palette goes only after the start, which still needed it, so that New is the first to miss
  // it.
  std::filesystem::remove(z.directory() + "/DEFAULT.PAL");
  z.run(mainMenu("New"));
  EXPECT_TRUE(textAt(z, " Can't find palette :", 15, 23, 1, 7));
  z.run("key Enter\nkey Enter");  // the box, then "No *.pal  to load"
  EXPECT_EQ(z.program().settings.paletteFileName, "DEFAULT.PAL");
  EXPECT_EQ(z.machine().colourTable()[13][0], 45) << "the built-in colours stay";
  EXPECT_TRUE(z.machine().pointerVisible());
  z.run("move 100 100\nwait 0.5");
  EXPECT_TRUE(z.machine().pointerVisible()) << "and stays visible in the main loop";
}

TEST(MainMenu, ShowCurrentSizeShowsTheFrameSizeBetweenTwoBlanks) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run(mainMenu("Show Current size"));
  // The box is 8 pixels for each character plus 8 wide: seven characters from x 10 give 10 + 56 +
  // 8 = 74. The 17 characters of the message about missing PCX files end at 154 in the same way.
  EXPECT_TRUE(bevelAt(z, 10, 10, 74, 26));
  EXPECT_TRUE(textAt(z, " 20x20 ", 15, 15, 7, 1)) << "highlighted";
  z.run("key Enter");
  EXPECT_FALSE(bevelAt(z, 10, 10, 74, 26));
}

TEST(MainMenu, LoadingAPcxPictureOffersThePcxFiles) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run(loadMenu(2));
  EXPECT_TRUE(textAt(z, "No *.pcx  to load", 15, 15, 7, 1));
  z.run("key Enter");
  EXPECT_FALSE(bevelAt(z, 10, 10, 154, 26));
}

TEST(MainMenu, ALoadedSheetGetsItsPaletteAndTheBoxOnTheFirstCell) {
  ZorbitSession z;
  z.writeFile("HERO.SPR", spriteFileBytes(16, 16, 4));
  z.startPastInfoBoxes();
  // A palette of the run that is not the default one on disk.
  z.program().palette.palette[5] = {1, 1, 1};
  z.run("move 200 150\nwait 0.1");
  // The box must have left the first cell, or its reset by the load could not be told from doing
  // nothing.
  ASSERT_NE(z.program().sheet.boxX, 0);
  z.run(loadMenu(1) + "\n" + chooseRow(1));
  EXPECT_EQ(z.program().sheet.frameWidth, 16);
  EXPECT_EQ(z.program().palette.palette[5].red, 42) << "DEFAULT.PAL loaded again";
  // The box was reset to the first cell, so the main loop did not redraw a
  // grid line where the box stood on the old grid, from (189, 147).
  EXPECT_EQ(z.pixel(189, 150), 0);
  // Both points lie inside one frame of the new grid, x 188 to 203 and y 137 to 152. That is cell
  // 155, far past the four loaded, so it is blank and a line there could only come from the old
  // grid.
  EXPECT_EQ(z.pixel(195, 147), 0);
  // The pointer is still at x 200, and 200 / 17 = 11 columns of pitch 17 give 187.
  EXPECT_EQ(z.program().sheet.boxX, 187) << "the box is on the pointer's cell of the new grid";
  EXPECT_TRUE(z.machine().pointerVisible());
}

TEST(MainMenu, APaletteLoadedWithNoIsForThisRunOnly) {
  struct Case {
    const char* answer;
    int row;
    const char* kept;  // the palette ZORBIT.INI names afterwards
  };
  const Case cases[] = {{"No", 4, "DEFAULT.PAL"}, {"Yes", 3, "OTHER.PAL"}};
  // All black but for colour 5, which serves as the mark that this palette is the one in use.
  std::vector<std::array<int, 3>> other(256, {0, 0, 0});
  other[5] = {1, 2, 3};
  // Builds the whole settings line byte for byte, so that a change in quoting, order or line end
  // fails too.
  auto ini = [](const std::string& palette, int w, int h, int colour) {
    std::string line = "\"zorbit 2.0\",\"" + palette + "\"," + std::to_string(w) + "," +
                       std::to_string(h) + "," + std::to_string(colour) + "\r\n";
    return Bytes(line.begin(), line.end());
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("OTHER.PAL", paletteFileBytes(other));
    z.startPastInfoBoxes();
    z.run(loadMenu(3) + "\n" + chooseRow(2) + "\n" + clickItem(c.row));
    ASSERT_EQ(z.machine().colourTable()[5], (std::array<std::uint8_t, 3>{1, 2, 3})) << c.answer;
    EXPECT_EQ(z.readFile("ZORBIT.INI"), ini(c.kept, 20, 20, 14)) << c.answer;

    // Settings written later keep the palette the file named.
    z.run(mainMenu("Set Cursor Color") + "\ntype 9\nkey Enter");
    // After the answer No, the run uses OTHER.PAL while the file names DEFAULT.PAL. Saving another
    // setting must write the file's palette, or the choice for this run would become permanent.
    EXPECT_EQ(z.readFile("ZORBIT.INI"), ini(c.kept, 20, 20, 9)) << c.answer << ", cursor colour";
    z.run(mainMenu("Set Sprite size") + "\ntype 32\nkey Enter\ntype 16\nkey Enter\n" +
          clickItem(3) + "\nkey Enter");
    EXPECT_EQ(z.readFile("ZORBIT.INI"), ini(c.kept, 32, 16, 9)) << c.answer << ", sprite size";

    // The run goes on with the palette it loaded: New loads it again.
    z.program().palette.palette[5] = {9, 9, 9};
    // Colour 5 was just spoiled in memory, so 1, 2, 3 in the colour table means New read OTHER.PAL
    // again, even where ZORBIT.INI names DEFAULT.PAL.
    z.run(mainMenu("New"));
    EXPECT_EQ(z.machine().colourTable()[5], (std::array<std::uint8_t, 3>{1, 2, 3})) << c.answer;
  }
}

}  // namespace
