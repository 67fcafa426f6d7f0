// The boxes the files show a user: at start-up in colours one can see, a
// failed save naming the file and the system's reason, a configured palette
// name that is a path refused and said, and texts that fit their box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "files/file_messages.h"
#include "files/palette_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The colours a user sees in the rectangle: the display's colour of every
// pixel, as a set of RGB triples.
std::set<std::array<std::uint8_t, 3>> shownColours(ZorbitSession& z, int x1, int y1, int x2,
                                                   int y2) {
  std::set<std::array<std::uint8_t, 3>> out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) out.insert(z.machine().colourTable()[z.pixel(x, y)]);
  }
  return out;
}

std::array<std::uint8_t, 3> builtIn(int i) {
  return {static_cast<std::uint8_t>(screen::defaultPalette[i][0]),
          static_cast<std::uint8_t>(screen::defaultPalette[i][1]),
          static_cast<std::uint8_t>(screen::defaultPalette[i][2])};
}

// A box is seen when the box's grey, its text's blue and the bright and
// dark edges are the built-in palette's, and so tell apart.
void expectSeen(ZorbitSession& z, const std::string& row, int y, int fg, int bg,
                const std::string& what) {
  ASSERT_TRUE(textAt(z, row, 15, y, fg, bg)) << what << ": the box is not there";
  for (int colour : {1, 7, 8, 15}) {
    EXPECT_EQ(z.machine().colourTable()[colour], builtIn(colour)) << what << ": colour " << colour;
  }
  EXPECT_GE(shownColours(z, 10, 10, 60, y + 8).size(), 3u) << what << ": one colour for all";
}

TEST(StartUpBoxes, EveryBoxBeforeTheFirstPaletteShowsInTheBuiltInColours) {
  struct Case {
    const char* name;
    platform::FileStep step;
    int failAt;                                      // the create step of the save that fails
    std::vector<std::pair<std::string, int>> boxes;  // a row of each box, and its y
  };
  const Case cases[] = {
      {"DEFAULT.PAL not written",
       platform::FileStep::create,
       1,
       {{" Could not write DEFAULT.PAL ", 15},
        {" Can't find palette :", 23},
        {"No *.pal  to load", 15}}},
      {"ZORBIT.INI not written",
       platform::FileStep::create,
       2,
       {{" Could not write ZORBIT.INI ", 15}}},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.machine().files().faults = platform::FaultPlan{c.step, c.failAt};
    z.start();
    for (const auto& [row, y] : c.boxes) {
      const bool highlighted = row == "No *.pal  to load";
      expectSeen(z, row, y, highlighted ? 7 : 1, highlighted ? 1 : 7, c.name + (": " + row));
      z.run("key Enter");
    }
    EXPECT_TRUE(bevelAt(z, 41, 30, 273, 94)) << c.name << ": info box 0 follows";
  }
}

TEST(StartUpBoxes, APaletteFileThatIsNoWholePaletteIsTakenAsMissingAndSaid) {
  const std::string ini = "\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n";
  struct Case {
    const char* name;
    Bytes palette;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut short", Bytes(1542, 0x21)},
      {"a length field of 0", memoryImageBytes(Bytes(1536, 0x21), 0)},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("ZORBIT.INI", text(ini));
    z.writeFile("DEFAULT.PAL", c.palette);
    z.start();
    expectSeen(z, " Can't find palette :", 23, 1, 7, c.name);
    EXPECT_TRUE(textAt(z, " DEFAULT.PAL", 15, 31, 7, 1)) << c.name;
    EXPECT_TRUE(textAt(z, " It is not a whole palette. ", 15, 39, 1, 7)) << c.name;
    z.run("key Enter\nkey Esc");
    EXPECT_EQ(z.machine().colourTable()[15], builtIn(15)) << c.name << ": not blacked out";
    EXPECT_EQ(z.readFile("DEFAULT.PAL"), c.palette) << c.name << ": the file is left alone";
  }
}

TEST(StartUpBoxes, APaletteNameThatIsAPathIsRefusedAndNamed) {
  // A palette beside the directory, which a path could reach.
  ZorbitSession outside;
  const Bytes reachable = paletteFileBytes(std::vector<std::array<int, 3>>(256, {9, 9, 9}));
  outside.writeFile("X.PAL", reachable);
  const std::string sibling =
      "../" + std::filesystem::path(outside.directory()).filename().string();
  const std::string longName(200, 'L');
  struct Case {
    std::string configured;
    std::string shown;
  };
  const Case cases[] = {
      {sibling + "/X.PAL", " " + sibling + "/X.PAL"},
      {outside.directory() + "/X.PAL", files::fitBoxText(" " + outside.directory() + "/X.PAL")},
      {"..\\X.PAL", " ..\\X.PAL"},
      {"*.PAL", " *.PAL"},
      {longName + ".PAL", " " + std::string(32, 'L') + "... "},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("ZORBIT.INI", text("\"zorbit 2.0\",\"" + c.configured + "\",20,20,14\r\n"));
    z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
    z.start();
    expectSeen(z, " Can't find palette :", 23, 1, 7, c.configured);
    EXPECT_TRUE(textAt(z, c.shown, 15, 31, 7, 1)) << c.configured;
    EXPECT_LE(c.shown.size(), files::longestBoxText);
    EXPECT_TRUE(bevelAt(z, 10, 10, 10 + 8 * 23 + 8 + 8 * std::max<int>(0, c.shown.size() - 23), 58))
        << c.configured << ": the box fits its texts";
    z.run("key Enter\n" + chooseRow(1));
    EXPECT_EQ(z.program().settings.paletteFileName, "DEFAULT.PAL") << c.configured;
    EXPECT_EQ(z.machine().colourTable()[200], (std::array<std::uint8_t, 3>{1, 2, 3}));
  }
}

// Save, the outline on the first cell, the name hero, Yes to overwriting.
const std::string saveHero =
    mainMenu(4) + "\nkey Enter\nkey Enter\ntype hero\nkey Enter\n" + clickItem(1, 24, 60);

TEST(SaveBoxes, SavingOverAReadOnlyFileNamesItAndLeavesItByteForByte) {
  for (mode_t mode : {0444, 0400, 0555}) {
    ZorbitSession z;
    const Bytes old = spriteFileBytes(20, 20, 3);
    z.writeFile("HERO.SPR", old);
    const std::string path = z.directory() + "/HERO.SPR";
    ::chmod(path.c_str(), mode);
    z.startPastInfoBoxes();
    z.run(saveHero);
    // " Could not write HERO.spr ": 26 characters.
    EXPECT_TRUE(bevelAt(z, 10, 10, 226, 42)) << std::oct << mode;
    EXPECT_TRUE(textAt(z, " Could not write HERO.spr ", 15, 15, 1, 7)) << std::oct << mode;
    EXPECT_TRUE(textAt(z, " read-only ", 15, 23, 1, 7)) << std::oct << mode;
    EXPECT_TRUE(textAt(z, "       ok", 15, 31, 7, 1)) << std::oct << mode;
    z.run("key Enter");
    EXPECT_EQ(z.readFile("HERO.SPR"), old) << std::oct << mode;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    ::chmod(path.c_str(), 0644);
  }
}

TEST(SaveBoxes, TheFailureBoxFitsTheScreenForAnyName) {
  const std::string longName(60, 'N');
  const std::string row = files::fitBoxText(" Could not write " + longName + " ");
  EXPECT_EQ(row.size(), files::longestBoxText);
  EXPECT_EQ(row.substr(row.size() - 4), "... ");
  EXPECT_LE(10 + 8 * static_cast<int>(row.size()) + 8, 320 - 1) << "the box ends on the screen";
  EXPECT_EQ(files::fitBoxText(" Could not write HERO.spr "), " Could not write HERO.spr ");
}

TEST(StartUp, RemovesTheTemporaryFilesOfEndedRunsOnly) {
  ZorbitSession z;
  const std::string dead = ".zorbit-save-" + std::to_string(endedProcessId()) + "-Qw12Er";
  const std::string live = ".zorbit-save-" + std::to_string(::getppid()) + "-Qw12Er";
  z.writeFile(dead, Bytes(50, 1));
  z.writeFile(live, Bytes(50, 2));
  z.start();
  EXPECT_FALSE(z.fileExists(dead));
  EXPECT_TRUE(z.fileExists(live)) << "a running process's save is left alone";
}

}  // namespace
