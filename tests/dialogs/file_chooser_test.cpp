#include "dialogs/file_chooser.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "dialogs/text.h"
#include "support/file_bytes.h"
#include "support/file_system_calls.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

std::string repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line + "\n";
  return out;
}

// A small valid sprite file, so that choosing it loads it.
const Bytes tinySprite = spriteFileBytes(3, 3, 1);

// Files F01.SPR .. Fnn.SPR.
void writeNumberedFiles(ZorbitSession& z, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.SPR", i);
    z.writeFile(name, tinySprite);
  }
}

// Starts the program on count numbered files and opens the chooser on them.
void openChooserOn(ZorbitSession& z, int count) {
  writeNumberedFiles(z, count);
  z.startPastInfoBoxes();
  z.run(loadMenu(1));
}

TEST(FileChooser, ListsTheFilesSortedInABoxOfTheirNumber) {
  ZorbitSession z;
  z.writeFile("B.SPR", tinySprite);
  z.writeFile("A.SPR", Bytes(40, 1));
  z.writeFile("AB.SPR", tinySprite);
  z.writeFile("C.PCX", tinySprite);
  z.startPastInfoBoxes();
  z.run(loadMenu(1));
  EXPECT_TRUE(bevelAt(z, 10, 10, 135, 55));
  EXPECT_EQ(z.pixel(136, 30), 0) << "the box ends at x 135";
  EXPECT_EQ(z.pixel(30, 56), 0) << "and at y 55";
  const dialogs::ChooserState& c = z.program().chooser;
  EXPECT_EQ(c.fileList, (std::vector<std::string>{"A.SPR", "AB.SPR", "B.SPR"}));
  EXPECT_EQ(c.fileSizes, (std::vector<std::int32_t>{40, 21, 21}));
  EXPECT_TRUE(textAt(z, "*.spr", 18, 15, 4, 7));
  EXPECT_TRUE(textAt(z, "A.SPR", 17, 27, 7, 1)) << "row 1 highlighted";
  EXPECT_TRUE(textAt(z, "AB.SPR", 17, 35, 1, 7));
  EXPECT_TRUE(textAt(z, "B.SPR", 17, 43, 1, 7));
  EXPECT_EQ(z.pixel(125, 16), 7) << "three files need no scroll bar";
  // The highlight covers row 1's lines 26 to 34 across the list.
  for (int y = 25; y <= 35; ++y) {
    const bool lit = y >= 26 && y <= 34;
    EXPECT_EQ(z.pixel(16, y) == 1, lit) << "line " << y;
    EXPECT_EQ(z.pixel(115, y) == 1, lit) << "line " << y;
  }
  z.run("key Esc");
  EXPECT_FALSE(bevelAt(z, 10, 10, 135, 55));
  EXPECT_EQ(z.program().currentFileName, "") << "nothing was loaded";
}

TEST(FileChooser, ListsTheNamesInOrderWhateverTheirCaseOnDisk) {
  // The directory is read in the order of the names on disk, where every
  // capital sorts before every small letter; the list is in the order of the
  // names it shows.
  struct Case {
    const char* name;
    std::vector<std::string> onDisk;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"all capitals", {"B.SPR", "C.SPR", "A.SPR"}, {"A.SPR", "B.SPR", "C.SPR"}},
      {"small and capital letters", {"b.spr", "C.SPR", "a.Spr"}, {"A.SPR", "B.SPR", "C.SPR"}},
      {"a small name before a capital one",
       {"zed.spr", "Bee.spr", "ant.SPR"},
       {"ANT.SPR", "BEE.SPR", "ZED.SPR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    for (const std::string& file : c.onDisk) z.writeFile(file, tinySprite);
    z.startPastInfoBoxes();
    z.run(loadMenu(1));
    EXPECT_EQ(z.program().chooser.fileList, c.listed);
    for (std::size_t row = 0; row < c.listed.size(); ++row) {
      EXPECT_TRUE(textAt(z, c.listed[row], 17, 27 + 8 * static_cast<int>(row), row == 0 ? 7 : 1,
                         row == 0 ? 1 : 7))
          << "row " << row + 1;
    }
  }
}

TEST(FileChooser, SixteenFilesFitInTheListAndSeventeenNeedTheScrollBar) {
  for (const int count : {15, 16, 17}) {
    ZorbitSession z;
    openChooserOn(z, count);
    EXPECT_EQ(z.pixel(125, 13) == 15, count > 16) << count << " files: the up button";
  }
}

// The scroll bar's thumb with its top line at y: a raised frame over x
// 121..130 and lines y..y + 7 (light top and right, dark left and bottom),
// the track's face inside it and on the line under it.
void expectThumbAt(ZorbitSession& z, int y) {
  for (int yy = y; yy <= y + 8; ++yy) {
    for (int x = 121; x <= 130; ++x) {
      int want = 7;
      if (yy == y + 7 || (x == 121 && yy <= y + 7)) {
        want = 8;
      } else if (yy == y || (x == 130 && yy < y + 7)) {
        want = 15;
      }
      if (yy == y + 8 && yy == 147) want = 15;  // the track's own bottom line
      EXPECT_EQ(z.pixel(x, yy), want) << "thumb at " << y << ": " << x << ", " << yy;
    }
  }
}

// Every pixel of a frame's four lines: the top and right ones in one colour,
// the left and bottom ones, drawn last, in the other.
void expectFrame(ZorbitSession& z, int x1, int y1, int x2, int y2, int topRight, int leftBottom,
                 const char* what) {
  for (int x = x1; x <= x2; ++x) {
    EXPECT_EQ(z.pixel(x, y1), x == x1 ? leftBottom : topRight) << what << ": top at " << x;
    EXPECT_EQ(z.pixel(x, y2), leftBottom) << what << ": bottom at " << x;
  }
  for (int y = y1 + 1; y < y2; ++y) {
    EXPECT_EQ(z.pixel(x1, y), leftBottom) << what << ": left at " << y;
    EXPECT_EQ(z.pixel(x2, y), topRight) << what << ": right at " << y;
  }
}

// Inside a button, the lines y1 + 1 .. y2 - 1: the triangle in colour 6 drawn
// at (121, glyphY) over the box's face.
void expectTriangle(ZorbitSession& z, char glyph, int glyphY, int y1, int y2, const char* what) {
  screen::Surface expected;
  screen::fillBox(expected, 0, 0, 319, 199, 7);
  dialogs::drawText(expected, std::string(1, glyph), 121, glyphY, 6);
  for (int y = y1 + 1; y < y2; ++y) {
    for (int x = 121; x <= 130; ++x) {
      EXPECT_EQ(z.pixel(x, y), expected.pixels[y * 320 + x]) << what << " at " << x << ", " << y;
    }
  }
}

TEST(FileChooser, TheScrollBarHasTwoRaisedButtonsWithTrianglesAndASunkenTrack) {
  ZorbitSession z;
  openChooserOn(z, 20);  // the box reaches down to y 159
  expectFrame(z, 120, 13, 131, 20, 15, 8, "up button");
  expectFrame(z, 120, 149, 131, 156, 15, 8, "down button");
  expectFrame(z, 120, 22, 131, 147, 8, 15, "track");
  expectTriangle(z, '\x1e', 14, 13, 20, "up triangle");
  expectTriangle(z, '\x1f', 149, 149, 156, "down triangle");
}

TEST(FileChooser, TwentyFilesScrollOneEntryAtATimeUntilTheLastIsInRowSixteen) {
  ZorbitSession z;
  openChooserOn(z, 20);
  ASSERT_TRUE(bevelAt(z, 10, 10, 135, 159));
  EXPECT_EQ(z.pixel(125, 13), 15) << "the up button";
  EXPECT_EQ(z.pixel(125, 156), 8) << "the down button";
  expectThumbAt(z, 23);
  EXPECT_TRUE(textAt(z, "F16.SPR", 17, 147, 1, 7));

  z.run(repeat("key Down", 15));
  EXPECT_TRUE(textAt(z, "F16.SPR", 17, 147, 7, 1)) << "row 16 highlighted, nothing scrolled";
  EXPECT_TRUE(textAt(z, "F01.SPR", 17, 27, 1, 7));
  z.run(repeat("key Down", 4));
  EXPECT_TRUE(textAt(z, "F20.SPR", 17, 147, 7, 1));
  EXPECT_TRUE(textAt(z, "F05.SPR", 17, 27, 1, 7));
  // The thumb: round((5 + 16 - 2) x 122 / 20 + 23) = 139.
  expectThumbAt(z, 139);
  for (int y = 23; y < 139; ++y) EXPECT_EQ(z.pixel(125, y), 7) << "the track at line " << y;
  std::vector<std::uint8_t> before(z.program().surface.pixels.begin(),
                                   z.program().surface.pixels.end());
  z.run("key Down");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), z.program().surface.pixels.begin()))
      << "Down on the last entry does nothing";
  z.run("key Enter");
  EXPECT_EQ(z.program().currentFileName, "F20.SPR");
}

TEST(FileChooser, ASecondClickOnARowChoosesItAndRowOneCountsAsClickedAlready) {
  struct Case {
    const char* name;
    std::string clicks;
    bool stillOpen;
    std::string chosen;
  };
  const Case cases[] = {
      {"one click on row 3", chooserRow(3), true, ""},
      {"two clicks on row 3", chooserRow(3) + "\n" + chooserRow(3), false, "F03.SPR"},
      {"row 2, then row 3", chooserRow(2) + "\n" + chooserRow(3), true, ""},
      {"one click on row 1", chooserRow(1), false, "F01.SPR"},
      // Row 3's name is drawn on lines 43..49; line 42 above it is its own.
      {"row 3's top line, then its bottom line", "click 50 42\nclick 50 49", false, "F03.SPR"},
      {"row 4's top line, then row 3's bottom line", "click 50 50\nclick 50 49", true, ""},
      {"two clicks on row 5's bottom line", "click 50 65\nclick 50 65", false, "F05.SPR"},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    openChooserOn(z, 5);
    z.run(c.clicks);
    EXPECT_EQ(bevelAt(z, 10, 10, 135, 71), c.stillOpen) << c.name;
    EXPECT_EQ(z.program().currentFileName, c.chosen) << c.name;
    if (c.stillOpen) {
      EXPECT_TRUE(textAt(z, "F03.SPR", 17, 43, 7, 1)) << c.name << ": row 3 highlighted";
    }
  }
}

TEST(FileChooser, EscAfterScrollingChoosesNothingAndLeavesThePointerWhereItIs) {
  ZorbitSession z;
  openChooserOn(z, 20);
  z.run(repeat("key Down", 18));
  z.run("key Esc");
  EXPECT_FALSE(bevelAt(z, 10, 10, 135, 159));
  EXPECT_EQ(z.program().currentFileName, "");
  // The chooser put the pointer in the middle of its box, (72, 84).
  EXPECT_EQ(z.machine().pointerHalfX(), 144);
  EXPECT_EQ(z.machine().pointerY(), 84);
}

TEST(FileChooser, AClickRightOfOrBelowTheBoxCancelsAndOneLeftOrAboveDoesNothing) {
  struct Case {
    const char* click;
    bool stillOpen;
  };
  const Case cases[] = {{"click 140 40", false}, {"click 60 60", false}, {"click 5 40", true},
                        {"click 60 5", true},    {"click 125 40", true}, {"click 135 40", true}};
  for (const Case& c : cases) {
    ZorbitSession z;
    openChooserOn(z, 3);
    z.run(c.click);
    EXPECT_EQ(bevelAt(z, 10, 10, 135, 55), c.stillOpen) << c.click;
    EXPECT_EQ(z.program().currentFileName, "") << c.click;
  }
}

// The scroll buttons take a click strictly inside their outlines: x 121 to
// 130, the up button on rows 14 to 19, the down one from row 150 to three
// rows above the box's bottom (159 with twenty files).
TEST(FileChooser, TheScrollButtonsCountOnlyInsideTheirOutlines) {
  struct Case {
    int x, y;
    bool steps;
  };
  const Case cases[] = {{121, 152, true}, {130, 152, true},  {120, 152, false}, {131, 152, false},
                        {125, 150, true}, {125, 149, false}, {125, 155, true},  {125, 156, false},
                        {121, 14, true},  {130, 19, true},   {120, 16, false},  {125, 13, false},
                        {125, 20, false}};
  for (const Case& c : cases) {
    ZorbitSession z;
    openChooserOn(z, 20);
    // Row 2 highlighted, so that either button has a step to take.
    z.run("key Down\nmove " + std::to_string(c.x) + " " + std::to_string(c.y));
    ASSERT_TRUE(textAt(z, "F02.SPR", 17, 35, 7, 1));
    z.run("press\nrelease");
    EXPECT_EQ(!textAt(z, "F02.SPR", 17, 35, 7, 1), c.steps) << c.x << "," << c.y;
  }
}

TEST(FileChooser, AHeldScrollButtonStepsOncePerClockTick) {
  ZorbitSession z;
  openChooserOn(z, 40);
  const std::int64_t before = z.machine().clockMs();
  z.run("move 125 152\npress");
  const std::int64_t held = z.machine().clockMs() - before;
  // 15 steps down the rows and 24 scrolls: entry 40 in row 16.
  EXPECT_TRUE(textAt(z, "F40.SPR", 17, 147, 7, 1));
  EXPECT_GE(held, 39 * 54) << "at most one step per 1/18.2 s";
  EXPECT_LT(held, 39 * 65);
  z.run("release\nkey Esc");
}

TEST(FileChooser, SaysSoWhenNoFileMatches) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  std::filesystem::remove(z.directory() + "/DEFAULT.PAL");
  z.program().chooser.fileList = {"KEPT.SPR"};
  z.run(loadMenu(3));
  // "No ", the pattern, the blank cell, " to load": 17 characters.
  EXPECT_TRUE(bevelAt(z, 10, 10, 154, 26));
  EXPECT_TRUE(textAt(z, "No *.pal  to load", 15, 15, 7, 1));
  z.run("key Enter");
  EXPECT_FALSE(bevelAt(z, 10, 10, 154, 26));
  EXPECT_EQ(z.program().chooser.fileList, std::vector<std::string>{"KEPT.SPR"});
  EXPECT_EQ(z.program().settings.paletteFileName, "DEFAULT.PAL");
}

TEST(FileChooser, NamesThatDoNotFitShowUnderTheirAliases) {
  ZorbitSession z;
  z.writeFile("my hero sheet.spr", tinySprite);
  z.writeFile("hero.spr", tinySprite);
  z.startPastInfoBoxes();
  z.run(loadMenu(1));
  EXPECT_EQ(z.program().chooser.fileList, (std::vector<std::string>{"HERO.SPR", "MYHERO~1.SPR"}));
  EXPECT_TRUE(textAt(z, "MYHERO~1.SPR", 17, 35, 1, 7));
  z.run(chooserRow(2) + "\n" + chooserRow(2));
  EXPECT_EQ(z.program().currentFileName, "MYHERO~1.SPR");
  EXPECT_EQ(z.program().sheet.frameWidth, 3) << "the alias opened the file";
}

// Twenty thousand files made in a scrambled order: the chooser lists every
// sprite file among them, sorted, each with its own size, and loads the one
// chosen.
TEST(FileChooser, ListsEveryOneOfTwentyThousandFilesSorted) {
  ZorbitSession z;
  const Bytes larger = spriteFileBytes(4, 4, 2);
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    int n = (i * 7919) % 20000;
    char name[16];
    std::snprintf(name, sizeof name, n % 20 == 0 ? "P%05d.PCX" : "S%05d.SPR", n);
    z.writeFile(name, n % 3 == 0 ? larger : tinySprite);
    if (n % 20 != 0) expected.push_back(name);
  }
  z.writeFile("my long sheet.spr", tinySprite);
  expected.push_back("MYLONG~1.SPR");
  std::sort(expected.begin(), expected.end());

  z.startPastInfoBoxes();
  z.run(loadMenu(1));
  const dialogs::ChooserState& c = z.program().chooser;
  ASSERT_EQ(c.fileList, expected);
  ASSERT_EQ(c.fileSizes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); i += 997) {
    const int n = expected[i][0] == 'S' ? std::stoi(expected[i].substr(1, 5)) : 1;
    const Bytes& made = n % 3 == 0 ? larger : tinySprite;
    EXPECT_EQ(c.fileSizes[i], static_cast<std::int32_t>(made.size())) << expected[i];
  }
  EXPECT_TRUE(textAt(z, "MYLONG~1.SPR", 17, 27, 7, 1)) << "row 1 highlighted";
  EXPECT_TRUE(textAt(z, "S00001.SPR", 17, 35, 1, 7));
  z.run("key Down\nkey Down\nkey Enter");
  EXPECT_EQ(z.program().currentFileName, "S00002.SPR");
  EXPECT_EQ(z.program().sheet.frameWidth, 3) << "the chosen file was loaded";
}

// Whether the directory's entries say what they are, so that listing it
// needs no status of a file (most file systems; some leave it unknown).
bool entriesTellTheirType(const std::string& dir) {
  bool told = true;
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = d != nullptr ? ::readdir(d) : nullptr) told = told && e->d_type != DT_UNKNOWN;
  if (d != nullptr) ::closedir(d);
  return told;
}

// Opening the chooser looks at no file's status: the names come in their
// order from the kept listing and a length only when it is asked for. In a
// directory of 2,000 files it makes no more status calls than in one of 20,
// the first time (the listing read) and again (the listing kept).
TEST(FileChooser, OpensWithoutLookingAtTheFilesItLists) {
  struct Calls {
    std::int64_t first, again;
  };
  auto callsWith = [](int count) {
    ZorbitSession z;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, i % 10 == 3 ? "s%05d.spr" : "S%05d.SPR", i);
      z.writeFile(name, tinySprite);
    }
    z.startPastInfoBoxes();
    const std::string openChooser = mainMenu("load...") + "\n";
    z.run(openChooser);
    CountedFileSystemCalls first;
    z.run(clickItem(1));
    const std::int64_t firstCalls = first.made().statusCalls;
    const dialogs::ChooserState& c = z.program().chooser;
    EXPECT_EQ(c.fileList.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(textAt(z, "S00000.SPR", 17, 27, 7, 1));
    z.run("key Esc\n" + openChooser);
    CountedFileSystemCalls again;
    z.run(clickItem(1));
    const std::int64_t againCalls = again.made().statusCalls;
    // The length of the last file, when asked for: its own status alone.
    CountedFileSystemCalls asked;
    EXPECT_EQ(c.fileSizes[count - 1], static_cast<std::int32_t>(tinySprite.size()));
    EXPECT_EQ(c.fileSizes[count - 1], static_cast<std::int32_t>(tinySprite.size()));
    EXPECT_LE(asked.made().statusCalls, 2) << "a length asked for twice is looked up once";
    z.run("key Esc");
    return Calls{entriesTellTheirType(z.directory()) ? firstCalls : -1, againCalls};
  };
  const Calls few = callsWith(20), many = callsWith(2000);
  EXPECT_LE(many.again, few.again) << "status calls to open the chooser on 2,000 files";
  if (few.first >= 0 && many.first >= 0) {
    EXPECT_LE(many.first, few.first) << "the same, the first time (the listing read)";
  }
}

// Save with the outline on the first cell, up to the name box.
const std::string saveToNameBox = mainMenu("Save") + "\nkey Enter\nkey Enter";

// Starts on the sprite file the command line names and saves up to the name
// box; the file on disk is called file.
void nameBoxAfterOpening(ZorbitSession& z, const std::string& file) {
  z.writeFile(file, spriteFileBytes(20, 20, 1));
  z.startPastInfoBoxes();
  z.run(saveToNameBox);
}

TEST(EnterFileName, PreFillsTheCurrentNameWithoutItsExtensionAndShortensIt) {
  ZorbitSession z({.commandTail = "HERO"});
  nameBoxAfterOpening(z, "HERO.SPR");
  ASSERT_TRUE(bevelAt(z, 80, 70, 208, 102));
  EXPECT_TRUE(textAt(z, "Enter file name", 85, 75, 1, 7));
  EXPECT_TRUE(textAt(z, "HERO", 112, 86, 4, 7));
  EXPECT_EQ(z.program().currentFileName, "HERO");
  z.run("key Esc");
  ASSERT_TRUE(bevelAt(z, 24, 60, 264, 84)) << "Esc ends the entry like Enter: HERO.spr exists";
  z.run("key Enter");  // Cancel
  z.run(saveToNameBox);
  int typedPixels = 0;
  for (int y = 86; y < 94; ++y) {
    for (int x = 112; x < 176; ++x) typedPixels += z.pixel(x, y) == 4;
  }
  EXPECT_EQ(typedPixels, 0) << "nothing to pre-fill the second time";
  EXPECT_EQ(z.program().currentFileName, "");
  z.run("key Enter");
  EXPECT_FALSE(bevelAt(z, 24, 60, 264, 84)) << "an empty name writes nothing and asks nothing";
  EXPECT_EQ(z.readFile("HERO.SPR"), spriteFileBytes(20, 20, 1));
}

TEST(EnterFileName, ALongCurrentNameFillsTheFieldWithItsFirstEight) {
  ZorbitSession z({.commandTail = "ABCDEFGHIJ"});
  nameBoxAfterOpening(z, "abcdefghij.spr");
  EXPECT_TRUE(textAt(z, "ABCDEFGH", 112, 86, 4, 7));
  z.run("type K\nkey Enter");
  EXPECT_TRUE(z.fileExists("ABCDEFGH.spr")) << "the field was full: K was not taken";
}

TEST(EnterFileName, TakesOnlyTheCharactersOfAFileNameAndEightOfThem) {
  struct Case {
    const char* typed;
    const char* written;  // "" when nothing is written
  };
  const Case cases[] = {
      {"type hero\nkey Enter", "HERO.spr"},
      {"type he.r o\nkey Enter", "HERO.spr"},
      {"type a:b\\c/d*e?f,g;h\nkey Enter", "ABCDEFGH.spr"},
      {"type abcdefghij\nkey Enter", "ABCDEFGH.spr"},
      {"type !#$%&'()-@^_`{}~\nkey Enter", "!#$%&'().spr"},
      {"type -@^_`{}~\nkey Enter", "-@^_`{}~.spr"},
      {"type ab\nkey Backspace\nkey Backspace\nkey Backspace\ntype c\nkey Enter", "C.spr"},
      {"type x\nkey Backspace\nkey Enter", ""},
      {"type esc1\nkey Esc", "ESC1.spr"},
      {"type 09az\nkey Enter", "09AZ.spr"},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(saveToNameBox);
    z.run(c.typed);
    std::vector<std::string> spr;
    for (const auto& e : std::filesystem::directory_iterator(z.directory())) {
      std::string n = e.path().filename().string();
      if (n != "ZORBIT.INI" && n != "DEFAULT.PAL") spr.push_back(n);
    }
    if (*c.written == 0) {
      EXPECT_TRUE(spr.empty()) << c.typed;
    } else {
      EXPECT_EQ(spr, std::vector<std::string>{c.written}) << c.typed;
    }
  }
}

}  // namespace
