// The boxes the files show a user: at start-up in colours one can see, a
// failed save naming the file and the system's reason, a configured palette
// name that is a path refused and said, and texts that fit their box.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "files/file_messages.h"
#include "files/palette_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/refusing_directory.h"
#include "support/scratch_directory.h"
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
  struct Case {
    const char* name;
    Bytes palette;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut short", Bytes(1542, 0x21)},
      {"a length field of 0", memoryImageBytes(Bytes(1536, 0x21), 0)},
  };
  // The default palette, and one the configuration names, with a whole
  // DEFAULT.PAL beside it that must not be taken instead.
  for (const std::string configured : {"DEFAULT.PAL", "MY.PAL"}) {
    for (const Case& c : cases) {
      const std::string what = configured + ", " + c.name;
      ZorbitSession z;
      z.writeFile("ZORBIT.INI", text("\"zorbit 2.0\",\"" + configured + "\",20,20,14\r\n"));
      if (configured != "DEFAULT.PAL") {
        z.writeFile("DEFAULT.PAL",
                    paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
      }
      z.writeFile(configured, c.palette);
      z.start();
      expectSeen(z, " Can't find palette :", 23, 1, 7, what);
      EXPECT_TRUE(textAt(z, " " + configured, 15, 31, 7, 1)) << what;
      EXPECT_TRUE(textAt(z, " It is not a whole palette. ", 15, 39, 1, 7)) << what;
      z.run("key Enter\nkey Esc");
      EXPECT_EQ(z.machine().colourTable()[15], builtIn(15)) << what << ": not blacked out";
      EXPECT_EQ(z.readFile(configured), c.palette) << what << ": the file is left alone";
      EXPECT_EQ(z.program().settings.paletteFileName, configured) << what;
    }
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

// Save, the outline on the first cell, the name hero; then Yes to
// overwriting when the question is asked.
const std::string saveHero = mainMenu("Save") + "\nkey Enter\nkey Enter\ntype hero\nkey Enter";
const std::string yesToOverwrite = clickItem(1, 24, 60);

// A save of HERO.SPR that the system refuses, and the reason the box must
// give for it.
struct RefusedSave {
  std::string name;
  // The directory is a small file system of its own (mounted in a mount
  // namespace of the child the case runs in).
  bool ownFileSystem;
  // Makes saving HERO.SPR in dir fail, keeping in held what must last the
  // save; "skip: why" when that cannot be made here.
  std::function<std::string(const std::string& dir, std::shared_ptr<void>& held)> prepare;
  bool overwriteAsked;
  const char* reason;
  // The file as the box names it: as it is on disk.
  const char* shown = "HERO.SPR";
};

// One case, run in a child process: "ok" when the box named the file and
// the reason and the directory was left as it was.
std::string refusedSave(const RefusedSave& c) {
  ZorbitSession z;
  const std::string dir = z.directory();
  std::shared_ptr<void> held;
  if (c.ownFileSystem) {
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return "skip: no tmpfs";
    held = std::shared_ptr<void>(nullptr, [dir](void*) { ::umount2(dir.c_str(), MNT_DETACH); });
  }
  const Bytes old = spriteFileBytes(20, 20, 3);
  z.writeFile("ZORBIT.INI", text("\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n"));
  z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
  z.writeFile("HERO.SPR", old);
  const std::string made = c.prepare(dir, held);
  if (!made.empty()) return made;
  const std::string path = dir + "/HERO.SPR";
  const bool wasFile = std::filesystem::is_regular_file(path);
  const mode_t mode = testing_support::modeOf(path);
  const std::vector<std::string> before = testing_support::directoryNames(dir);

  z.startPastInfoBoxes();
  z.run(saveHero);
  std::string problems;
  if (textAt(z, " Overwrite existing file ?   ", 29, 65, 1, 7) != c.overwriteAsked) {
    problems += c.overwriteAsked ? " no overwrite question" : " an overwrite question";
  }
  if (c.overwriteAsked) z.run(yesToOverwrite);
  // " Could not write HERO.SPR ": 26 characters, the longest row.
  if (!bevelAt(z, 10, 10, 226, 42)) problems += " no box of three rows";
  if (!textAt(z, std::string(" Could not write ") + c.shown + " ", 15, 15, 1, 7))
    problems += " not named";
  if (!textAt(z, std::string(" ") + c.reason + " ", 15, 23, 1, 7)) {
    problems += std::string(" not said: ") + c.reason;
  }
  if (!textAt(z, "       ok", 15, 31, 7, 1)) problems += " no ok";
  z.run("key Enter");
  if (z.ended()) problems += " the program ended";
  if (wasFile && z.readFile("HERO.SPR") != old) problems += " HERO.SPR changed";
  if (testing_support::modeOf(path) != mode) problems += " its permissions changed";
  if (testing_support::directoryNames(dir) != before) problems += " the directory's files changed";
  held.reset();
  return problems.empty() ? "ok" : problems;
}

std::string refusedSaveProblems(const RefusedSave& c) {
  if (c.ownFileSystem) return testing_support::inOwnMountNamespace([&] { return refusedSave(c); });
  return runInChild([&] { return refusedSave(c); }).said;
}

TEST(SaveBoxes, AFailedSaveNamesTheFileAndTheSystemsReasonAndLeavesItAsItWas) {
  auto chmodTo = [](mode_t mode) {
    return [mode](const std::string& dir, std::shared_ptr<void>&) {
      ::chmod((dir + "/HERO.SPR").c_str(), mode);
      return std::string();
    };
  };
  const RefusedSave cases[] = {
      {"a read-only file, mode 444", false, chmodTo(0444), true, "read-only"},
      {"a read-only file, mode 400", false, chmodTo(0400), true, "read-only"},
      {"a read-only file, mode 555", false, chmodTo(0555), true, "read-only"},
      {"a directory under the name", false,
       [](const std::string& dir, std::shared_ptr<void>&) {
         // Spelt as the save spells a new file: a listing of files does not
         // hold a directory, so no other spelling of it is found.
         std::filesystem::remove(dir + "/HERO.SPR");
         std::filesystem::create_directory(dir + "/HERO.spr");
         return std::string();
       },
       false, "not a file", "HERO.spr"},
      {"a directory that refuses new files", false,
       [](const std::string& dir, std::shared_ptr<void>& held) {
         auto refusing = std::make_shared<RefusingDirectory>(dir);
         if (!refusing->refuses()) return "skip: " + refusing->how();
         held = refusing;
         return std::string();
       },
       true, "permission denied"},
      {"a full disk", true,
       [](const std::string& dir, std::shared_ptr<void>&) {
         std::ofstream filler(dir + "/FILLER", std::ios::binary);
         const std::string block(4096, 'f');
         for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
         return std::string();
       },
       true, "disk full"},
  };
  std::string skipped;
  for (const RefusedSave& c : cases) {
    const std::string answer = refusedSaveProblems(c);
    if (answer.rfind("skip:", 0) == 0) {
      skipped += " " + c.name + " (" + answer + ")";
      continue;
    }
    EXPECT_EQ(answer, "ok") << c.name;
  }
  if (!skipped.empty()) GTEST_SKIP() << "could not make:" << skipped;
}

TEST(SaveBoxes, TheFailureBoxFitsTheScreenForAnyName) {
  const std::string longName(60, 'N');
  const std::string row = files::fitBoxText(" Could not write " + longName + " ");
  EXPECT_EQ(row.size(), files::longestBoxText);
  EXPECT_EQ(row.substr(row.size() - 4), "... ");
  EXPECT_LE(10 + 8 * static_cast<int>(row.size()) + 8, 320 - 1) << "the box ends on the screen";
  EXPECT_EQ(files::fitBoxText(" Could not write HERO.spr "), " Could not write HERO.spr ");
  // A row of exactly the longest length fits whole; one more shortens it.
  const std::string fits(files::longestBoxText, 'F');
  EXPECT_EQ(files::fitBoxText(fits), fits);
  EXPECT_EQ(files::fitBoxText(fits + "F").size(), files::longestBoxText);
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
