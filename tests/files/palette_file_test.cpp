/*
 * Drives whole program sessions to check palette files: what a first run writes, what follows when
 * the configured palette is missing or not whole, and how a chosen one is loaded, saved and made
 * the default. Each session gets its files first, then keys and clicks, after which the tests read
 * the screen, the program's state and the directory. Two views of a palette are kept apart: the
 * program holds the full component values, the display's colour table their low six bits. Expected
 * palettes come from the listing or from a formula whose values exceed the display's range.
 */
#include "files/palette_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/file_bytes.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;
using Entries = std::vector<std::array<int, 3>>;

// The built-in palette as the program's documentation lists it.
const char* const listedPalette = R"(
(0,0,0) (0,0,42) (0,42,0) (0,42,42) (42,0,0) (42,0,42) (42,21,0) (42,42,42)
(21,21,21) (21,21,63) (21,63,21) (21,63,63) (63,21,21) (45,0,45) (63,63,21) (63,63,63)
(26,8,8) (29,11,11) (32,14,14) (35,17,17) (38,20,20) (41,23,23) (44,26,26) (47,29,29)
(50,32,32) (53,35,35) (55,37,37) (58,40,40) (63,45,45) (63,48,48) (63,51,51) (63,54,54)
(11,0,0) (13,0,0) (15,0,0) (17,0,0) (19,0,0) (23,0,0) (27,0,0) (31,0,0)
(35,0,0) (39,0,0) (43,0,0) (47,0,0) (51,0,0) (55,0,0) (59,0,0) (63,0,0)
(8,26,8) (11,29,11) (14,32,14) (17,35,17) (20,38,20) (23,41,23) (26,44,26) (29,47,29)
(32,50,32) (35,53,35) (37,55,37) (40,58,40) (45,63,45) (48,63,48) (51,63,51) (54,63,54)
(0,11,0) (0,13,0) (0,15,0) (0,17,0) (0,19,0) (0,23,0) (0,27,0) (0,31,0)
(0,35,0) (0,39,0) (0,43,0) (0,47,0) (0,51,0) (0,55,0) (0,59,0) (0,63,0)
(0,8,26) (0,11,29) (0,14,32) (0,17,35) (0,20,38) (0,23,41) (0,26,44) (0,29,47)
(0,32,50) (0,35,53) (0,37,55) (0,40,58) (0,45,63) (0,48,63) (0,51,63) (0,54,63)
(0,0,11) (0,0,13) (0,0,15) (0,0,17) (0,0,19) (0,0,23) (0,0,27) (0,0,31)
(0,0,35) (0,0,39) (0,0,43) (0,0,47) (0,0,51) (0,0,55) (0,0,59) (0,0,63)
(7,7,7) (10,10,10) (13,13,13) (16,16,16) (19,19,19) (23,23,23) (27,27,27) (31,31,31)
(35,35,35) (39,39,39) (43,43,43) (47,47,47) (51,51,51) (55,55,55) (59,59,59) (63,63,63)
(26,2,0) (31,4,0) (35,4,0) (38,5,0) (41,6,0) (43,8,0) (45,10,0) (47,12,0)
(49,14,0) (51,16,0) (53,18,0) (55,20,0) (57,22,0) (59,24,0) (61,27,0) (63,30,0)
(17,12,12) (20,15,15) (23,18,18) (26,21,21) (29,24,24) (32,27,27) (35,30,30) (38,33,33)
(41,36,36) (44,39,39) (47,42,42) (50,45,45) (53,48,48) (56,51,51) (59,54,54) (62,57,57)
(13,0,4) (20,0,6) (23,0,6) (26,0,8) (30,0,8) (33,0,10) (36,0,12) (39,0,14)
(42,0,16) (45,0,18) (48,0,20) (51,0,22) (54,0,24) (57,0,26) (60,0,28) (63,0,30)
(12,12,17) (15,15,20) (18,18,23) (21,21,26) (24,24,29) (27,27,32) (30,30,35) (33,33,38)
(36,36,41) (39,39,44) (42,42,47) (45,45,50) (48,48,53) (51,51,56) (54,54,59) (57,57,62)
(22,14,0) (25,17,0) (28,20,0) (31,23,0) (34,26,0) (37,29,0) (40,32,0) (43,35,0)
(45,38,0) (47,41,0) (49,44,0) (51,47,0) (53,50,0) (55,53,0) (57,56,0) (59,59,0)
(10,8,0) (12,9,0) (14,11,0) (16,12,0) (18,13,0) (20,14,0) (22,15,0) (24,16,0)
(25,16,0) (27,17,0) (30,18,0) (33,20,0) (37,22,0) (40,24,0) (41,26,0) (42,28,0)
(0,11,11) (0,13,13) (0,15,15) (0,17,17) (0,19,19) (0,23,23) (0,27,27) (0,31,31)
(0,35,35) (0,39,39) (0,43,43) (0,47,47) (0,51,51) (0,55,55) (0,59,59) (0,63,63)
(11,0,11) (13,0,13) (15,0,15) (17,0,17) (19,0,19) (23,0,23) (27,0,27) (31,0,31)
(35,0,35) (39,0,39) (43,0,43) (47,0,47) (51,0,51) (55,0,55) (59,0,59) (63,0,63)
)";

// Moving p past each bracket keeps strchr from finding the same one again. A group that does not
// scan as three numbers is skipped silently, so the first test checks that 256 entries came out.
// %n adds nothing to sscanf's result, so a full match is 3.
Entries listedEntries() {
  Entries out;
  const char* p = listedPalette;
  int r = 0, g = 0, b = 0, used = 0;
  while ((p = std::strchr(p, '(')) != nullptr) {
    if (std::sscanf(p, "(%d,%d,%d)%n", &r, &g, &b, &used) == 3) out.push_back({r, g, b});
    ++p;
  }
  return out;
}

// Components run from 0 to 255. As 7 is odd, the red values of all 256 entries differ, so a
// misplaced entry shows. With salt 9 entry 0 is (9, 100, 8) and entry 1 is (16, 103, 7).
Entries someEntries(int salt) {
  Entries out;
  for (int i = 0; i < 256; ++i)
    out.push_back({(i * 7 + salt) % 256, (i * 3 + 100) % 256, (255 - i + salt) % 256});
  return out;
}

// Masks the expected values to six bits: 300 is 4 * 64 + 44 and must show as 44. A failing ASSERT
// leaves this helper but not the calling test, so the text in what has to identify the check.
void expectColourTable(ZorbitSession& z, const Entries& entries, const std::string& what) {
  for (int i = 0; i < 256; ++i) {
    const auto& c = z.machine().colourTable()[i];
    ASSERT_EQ(c[0], entries[i][0] & 63) << what << ": entry " << i;
    ASSERT_EQ(c[1], entries[i][1] & 63) << what << ": entry " << i;
    ASSERT_EQ(c[2], entries[i][2] & 63) << what << ": entry " << i;
  }
}

// Masks nothing, since the program's palette must hold the components as the file gave them, high
// bits included.
void expectPalette(ZorbitSession& z, const Entries& entries, const std::string& what) {
  for (int i = 0; i < 256; ++i) {
    const screen::PaletteEntry& e = z.program().palette.palette[i];
    ASSERT_EQ((std::array<int, 3>{e.red, e.green, e.blue}), entries[i]) << what << ": entry " << i;
  }
}

// Used both as a configuration to start from and as the exact bytes expected later. The two 20s
// are the frame width and height.
const std::string defaultIni = "\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n";

TEST(Palette, TheFirstRunWritesTheListedDefaultPalette) {
  const Entries listed = listedEntries();
  ASSERT_EQ(listed.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ((std::array<int, 3>{screen::defaultPalette[i][0], screen::defaultPalette[i][1],
                                  screen::defaultPalette[i][2]}),
              listed[i])
        << "built-in entry " << i;
  }
  // No ZORBIT.INI is put in the directory, which makes this a first run.
  ZorbitSession z;
  z.start();
  Bytes file = z.readFile("DEFAULT.PAL");
  // 256 entries of three 16-bit components take 1536 bytes; the other seven belong to the file
  // format.
  EXPECT_EQ(file.size(), 1543u);
  EXPECT_EQ(file, paletteFileBytes(listed));
  expectColourTable(z, listed, "the display");
}

// One way through the missing-palette dialogue: the directory's content, the user's next input,
// and the palette name the program must hold at the end. The flag comes last with a default, so
// cases with a whole file or none can leave it out.
struct MissingCase {
  const char* name;
  const char* otherPalette;  // a .pal file in the directory, or nullptr
  std::string chooserInput;
  const char* paletteAfter;
  bool otherWhole = true;  // false: otherPalette holds no whole palette
};

TEST(Palette, AMissingPaletteFileIsReportedAndAnotherOneOffered) {
  const Entries other = someEntries(9);
  const MissingCase cases[] = {
      {"another chosen", "OTHER.PAL", chooserRow(1), "OTHER.PAL"},
      {"chooser left with Esc", "OTHER.PAL", "key Esc", "DEFAULT.PAL"},
      {"no palette file at all", nullptr, "key Enter", "DEFAULT.PAL"},
      {"another chosen that is no whole palette", "OTHER.PAL", chooserRow(1), "DEFAULT.PAL", false},
  };
  for (const MissingCase& c : cases) {
    ZorbitSession z;
    // Names DEFAULT.PAL without that file being written. Without this line the session would be a
    // first run and write the palette itself.
    z.writeFile("ZORBIT.INI", Bytes(defaultIni.begin(), defaultIni.end()));
    if (c.otherPalette) {
      // A hundred bytes cannot hold the 1536 of a whole palette, so the file is listed by the
      // chooser but refused once chosen.
      z.writeFile(c.otherPalette, c.otherWhole ? paletteFileBytes(other) : Bytes(100, 7));
    }
    // Not startPastInfoBoxes, because the message to check comes up before info box 0.
    z.start();
    ASSERT_TRUE(bevelAt(z, 10, 10, 202, 58)) << c.name;
    EXPECT_TRUE(textAt(z, " Can't find palette :", 15, 23, 1, 7)) << c.name;
    EXPECT_TRUE(textAt(z, " DEFAULT.PAL", 15, 31, 7, 1)) << c.name << ": the name highlighted";
    EXPECT_TRUE(textAt(z, " Load another palette. ", 15, 39, 1, 7)) << c.name;
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
    z.run("key Enter");
    if (c.otherPalette) {
      EXPECT_TRUE(bevelAt(z, 10, 10, 135, 39)) << c.name << ": the chooser";
    } else {
      EXPECT_TRUE(textAt(z, "No *.pal  to load", 15, 15, 7, 1)) << c.name;
    }
    // Where there is no palette file, this input answers the message instead of a chooser.
    z.run(c.chooserInput);
    if (!c.otherWhole) {
      // The chosen file is named in a box of its own, which says why.
      EXPECT_TRUE(textAt(z, " Can't find palette :", 15, 23, 1, 7)) << c.name;
      EXPECT_TRUE(textAt(z, std::string(" ") + c.otherPalette, 15, 31, 7, 1)) << c.name;
      EXPECT_TRUE(textAt(z, " It is not a whole palette. ", 15, 39, 1, 7)) << c.name;
      z.run("key Enter");
    }
    EXPECT_TRUE(bevelAt(z, 41, 30, 273, 94)) << c.name << ": start-up goes on with info box 0";
    EXPECT_EQ(z.program().settings.paletteFileName, c.paletteAfter) << c.name;
    // Made a string so that the text is compared and not the pointer. If no other palette was
    // taken, the built-in one is in use although no DEFAULT.PAL could be read.
    Entries expected = std::string(c.paletteAfter) == "OTHER.PAL" ? other : listedEntries();
    expectColourTable(z, expected, c.name);
    EXPECT_EQ(z.readFile("ZORBIT.INI"), Bytes(defaultIni.begin(), defaultIni.end()))
        << c.name << ": the configuration still names DEFAULT.PAL";
    // Falling back to the built-in palette must not create the file, unlike a first run.
    EXPECT_FALSE(z.fileExists("DEFAULT.PAL")) << c.name;
    z.run("key Enter\nkey Enter");
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
  }
}

TEST(Palette, ASavedPaletteReloadsIdenticallyAndTheDisplayTakesTheLowSixBits) {
  ZorbitSession z;
  Entries wide = someEntries(3);    // many values above 63
  // The display shows these two entries as (0, 40, 63) and (0, 44, 63); 1000, for one, is 15 * 64
  // + 40. Dropping the high byte on loading would turn 256 into 0 and fail the palette check.
  wide[254] = {256, 1000, 0x7FFF};  // and some with a high byte
  wide[255] = {0x4000, 300, 511};
  z.writeFile("WIDE.PAL", paletteFileBytes(wide));
  z.startPastInfoBoxes();
  // The first run has written DEFAULT.PAL and the list is alphabetical, so row 2 is WIDE.PAL.
  z.run(loadMenu(3) + "\n" + chooseRow(2) + "\n" + clickItem(4));  // No
  EXPECT_EQ(z.program().settings.paletteFileName, "WIDE.PAL");
  expectPalette(z, wide, "palette keeps the values");
  expectColourTable(z, wide, "the display");

  ASSERT_TRUE(files::savePalette(z.program(), "COPY.PAL"));
  Bytes copy = z.readFile("COPY.PAL");
  EXPECT_EQ(copy.size(), 1543u);
  EXPECT_EQ(copy, paletteFileBytes(wide));

  // COPY.PAL has moved the others down, so row 2 is now DEFAULT.PAL. Loading it in between makes
  // the later check of COPY.PAL see a real reload, not values left from WIDE.PAL.
  z.run(loadMenu(3) + "\n" + chooseRow(2));
  ASSERT_EQ(z.program().chooser.fileList,
            (std::vector<std::string>{"COPY.PAL", "DEFAULT.PAL", "WIDE.PAL"}));
  z.run(clickItem(4));
  expectPalette(z, listedEntries(), "DEFAULT.PAL again");
  z.run(loadMenu(3) + "\n" + chooserRow(1) + "\n" + clickItem(4));
  EXPECT_EQ(z.program().settings.paletteFileName, "COPY.PAL");
  expectPalette(z, wide, "COPY.PAL reloaded");
}

TEST(Palette, TakesAtMost1536BytesAndRefusesAFileWithoutAWholePalette) {
  Bytes long2000(2000);
  for (std::size_t i = 0; i < long2000.size(); ++i) long2000[i] = static_cast<std::uint8_t>(i % 61);
  Bytes noSignature = memoryImageBytes(long2000, 1536);
  // Changes the first byte of an otherwise whole file, which is still expected to load.
  noSignature[0] = 0;
  struct Case {
    const char* name;
    Bytes file;
    bool whole;
  };
  // Both the stated length and the data present must reach 1536 bytes: 1535 is refused, and so is
  // a stated 1536 with 1000 bytes behind it. Of 2000 bytes the surplus is ignored.
  const Case cases[] = {
      {"length 2000", memoryImageBytes(long2000), true},
      {"length 1536, no signature", noSignature, true},
      {"length 768", memoryImageBytes(Bytes(long2000.begin(), long2000.begin() + 768)), false},
      {"length 1535", memoryImageBytes(long2000, 1535), false},
      {"data end early", memoryImageBytes(Bytes(long2000.begin(), long2000.begin() + 1000), 1536),
       false},
      {"empty file", {}, false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("ODD.PAL", c.file);
    z.startPastInfoBoxes();
    z.run(loadMenu(3) + "\n" + chooseRow(2) + "\n" + clickItem(4));
    if (c.whole) {
      Entries expected(256);
      for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 3; ++j) {
          const std::size_t at = static_cast<std::size_t>(6 * i + 2 * j);
          // Low byte first. Entry 1's red lies at 6 and reads 6 + 7 * 256 = 1798. The last byte
          // used is at 6 * 255 + 4 + 1 = 1535.
          expected[i][j] = long2000[at] | long2000[at + 1] << 8;
        }
      }
      expectPalette(z, expected, c.name);
      continue;
    }
    // Taken as no palette: said, another offered, the palette in use kept.
    EXPECT_TRUE(textAt(z, " Can't find palette :", 15, 23, 1, 7)) << c.name;
    EXPECT_TRUE(textAt(z, " ODD.PAL", 15, 31, 7, 1)) << c.name;
    EXPECT_TRUE(textAt(z, " It is not a whole palette. ", 15, 39, 1, 7)) << c.name;
    EXPECT_TRUE(textAt(z, " Load another palette. ", 15, 47, 1, 7)) << c.name;
    // Enter closes the message and Esc leaves the chooser that follows, so nothing replaces the
    // palette in use.
    z.run("key Enter\nkey Esc");
    expectPalette(z, listedEntries(), c.name);
    expectColourTable(z, listedEntries(), c.name);
  }
}

TEST(Palette, OnlyYesMakesTheChosenPaletteTheDefaultButItStaysForTheRun) {
  struct Case {
    // The row in the box, counting the two rows of the question. Rows are 8 pixels apart from 15
    // on, so Yes at 31 is row 3 and No is row 4.
    int answer;
    std::string ini;
  };
  const Case cases[] = {{3, "\"zorbit 2.0\",\"WIDE.PAL\",20,20,14\r\n"}, {4, defaultIni}};
  for (const Case& c : cases) {
    ZorbitSession z;
    const Entries wide = someEntries(5);
    // Lower case here, while the configuration must receive the name in capitals.
    z.writeFile("wide.pal", paletteFileBytes(wide));
    z.startPastInfoBoxes();
    z.run(loadMenu(3) + "\n" + chooseRow(2));
    EXPECT_TRUE(textAt(z, " Make this the ", 15, 15, 1, 7));
    EXPECT_TRUE(textAt(z, "      Yes ", 15, 31, 7, 1)) << "Yes highlighted first";
    z.run(clickItem(c.answer));
    EXPECT_EQ(z.readFile("ZORBIT.INI"), Bytes(c.ini.begin(), c.ini.end())) << c.answer;
    z.run(mainMenu("New"));  // New reloads the palette of the run
    expectColourTable(z, wide, "after New");
  }
}

}  // namespace
