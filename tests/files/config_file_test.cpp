/*
 * Runs whole program sessions and checks how ZORBIT.INI and the default palette are read, kept,
 * replaced and written. Files a test prepares go into the session's directory before start(),
 * since start-up is what reads them; the menu commands are then driven by scripts of keys and
 * clicks. The bytes on disk, the settings in memory and the sheet already laid out are checked
 * separately, because a command may change one and leave the others alone.
 */
#include "files/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

// The fields are the signature, the palette's file name, the frame width and height, and the
// cursor colour. With quotes and commas the length is 12 + 1 + 13 + 1 + 2 + 1 + 2 + 1 + 2 = 35,
// and CR LF makes it 37.
const std::string defaultIni = "\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n";

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The three components differ from one another, so a load that swapped them would show, and a
// palette of nothing but this colour can't be mistaken for the built-in one.
Bytes userPalette() { return paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})); }

TEST(Config, TheFirstRunWritesTheDefaultLineOfExactly37Bytes) {
  ZorbitSession z;
  z.start();
  Bytes ini = z.readFile("ZORBIT.INI");
  EXPECT_EQ(ini.size(), 37u);
  EXPECT_EQ(ini, text(defaultIni));
  // A header of 7 bytes and 256 entries of 6 bytes each: 7 + 1536 = 1543.
  EXPECT_EQ(z.readFile("DEFAULT.PAL").size(), 1543u);
  EXPECT_EQ(z.program().sheet.frameWidth, 20);
  EXPECT_EQ(z.program().sheet.frameHeight, 20);
  EXPECT_EQ(z.program().settings.cursorColour, 14);
}

// A space is an ordinary character of a file name: the configuration names
// such a palette and start-up loads it.
TEST(Config, APaletteNamedWithASpaceIsLoadedAtStartUp) {
  ZorbitSession z;
  z.writeFile("ZORBIT.INI", text("\"zorbit 2.0\",\"MY PAL.PAL\",20,20,14\r\n"));
  z.writeFile("MY PAL.PAL", userPalette());
  z.startPastInfoBoxes();
  EXPECT_EQ(z.program().settings.paletteFileName, "MY PAL.PAL");
  const auto& table = z.machine().colourTable();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(table[i], (std::array<std::uint8_t, 3>{1, 2, 3})) << "colour " << i;
  }
}

// Width 70, height 2 and cursor colour 0 are all refused, and 20, 20 and 14 are used in their
// place. The replacement happens in memory only: the signature matched, so the file keeps its odd
// values.
TEST(Config, ARecognisedFileIsKeptAndNoSheetIsLaidOutOutsideItsLimits) {
  ZorbitSession z;
  const std::string ini = "\"zorbit 2.0\",\"DEFAULT.PAL\",70,2,0\r\n";
  z.writeFile("ZORBIT.INI", text(ini));
  z.writeFile("DEFAULT.PAL", userPalette());
  z.startPastInfoBoxes();
  EXPECT_EQ(z.program().sheet.frameWidth, 20);
  EXPECT_EQ(z.program().sheet.frameHeight, 20);
  EXPECT_EQ(z.program().settings.cursorColour, 14);
  EXPECT_EQ(z.readFile("ZORBIT.INI"), text(ini)) << "a recognised file is not rewritten";
  EXPECT_EQ(z.readFile("DEFAULT.PAL"), userPalette());
}

// The two files are judged separately. A bad configuration is replaced whole, while DEFAULT.PAL is
// overwritten only when it is absent or fails a check of its size, length field or signature; each
// damaged palette here breaks one of these.
TEST(Config, AnUnrecognisedFileIsReplacedButAWellFormedDefaultPaletteIsKept) {
  Bytes wrongLength = userPalette();
  wrongLength[5] = 0;  // a length field of 0x0500 in a file of 1543 bytes
  wrongLength[6] = 5;
  Bytes oneByteLonger = userPalette();
  oneByteLonger.push_back(0);
  Bytes noSignature = userPalette();
  noSignature[0] = 0;
  struct Case {
    const char* name;
    // nullopt leaves the file out of the directory, which is a different case from an empty Bytes,
    // a file of no length.
    std::optional<Bytes> ini;
    std::optional<Bytes> palette;
    bool paletteKept;
  };
  const Case cases[] = {
      {"no file", std::nullopt, std::nullopt, false},
      {"empty file", Bytes{}, userPalette(), true},
      {"signature in another case", text("\"Zorbit 2.0\",\"MY.PAL\",32,32,1\r\n"), userPalette(),
       true},
      {"garbage, damaged palette", text("hello"), Bytes(100, 7), false},
      {"garbage, palette with a wrong length field", text("\x01\x02"), wrongLength, false},
      {"garbage, palette a byte longer", text("\x01\x02"), oneByteLonger, false},
      {"garbage, palette without its signature", text("\x01\x02"), noSignature, false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    if (c.ini) z.writeFile("ZORBIT.INI", *c.ini);
    if (c.palette) z.writeFile("DEFAULT.PAL", *c.palette);
    // The info boxes can stay open here: start-up has written both files by the time start()
    // returns.
    z.start();
    EXPECT_EQ(z.readFile("ZORBIT.INI"), text(defaultIni)) << c.name;
    Bytes palette = z.readFile("DEFAULT.PAL");
    EXPECT_EQ(palette.size(), 1543u) << c.name;
    if (c.paletteKept) {
      EXPECT_EQ(palette, *c.palette) << c.name << ": the user's palette stays";
      EXPECT_EQ(z.machine().colourTable()[200][2], 3) << c.name << ": and is loaded";
    } else {
      // Entry 13 begins after the 7-byte header and 13 entries of 6 bytes, at offset 85.
      EXPECT_EQ(palette[7 + 6 * 13], 45) << c.name << ": the built-in palette, entry 13";
    }
    // The case with the wrongly spelt signature asks for 32, so 20 shows that no field is taken
    // from a line that isn't recognised.
    EXPECT_EQ(z.program().sheet.frameWidth, 20) << c.name;
  }
}

// A default palette that is no file (a FIFO nobody writes, a directory) is
// passed over at start-up at once and left as it is; the built-in palette
// is used. The run is a child's with an alarm, so that a wait fails.
TEST(Config, ADefaultPaletteThatIsNoFileIsPassedOverAtOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::filesystem::file_type type;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
       std::filesystem::file_type::fifo},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
       std::filesystem::file_type::directory},
  };
  for (const Case& c : cases) {
    // If opening the FIFO blocked, SIGALRM would end the child after ten seconds and show up as
    // out.signalled, instead of hanging the whole test run.
    const testing_support::ChildOutcome out = testing_support::runInChild([&] {
      ::alarm(10);
      ZorbitSession z;
      c.make(z.directory() + "/DEFAULT.PAL");
      z.start();
      // Only the type is looked up, without opening the path, since reading a FIFO that has no
      // writer would block the test itself.
      const bool kept =
          std::filesystem::symlink_status(z.directory() + "/DEFAULT.PAL").type() == c.type;
      return std::string(kept ? "kept" : "replaced") + ", entry 13 blue " +
             std::to_string(z.machine().colourTable()[13][2]);
    });
    EXPECT_FALSE(out.signalled) << c.what << ": signal " << out.signal;
    EXPECT_EQ(out.said, "kept, entry 13 blue 45") << c.what;
  }
}

TEST(Config, SetSpriteSizeAppliesWithNewAndOnlyYesWritesIt) {
  struct Case {
    int answer;
    std::string ini;
  };
  // Item 3 is Yes, the row at y 31 with rows 8 pixels apart from 15, and writes the new size. Item
  // 4 leaves the file alone, yet the size still holds for this run.
  const Case cases[] = {{4, defaultIni}, {3, "\"zorbit 2.0\",\"DEFAULT.PAL\",32,16,14\r\n"}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(mainMenu("Set Sprite size") + "\ntype 32\nkey Enter\ntype 16\nkey Enter");
    EXPECT_TRUE(textAt(z, "         Yes ", 15, 31, 7, 1)) << "Yes highlighted first";
    z.run(clickItem(c.answer));
    EXPECT_TRUE(bevelAt(z, 10, 10, 290, 74)) << c.answer << ": info box 1";
    z.run("key Enter");
    EXPECT_EQ(z.readFile("ZORBIT.INI"), text(c.ini)) << c.answer;
    // The answer changes only the default size. The open sheet keeps its frames until New lays out
    // another one.
    EXPECT_EQ(z.program().sheet.frameWidth, 20) << c.answer << ": the sheet keeps its size";
    z.run(mainMenu("New"));
    const sheet::Sheet& g = z.program().sheet;
    EXPECT_EQ(g.frameWidth, 32) << c.answer;
    EXPECT_EQ(g.frameHeight, 16) << c.answer;
    // Each frame takes one more pixel for its grid line. Nine columns of 33 make 297, and a tenth
    // would pass 320; eleven rows of 17 make 187, and a twelfth would pass 200. The second
    // vertical line is therefore at x = 33, the pixel checked below.
    EXPECT_EQ(g.columns, 9) << c.answer;
    EXPECT_EQ(g.rows, 11) << c.answer;
    EXPECT_EQ(z.pixel(33, 5), 8) << c.answer << ": the new grid";
  }
}

TEST(Config, SetSpriteSizeCancelledChangesNothing) {
  // The second input gives a width and then leaves at the height, so a width of 32 must not be
  // kept on its own.
  for (const char* input : {"key Esc", "type 32\nkey Enter\nkey Esc"}) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    z.run(mainMenu("Set Sprite size") + "\n" + input);
    EXPECT_FALSE(bevelAt(z, 10, 10, 290, 74)) << input << ": no info box";
    EXPECT_EQ(z.program().settings.defaultWidth, 20) << input;
    EXPECT_EQ(z.readFile("ZORBIT.INI"), text(defaultIni)) << input;
  }
}

TEST(Config, SetCursorColorWritesTheFileEvenAfterEsc) {
  struct Case {
    const char* input;
    int colour;
  };
  const Case cases[] = {
      {"key Esc", 14}, {"type 200\nkey Enter", 200}, {"type 0\nkey Enter\nkey Esc", 14}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    // With the file gone, finding it afterwards proves that the command wrote it, even where the
    // colour stays 14 and the bytes would equal the old ones.
    std::filesystem::remove(z.directory() + "/ZORBIT.INI");
    z.run(mainMenu("Set Cursor Color") + "\n" + c.input);
    EXPECT_EQ(z.program().settings.cursorColour, c.colour) << c.input;
    EXPECT_EQ(z.readFile("ZORBIT.INI"),
              text("\"zorbit 2.0\",\"DEFAULT.PAL\",20,20," + std::to_string(c.colour) + "\r\n"))
        << c.input;
  }
}

TEST(Config, AFailedWriteSaysSoAndKeepsTheOldFile) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  // The plan is set after start-up, whose own first-run saves would otherwise meet the failing
  // fsync before the command does.
  z.machine().files().faults = platform::FaultPlan{platform::FileStep::fsync, 1};
  z.run(mainMenu("Set Cursor Color") + "\ntype 9\nkey Enter");
  EXPECT_TRUE(textAt(z, " Could not write ZORBIT.INI ", 15, 15, 1, 7));
  z.run("key Enter");
  // The old line still says 14 while the run uses 9: the setting is not rolled back when its save
  // fails.
  EXPECT_EQ(z.readFile("ZORBIT.INI"), text(defaultIni));
  EXPECT_EQ(z.program().settings.cursorColour, 9) << "the setting holds for this run";
}

}  // namespace
