#include "files/sprite_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "support/cell_fixtures.h"
#include "support/file_bytes.h"
#include "support/file_system_calls.h"
#include "support/refusing_directory.h"
#include "support/scratch_directory.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

// Paints frame f of patternPixel into cell k of the screen, as if drawn.
void paintCell(ZorbitSession& z, int k, int f) {
  testing_support::paintCell(z, k, [f](int x, int y) { return patternPixel(f, x, y); });
}

std::vector<std::uint8_t> patternFrame(int f, int w, int h) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(patternPixel(f, x, y));
  }
  return out;
}

// Pixel (x, y) of slot k of a sprite file of w x h frames as the file
// states it: the byte where the length field puts it, 0 where the file
// lacks it.
std::uint8_t filePixel(const Bytes& file, int w, int h, int k, int x, int y) {
  const std::size_t length = static_cast<std::size_t>(wordAt(file, 5));
  const std::size_t at =
      static_cast<std::size_t>(k) * 2 * (w * h / 2 + 3) + 4 + static_cast<std::size_t>(y * w + x);
  return at < length && 7 + at < file.size() ? file[7 + at] : 0;
}

void expectFramesOfFile(ZorbitSession& z, const Bytes& file, int w, int h, int slots,
                        const std::string& what) {
  const sheet::Sheet& g = z.program().sheet;
  for (int k = 0; k < g.frameCount; ++k) {
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        expected.push_back(k < slots ? filePixel(file, w, h, k, x, y) : 0);
    }
    ASSERT_EQ(z.cellPixels(k), expected) << what << ": cell " << k;
  }
}

const std::string outlineThenName = "key Enter\nkey Enter";
const std::string save = mainMenu("Save");

TEST(SaveSpriteFile, OneCellOfTwentyByTwentyIsA413ByteFile) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 0, 7);
  paintCell(z, 1, 8);
  z.run(save);
  EXPECT_TRUE(bevelAt(z, 1, 10, 313, 58)) << "info box 2 explains the outline";
  z.run("key Enter");
  EXPECT_EQ(z.machine().pointerHalfX(), 60) << "the pointer starts at (30, 10)";
  EXPECT_EQ(z.machine().pointerY(), 10);
  int outlined = 0;
  for (int y = 0; y <= 21; ++y) outlined += z.pixel(0, y) == 14;
  EXPECT_TRUE(outlined == 10 || outlined == 12) << outlined << ": the outline's dashed left line";
  z.run("key Enter");
  ASSERT_TRUE(bevelAt(z, 80, 70, 208, 102));
  z.run("type one\nkey Enter");

  Bytes file = z.readFile("ONE.spr");
  ASSERT_EQ(file.size(), 413u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(wordAt(file, 3), 0) << "offset";
  EXPECT_EQ(wordAt(file, 5), 406) << "length";
  EXPECT_EQ(wordAt(file, 7), 160);
  EXPECT_EQ(wordAt(file, 9), 20);
  EXPECT_EQ(Bytes(file.begin() + 11, file.begin() + 411), patternFrame(7, 20, 20));
  EXPECT_EQ(z.pixel(63, 5), 8) << "the grid is back";
  EXPECT_EQ(z.cellPixels(0), patternFrame(7, 20, 20)) << "the sheet is as it was";
}

// The first save of a run in a directory of 3,000 files reads none of its
// entries and looks at no file but its name's own spellings: no dearer than
// in a directory of a few. (A second run: the first makes ZORBIT.INI and
// DEFAULT.PAL, which a run then finds under their own names.)
TEST(SaveSpriteFile, TheFirstSaveOfARunInALargeDirectoryReadsNoneOfIt) {
  ScratchDirectory dir("save");
  const Bytes one = Bytes(413, 1);
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, i % 10 == 3 ? "s%05d.spr" : "S%05d.SPR", i);
    dir.write(name, one);
  }
  ZorbitSession({}, dir.path()).startPastInfoBoxes();
  ZorbitSession z({}, dir.path());
  z.startPastInfoBoxes();
  z.run(save + "\n" + outlineThenName + "\ntype ab1");
  ASSERT_TRUE(bevelAt(z, 80, 70, 208, 102)) << "the name box";
  CountedFileSystemCalls calls;
  z.run("key Enter");
  EXPECT_EQ(z.readFile("AB1.spr").size(), 413u);
  EXPECT_EQ(calls.made().entriesRead, 0) << "directory entries read by the save";
  EXPECT_LT(calls.made().statusCalls, 100) << "32 spellings, each looked up once";
}

TEST(SaveSpriteFile, TheLastCellOfTheSecondRowWritesThirtyFramesThatLoadIntoAnotherSheet) {
  Bytes thirty;
  {
    ZorbitSession z;
    z.startPastInfoBoxes();
    for (int k = 0; k < 32; ++k) paintCell(z, k, k);
    z.run(save + "\nkey Enter\nclick 310 35\ntype thirty\nkey Enter");
    thirty = z.readFile("THIRTY.spr");
    ASSERT_EQ(thirty.size(), 7u + 30 * 406);
    EXPECT_EQ(wordAt(thirty, 5), 30 * 406);
    EXPECT_EQ(thirty, spriteFileBytes(20, 20, 30)) << "slot k holds cell k, spare bytes 0";
  }
  ZorbitSession z;
  z.writeFile("ZORBIT.INI", {'"', 'z', 'o', 'r', 'b', 'i', 't', ' ', '2', '.',  '0', '"', ',',
                             '"', 'D', 'E', 'F', 'A', 'U', 'L', 'T', '.', 'P',  'A', 'L', '"',
                             ',', '3', '2', ',', '3', '2', ',', '1', '4', '\r', '\n'});
  z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
  z.writeFile("THIRTY.SPR", thirty);
  z.startPastInfoBoxes();
  ASSERT_EQ(z.program().sheet.frameWidth, 32);
  z.run("move 100 100\n" + loadMenu(1) + "\n" + chooserRow(1));
  const sheet::Sheet& g = z.program().sheet;
  EXPECT_EQ(g.frameWidth, 20);
  EXPECT_EQ(g.frameHeight, 20);
  EXPECT_EQ(g.columns, 15);
  EXPECT_EQ(z.program().currentFileName, "THIRTY.SPR");
  expectFramesOfFile(z, thirty, 20, 20, 30, "thirty frames");
  EXPECT_EQ(z.pixel(21, 5), 8) << "the grid of the file's frame size";
}

// The number of the outline's yellow pixels on a line of the screen.
int yellowOn(ZorbitSession& z, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += z.pixel(x, y) == 14;
  return n;
}

TEST(SaveSpriteFile, TheOutlineRunsToTheCellUnderThePointerAndSavesUpToIt) {
  // The default sheet: 15 columns, 9 rows, 21 pixels apart; the grid's right
  // line is at x 315, its bottom line at y 189.
  struct Line {
    int x1, y1, x2, y2;
    bool dashed;  // dashed yellow, or no yellow at all
  };
  struct Case {
    const char* name;
    int x, y;
    int pointerY;  // where the pointer is kept
    int frames;
    std::vector<Line> lines;
    std::string before = "";  // where the pointer went first
  };
  const Case cases[] = {
      {"the first cell",
       30,
       10,
       10,
       1,
       {{0, 0, 0, 21, true},
        {0, 0, 21, 0, true},
        {0, 21, 21, 21, true},
        {21, 0, 21, 21, true},
        {22, 0, 315, 0, false}}},
      {"the third cell of the second row",
       52,
       31,
       31,
       18,
       {{0, 0, 315, 0, true},
        {63, 21, 315, 21, true},
        {63, 22, 63, 42, true},
        {0, 42, 63, 42, true},
        {315, 0, 315, 21, true},
        {63, 1, 63, 20, false},
        {64, 42, 315, 42, false}}},
      {"right of the grid", 319, 5, 5, 15, {{315, 0, 315, 21, true}, {0, 21, 315, 21, true}}},
      {"below the grid", 10, 199, 189, 121, {{0, 189, 21, 189, true}, {0, 0, 0, 189, true}}},
      // The outline drawn for another cell first is wiped, not left beside.
      {"the first cell, back from the second row",
       30,
       10,
       10,
       1,
       {{0, 0, 0, 21, true},
        {0, 21, 21, 21, true},
        {21, 0, 21, 21, true},
        {22, 0, 315, 0, false},
        {0, 22, 0, 42, false},
        {0, 42, 63, 42, false},
        {63, 21, 315, 21, false}},
       "move 52 31\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(save + "\nkey Enter\n" + c.before + "move " + std::to_string(c.x) + " " +
          std::to_string(c.y));
    EXPECT_EQ(z.machine().pointerY(), c.pointerY);
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * std::min(c.x, 315)) << "never right of the grid";
    for (const Line& l : c.lines) {
      const int length = (l.x2 - l.x1) + (l.y2 - l.y1) + 1;
      const int yellow = yellowOn(z, l.x1, l.y1, l.x2, l.y2);
      if (l.dashed) {
        EXPECT_GE(3 * yellow, length) << "dashed from " << l.x1 << "," << l.y1;
      } else {
        EXPECT_EQ(yellow, 0) << "clear from " << l.x1 << "," << l.y1;
      }
    }
    z.run("key Enter");
    // The name is asked for over the sheet as it was, the outline gone, the
    // pointer hidden.
    for (const Line& l : c.lines) {
      EXPECT_EQ(yellowOn(z, l.x1, l.y1, l.x2, l.y2), 0) << "from " << l.x1 << "," << l.y1;
    }
    EXPECT_FALSE(z.machine().pointerVisible()) << "while the name is typed";
    z.run("type upto\nkey Enter");
    EXPECT_TRUE(z.machine().pointerVisible()) << "back on the sheet";
    EXPECT_EQ(z.readFile("UPTO.spr").size(), 7u + 406u * c.frames);
  }
}

// Left alone, the outline blinks: its dashes turn over every 0.4 s.
TEST(SaveSpriteFile, TheOutlineBlinksWhileThePointerStaysStill) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run(save + "\nkey Enter\nmove 52 31");
  auto outline = [&] {
    std::vector<int> out;
    for (int y = 0; y <= 42; ++y) out.push_back(z.pixel(0, y));
    for (int x = 0; x <= 63; ++x) out.push_back(z.pixel(x, 42));
    return out;
  };
  const std::vector<int> first = outline();
  z.run("wait 0.5");
  EXPECT_NE(outline(), first) << "turned over once";
  z.run("wait 0.4");
  EXPECT_EQ(outline(), first) << "and back";
  z.run("key Esc");
}

// The arrow keys move the pointer, and so the outline's end, a cell at a time:
// across by the sheet's pitchX, up and down by its pitchY.
TEST(SaveSpriteFile, TheArrowKeysMoveTheOutlineACellAtATime) {
  struct Case {
    int width, height;
    std::vector<const char*> keys;
    int frames;  // the outline's cells: columns x row + column + 1
  };
  const Case cases[] = {
      // 15 columns; from (30, 10) to (72, 31): column 2 of row 1.
      {20, 20, {"Right", "Right", "Right", "Left", "Down"}, 15 + 2 + 1},
      // 15 columns, 11 pixels a row; from (30, 5) to (51, 16): column 1 of row 1.
      {20, 10, {"Down", "Down", "Up", "Right"}, 15 + 1 + 1},
      // 29 columns, 11 pixels a column; from (15, 10) to (26, 10): column 1.
      {10, 20, {"Right", "Right", "Right", "Left", "Left"}, 1 + 1},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(name);
    ZorbitSession z;
    const std::string ini = "\"zorbit 2.0\",\"DEFAULT.PAL\"," + std::to_string(c.width) + "," +
                            std::to_string(c.height) + ",14\r\n";
    z.writeFile("ZORBIT.INI", Bytes(ini.begin(), ini.end()));
    z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
    z.startPastInfoBoxes();
    std::string script = save + "\nkey Enter";
    for (const char* key : c.keys) script += std::string("\nkey ") + key;
    z.run(script + "\nkey Enter\ntype arrows\nkey Enter");
    const std::size_t slotBytes = 2 * static_cast<std::size_t>(c.width * c.height / 2 + 3);
    EXPECT_EQ(z.readFile("ARROWS.spr").size(), 7 + slotBytes * c.frames);
  }
}

TEST(SaveSpriteFile, ThreeByThreeFramesHaveSevenWordSlots) {
  ZorbitSession z;
  const std::string ini = "\"zorbit 2.0\",\"DEFAULT.PAL\",3,3,14\r\n";
  z.writeFile("ZORBIT.INI", Bytes(ini.begin(), ini.end()));
  z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
  z.startPastInfoBoxes();
  paintCell(z, 0, 0);
  paintCell(z, 1, 1);
  z.run(save + "\nkey Enter\nclick 6 2\ntype tiny\nkey Enter");
  Bytes file = z.readFile("TINY.spr");
  ASSERT_EQ(file.size(), 7u + 2 * 14);
  EXPECT_EQ(file, spriteFileBytes(3, 3, 2));
  EXPECT_EQ(wordAt(file, 7 + 14), 24);
  EXPECT_EQ(wordAt(file, 7 + 16), 3);
  EXPECT_EQ(file[7 + 13], 0) << "the spare byte of slot 0";
}

TEST(SaveSpriteFile, AnExistingFileIsReplacedOnlyAfterOverwriteIsChosen) {
  struct Case {
    const char* name;
    Bytes existing;
    std::string answer;  // "" when no question is expected
    bool written;
  };
  const Bytes old = spriteFileBytes(20, 20, 2);
  const Case cases[] = {
      {"Enter on the highlighted Cancel", old, "key Enter", false},
      {"Esc", old, "key Esc", false},
      {"Cancel clicked", old, clickItem(2, 24, 60), false},
      {"Overwrite clicked", old, clickItem(1, 24, 60), true},
      {"an empty file is not asked about", {}, "", true},
      {"a file of one byte is asked about", Bytes(1, 0xFD), "key Esc", false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("HERO.SPR", c.existing);
    z.startPastInfoBoxes();
    paintCell(z, 0, 9);
    z.run(save + "\n" + outlineThenName + "\ntype hero\nkey Enter");
    if (!c.answer.empty()) {
      ASSERT_TRUE(bevelAt(z, 24, 60, 264, 84)) << c.name;
      EXPECT_TRUE(textAt(z, " Overwrite existing file ?   ", 29, 65, 1, 7)) << c.name;
      EXPECT_TRUE(textAt(z, "        Cancel ? ", 29, 73, 7, 1)) << c.name << ": Cancel highlighted";
      z.run(c.answer);
    }
    EXPECT_FALSE(bevelAt(z, 24, 60, 264, 84)) << c.name;
    Bytes now = z.readFile("HERO.SPR");
    if (c.written) {
      EXPECT_EQ(now.size(), 413u) << c.name;
      EXPECT_EQ(Bytes(now.begin() + 11, now.begin() + 411), patternFrame(9, 20, 20)) << c.name;
    } else {
      EXPECT_EQ(now, c.existing) << c.name;
    }
    EXPECT_FALSE(
        z.fileExists("HERO.spr") &&
        !std::filesystem::equivalent(z.directory() + "/HERO.spr", z.directory() + "/HERO.SPR"))
        << c.name << ": the file keeps its name on disk";
  }
}

TEST(SaveSpriteFile, EscOnTheOutlineWritesNothing) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  z.run(save + "\nkey Enter\nkey Esc");
  EXPECT_FALSE(bevelAt(z, 80, 70, 208, 102)) << "no name is asked";
  EXPECT_EQ(z.pixel(0, 14), 8) << "the outline is gone";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(z.directory()),
                          std::filesystem::directory_iterator()),
            2)
      << "only ZORBIT.INI and DEFAULT.PAL";
}

TEST(SaveSpriteFile, AFailedWriteSaysSoAndKeepsTheOldFile) {
  const Bytes old = spriteFileBytes(20, 20, 3);
  const platform::FileStep steps[] = {platform::FileStep::create, platform::FileStep::write,
                                      platform::FileStep::rename};
  for (platform::FileStep step : steps) {
    ZorbitSession z;
    z.writeFile("HERO.SPR", old);
    z.startPastInfoBoxes();
    paintCell(z, 0, 4);
    z.machine().files().faults = platform::FaultPlan{step, 1};
    z.run(save + "\n" + outlineThenName + "\ntype hero\nkey Enter\n" + clickItem(1, 24, 60));
    // " Could not write HERO.SPR ": 26 characters, over the reason; the
    // file named as it is on disk, not as the save spells the name.
    EXPECT_TRUE(bevelAt(z, 10, 10, 226, 42)) << static_cast<int>(step);
    EXPECT_TRUE(textAt(z, " Could not write HERO.SPR ", 15, 15, 1, 7));
    EXPECT_TRUE(textAt(z, " write error ", 15, 23, 1, 7));
    EXPECT_TRUE(textAt(z, "       ok", 15, 31, 7, 1));
    z.run("key Enter");
    EXPECT_FALSE(bevelAt(z, 10, 10, 226, 42));
    EXPECT_EQ(z.readFile("HERO.SPR"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(z.directory()),
                            std::filesystem::directory_iterator()),
              3)
        << "no temporary file left";
  }
}

TEST(SaveSpriteFile, ASaveIntoADirectoryThatRefusesWritesSaysSo) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  RefusingDirectory refusing(z.directory());
  if (!refusing.refuses())
    GTEST_SKIP() << "cannot make a directory refuse writes: " << refusing.how();
  z.run(save + "\n" + outlineThenName + "\ntype hero\nkey Enter");
  EXPECT_TRUE(textAt(z, " Could not write HERO.spr ", 15, 15, 1, 7)) << refusing.how();
  z.run("key Enter");
  EXPECT_FALSE(z.fileExists("HERO.spr"));
}

TEST(CopyFrom, ClickingAtFiveThreeCopiesTheFramePixelsFromSixFour) {
  ZorbitSession z;
  const Bytes other = spriteFileBytes(16, 16, 20);
  z.writeFile("OTHER.SPR", other);
  z.startPastInfoBoxes();
  paintCell(z, 0, 3);
  z.run(mainMenu("Copy from") + "\n" + chooserRow(1));
  // The other file's grid: 16 x 16 frames, pitch 17, from (0, 0).
  EXPECT_EQ(z.pixel(17, 30), 8);
  EXPECT_EQ(z.pixel(84, 30), 0) << "the sheet's own grid is gone where the file has no frame";
  EXPECT_EQ(z.pixel(2, 2), patternPixel(0, 1, 1));
  EXPECT_EQ(z.pixel(19, 2), patternPixel(1, 1, 1));
  z.run("move 319 199");
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * (18 * 17 - 21)) << "the box stops at the right line";
  EXPECT_EQ(z.machine().pointerY(), 11 * 17 - 21) << "and at the bottom line";
  z.run("click 5 3");

  // What the other sheet's display shows at (x, y).
  auto shown = [&](int x, int y) -> std::uint16_t {
    if (x % 17 == 0 || y % 17 == 0) return 8;
    return patternPixel((y / 17) * 18 + x / 17, x % 17 - 1, y % 17 - 1);
  };
  const std::vector<std::uint16_t>& clip = z.program().sheet.clipboard;
  ASSERT_EQ(clip.size(), 203u);
  EXPECT_EQ(clip[0], 160);
  EXPECT_EQ(clip[1], 20);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(clip.data()) + 4;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(bytes[y * 20 + x], shown(6 + x, 4 + y)) << "pixel " << x << ", " << y;
    }
  }
  EXPECT_EQ(z.program().sheet.frameWidth, 20) << "the sheet keeps its frame size";
  EXPECT_EQ(z.cellPixels(0), patternFrame(3, 20, 20)) << "and its frames";
  EXPECT_EQ(z.pixel(21, 30), 8);
  EXPECT_EQ(z.program().sheet.boxX, 0);
}

// The pointer starts at (0, 0), shown. The marked cell of the other grid
// follows it, outlined in colour 0 dashes over the grid's lines, and both
// outlines blink: their dashes turn over every 0.4 s. The box stays within
// the other grid along each axis on its own.
TEST(CopyFrom, TheOutlinesFollowThePointerAndBlink) {
  ZorbitSession z;
  z.writeFile("OTHER.SPR", spriteFileBytes(16, 16, 20));
  z.startPastInfoBoxes();
  z.run("move 100 120\n" + mainMenu("Copy from") + "\n" + chooserRow(1));
  EXPECT_EQ(z.machine().pointerHalfX(), 0);
  EXPECT_EQ(z.machine().pointerY(), 0);
  EXPECT_TRUE(z.machine().pointerVisible());
  const auto column = [&](int x) {
    std::vector<int> out;
    for (int y = 41; y <= 50; ++y) out.push_back(z.pixel(x, y));
    return out;
  };
  const std::vector<int> clean40 = column(40), clean41 = column(41);
  z.run("move 40 40");
  // The pick box (40, 40) to (61, 61), its left line dashed in colour 14;
  // the marked cell (34, 34) to (51, 51) crosses that line only at its ends.
  const std::vector<int> boxed40 = column(40);
  EXPECT_GT(std::count(boxed40.begin(), boxed40.end(), 14),
            std::count(clean40.begin(), clean40.end(), 14));
  // The marked cell (34, 34) to (51, 51): dashes of colour 0 on its left and
  // top lines.
  int dashesLeft = 0, dashesTop = 0;
  for (int k = 35; k <= 50; ++k) {
    dashesLeft += z.pixel(34, k) == 0;
    dashesTop += z.pixel(k, 34) == 0;
  }
  EXPECT_GT(dashesLeft, 0);
  EXPECT_GT(dashesTop, 0);
  auto outlines = [&] {
    std::vector<int> out;
    for (int x = 34; x <= 61; ++x) out.push_back(z.pixel(x, 34));  // the marked cell's top
    for (int x = 40; x <= 61; ++x) out.push_back(z.pixel(x, 40));  // the pick box's top
    return out;
  };
  const std::vector<int> first = outlines();
  z.run("wait 0.5");
  EXPECT_NE(outlines(), first) << "turned over once";
  z.run("wait 0.4");
  EXPECT_EQ(outlines(), first) << "and back";
  z.run("move 41 40");
  EXPECT_EQ(column(40), clean40) << "a move along one axis alone moves the box";
  EXPECT_NE(column(41), clean41);
  z.run("move 319 50");
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * (18 * 17 - 21)) << "stopped at the right line only";
  EXPECT_EQ(z.machine().pointerY(), 50);
  z.run("move 50 199");
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * 50);
  EXPECT_EQ(z.machine().pointerY(), 11 * 17 - 21) << "stopped at the bottom line only";
  z.run("key Esc");
}

// With frames smaller than the other file's, the first outline drawn must
// leave no line on the other sheet's picture outside the pick box's reach:
// a frame copied from beside the first cell shows the file's own pixels.
TEST(CopyFrom, AFrameCopiedBesideTheFirstCellHasTheFilesPixels) {
  struct Case {
    int x, y;   // where the box is put
    int frame;  // the other file's frame there, its pixel (0, 0) at (x + 1, y + 1)
  };
  for (const Case& c : {Case{17, 0, 1}, Case{0, 17, 18}}) {
    ZorbitSession z;
    z.writeFile("OTHER.SPR", spriteFileBytes(16, 16, 20));
    z.startPastInfoBoxes();
    layOutSheet(z, 8, 8);
    z.run(mainMenu("Copy from") + "\n" + chooserRow(1) + "\nmove " + std::to_string(c.x) + " " +
          std::to_string(c.y) + "\nkey Enter");
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(z.program().sheet.clipboard.data()) + 4;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(bytes[y * 8 + x], patternPixel(c.frame, x, y))
            << "box at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
      }
    }
  }
}

TEST(CopyFrom, TheArrowKeysMoveTheBoxByTheSheetsPitchButNotOffTheScreen) {
  ZorbitSession z;
  z.writeFile("OTHER.SPR", spriteFileBytes(16, 16, 20));
  z.startPastInfoBoxes();
  z.run(mainMenu("Copy from") + "\n" + chooserRow(1) + "\nmove 0 0\nkey Right\nkey Down");
  EXPECT_EQ(z.machine().pointerHalfX(), 42) << "one pitch of the 20 x 20 sheet";
  EXPECT_EQ(z.machine().pointerY(), 21);
  z.run("key Left\nkey Left\nkey Up\nkey Up\nkey Enter");
  // The box at (0, 0): the frame of pixels from (1, 1), across the other
  // grid's lines at 17.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(z.program().sheet.clipboard.data()) + 4;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int sx = 1 + x, sy = 1 + y;
      const int expected = sx == 17 || sy == 17 ? 8
                           : sx < 17 && sy < 17 ? patternPixel(0, sx - 1, sy - 1)
                           : sy < 17            ? patternPixel(1, sx - 18, sy - 1)
                           : sx < 17            ? patternPixel(18, sx - 1, sy - 18)
                                                : patternPixel(19, sx - 18, sy - 18);
      ASSERT_EQ(bytes[y * 20 + x], expected) << "pixel " << x << ", " << y;
    }
  }
}

TEST(CopyFrom, EscAndTheRightButtonLeaveTheClipboard) {
  for (const char* leave : {"key Esc", "click 50 50 right"}) {
    ZorbitSession z;
    z.writeFile("OTHER.SPR", spriteFileBytes(16, 16, 4));
    z.startPastInfoBoxes();
    std::vector<std::uint16_t>& clip = z.program().sheet.clipboard;
    for (std::size_t i = 2; i < clip.size(); ++i) clip[i] = static_cast<std::uint16_t>(i * 3);
    const std::vector<std::uint16_t> before = clip;
    paintCell(z, 2, 5);
    z.run(mainMenu("Copy from") + "\n" + chooserRow(1) + "\nmove 40 40\n" + leave);
    EXPECT_EQ(z.program().sheet.clipboard, before) << leave;
    EXPECT_EQ(z.cellPixels(2), patternFrame(5, 20, 20)) << leave << ": the sheet is back";
    EXPECT_EQ(z.pixel(21, 30), 8) << leave;
  }
}

// Sprite files the program should refuse, or show as far as they go.
struct BadFile {
  const char* name;
  Bytes file;
  bool valid;
  int w = 0, h = 0, slots = 0;
};

Bytes withWord(Bytes b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  return b;
}
Bytes cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

std::vector<BadFile> badFiles() {
  const Bytes two = spriteFileBytes(20, 20, 2);
  Bytes otherHeader = withWord(withWord(two, 7 + 406, 80), 7 + 408, 10);
  return {
      {"empty", {}, false},
      {"header only", memoryImageBytes({}), false},
      {"shorter than one frame", cut(spriteFileBytes(20, 20, 1), 300), false},
      {"length field shorter than one frame", withWord(spriteFileBytes(20, 20, 1), 5, 10), false},
      {"one byte short of the first frame", withWord(spriteFileBytes(20, 20, 1), 5, 403), false},
      {"the first frame and not a byte more", withWord(spriteFileBytes(20, 20, 1), 5, 404), true,
       20, 20, 1},
      {"width 2", withWord(spriteFileBytes(20, 20, 1), 7, 16), false},
      {"width 65", withWord(spriteFileBytes(20, 20, 1), 7, 520), false},
      {"height 0", withWord(spriteFileBytes(20, 20, 1), 9, 0), false},
      {"height 65", withWord(spriteFileBytes(20, 20, 1), 9, 65), false},
      {"width 65 with a whole frame", spriteFileBytes(65, 3, 1), false},
      {"height 65 with a whole frame", spriteFileBytes(3, 65, 1), false},
      {"width word not a multiple of 8", withWord(spriteFileBytes(20, 20, 1), 7, 163), false},
      {"length field larger than the data", cut(two, two.size() - 300), true, 20, 20, 2},
      {"length field smaller than the data", withWord(two, 5, 406), true, 20, 20, 1},
      {"a partial slot with its header", cut(withWord(two, 5, 410), 7 + 410), true, 20, 20, 2},
      {"a later slot with another header", otherHeader, true, 20, 20, 2},
      {"more 64 x 64 frames than cells", spriteFileBytes(64, 64, 15), true, 64, 64, 15},
      {"more 3 x 3 frames than cells", spriteFileBytes(3, 3, 4000), true, 3, 3, 4000},
  };
}

// Starts on a sheet with cell 0 painted and BAD.SPR holding the file.
void startBeside(ZorbitSession& z, const BadFile& c) {
  z.writeFile("BAD.SPR", c.file);
  z.startPastInfoBoxes();
  paintCell(z, 0, 6);
}

TEST(LoadSpriteFile, RefusesWhatItCannotShowAndShowsTheRestAsFarAsItGoes) {
  for (const BadFile& c : badFiles()) {
    ZorbitSession z;
    startBeside(z, c);
    z.run(loadMenu(1) + "\n" + chooserRow(1));
    EXPECT_EQ(z.program().currentFileName, "BAD.SPR") << c.name;
    if (!c.valid) {
      EXPECT_TRUE(bevelAt(z, 10, 10, 266, 26)) << c.name;
      EXPECT_TRUE(textAt(z, "Invalid sprite file,can't load.", 15, 15, 7, 1)) << c.name;
      EXPECT_TRUE(z.machine().pointerVisible()) << c.name << ": the message can be clicked";
      z.run("key Enter");
      EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
      EXPECT_EQ(z.program().sheet.frameWidth, 20) << c.name;
      EXPECT_EQ(z.cellPixels(0), patternFrame(6, 20, 20)) << c.name << ": the sheet is unchanged";
      continue;
    }
    EXPECT_EQ(z.program().sheet.frameWidth, c.w) << c.name;
    EXPECT_EQ(z.program().sheet.frameHeight, c.h) << c.name;
    expectFramesOfFile(z, c.file, c.w, c.h, c.slots, c.name);
    const sheet::Sheet& g = z.program().sheet;
    EXPECT_EQ(z.pixel(g.lastCellX + g.pitchX, g.lastCellY + 1), 8) << c.name << ": the new grid";
    EXPECT_EQ(z.pixel(g.lastCellX + 1, g.lastCellY + g.pitchY), 8) << c.name << ": the new grid";
    for (int y = g.lastCellY + g.pitchY + 1; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) ASSERT_EQ(z.pixel(x, y), 0) << c.name << ": below the grid";
    }
  }
}

// A file chosen from the list that went, or became something other than a
// file, after the list was made: the box says that, not that it is an
// invalid sprite file; the sheet stays as it was. Load and Copy from alike.
TEST(LoadSpriteFile, AChosenFileThatWentOrIsNoLongerAFileSaysSo) {
  struct Change {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  const Change changes[] = {
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "no such file"},
      {"replaced by a directory",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       "not a file"},
      {"replaced by a FIFO",
       [](const std::string& p) {
         std::filesystem::remove(p);
         ::mkfifo(p.c_str(), 0600);
       },
       "not a file"},
  };
  struct Command {
    const char* name;
    std::string open;
  };
  const Command commands[] = {{"load", loadMenu(1)}, {"copy from", mainMenu("Copy from")}};
  for (const Command& command : commands) {
    for (const Change& c : changes) {
      ZorbitSession z;
      startBeside(z, {"", spriteFileBytes(20, 20, 1), true});
      z.run(command.open);
      c.make(z.directory() + "/BAD.SPR");
      z.run(chooserRow(1));
      const std::string what = std::string(command.name) + ", " + c.what;
      EXPECT_TRUE(textAt(z, " Could not read BAD.SPR ", 15, 15, 1, 7)) << what;
      EXPECT_TRUE(textAt(z, std::string(" ") + c.reason + " ", 15, 23, 1, 7)) << what;
      EXPECT_FALSE(textAt(z, "Invalid sprite file,can't load.", 15, 15, 7, 1)) << what;
      z.run("key Enter");
      EXPECT_EQ(z.program().sheet.frameWidth, 20) << what;
      EXPECT_EQ(z.cellPixels(0), patternFrame(6, 20, 20)) << what << ": the sheet is unchanged";
    }
  }
}

TEST(CopyFrom, RefusesWhatItCannotShowAndShowsTheRestAsFarAsItGoes) {
  for (const BadFile& c : badFiles()) {
    ZorbitSession z;
    startBeside(z, c);
    const std::vector<std::uint16_t> clip = z.program().sheet.clipboard;
    z.run(mainMenu("Copy from") + "\n" + chooserRow(1));
    if (!c.valid) {
      EXPECT_TRUE(textAt(z, "Invalid sprite file,can't load.", 15, 15, 7, 1)) << c.name;
      z.run("key Enter");
    } else {
      // The other grid as the file gives it, under the pick box at (0, 0).
      const int pitchX = c.w + 1, pitchY = c.h + 1, columns = 319 / pitchX, rows = 199 / pitchY;
      const int shown = std::min(c.slots, columns * rows);
      for (int k = 1; k < shown; k += std::max(1, shown / 40)) {
        const int x0 = (k % columns) * pitchX + 1, y0 = (k / columns) * pitchY + 1;
        ASSERT_EQ(z.pixel(x0 + c.w - 1, y0 + c.h - 1),
                  filePixel(c.file, c.w, c.h, k, c.w - 1, c.h - 1))
            << c.name << ": cell " << k;
      }
      for (int x = 0; x < 320; ++x) ASSERT_EQ(z.pixel(x, rows * pitchY + 1), 0) << c.name;
      z.run("key Esc");
    }
    EXPECT_EQ(z.program().sheet.clipboard, clip) << c.name;
    EXPECT_EQ(z.program().sheet.frameWidth, 20) << c.name;
    EXPECT_EQ(z.cellPixels(0), patternFrame(6, 20, 20)) << c.name;
    EXPECT_EQ(z.program().currentFileName, "") << c.name << ": Copy from keeps the name";
  }
}

}  // namespace
