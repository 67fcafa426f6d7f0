// Every save of the program, failed at every low-level step it takes: the
// n-th create, write, fsync, close or rename of the headless file layer's
// fault plan, for every n the save reaches. After each failure the old file
// is byte for byte as it was, a box has said so, no temporary file is left,
// and the program goes on: the next command works.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/pcx_fixtures.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;
using platform::FileStep;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A file that a save replaces: as the message names it (as it is on disk,
// not as the name the save was given spells it), and on disk.
struct Save {
  std::string shownAs;
  std::string onDisk;
  // At start-up, what closes the boxes after the failure's: the two info
  // boxes, after the palette's box and chooser when the palette was lost.
  std::string thenClose = "key Enter\nkey Enter";
};

struct Case {
  const char* name;
  std::vector<std::pair<std::string, Bytes>> files;  // besides those of the first run
  // The saves run at start-up (before the info boxes), or by the script on
  // the sheet after them.
  bool atStartUp;
  std::string script;
  std::vector<Save> saves;  // in the order the operation makes them
  // The command that follows a failure, and the file it must write.
  std::string next;
  std::string nextFile;
  Bytes nextBytes;  // empty: as the operation writes it when nothing fails
};

// Save, the outline on the first cell, the name, Yes to overwriting.
const std::string saveSheet =
    mainMenu("Save") + "\nkey Enter\nkey Enter\ntype hero\nkey Enter\n" + clickItem(1, 24, 60);
// load... / PCX / PIC.PCX, Use PCX Palette, Yes to saving it, the offered name.
const std::string savePcxPalette =
    loadMenu(2) + "\n" + chooseRow(1) + "\nclick 40 18\nclick 40 34\nkey Enter";
const std::string setCursorColour = mainMenu("Set Cursor Color") + "\ntype 9\nkey Enter";

std::vector<Case> cases() {
  const Bytes oldSheet = spriteFileBytes(20, 20, 3);
  const Bytes oldPalette = paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3}));
  return {
      {"the sheet",
       {{"HERO.SPR", oldSheet}},
       false,
       saveSheet,
       {{"HERO.SPR", "HERO.SPR"}},
       saveSheet,
       "HERO.SPR",
       {}},
      {"the PCX palette",
       {{"PIC.PCX", readFixture("im_40x30.pcx")}, {"PIC.PAL", oldPalette}},
       false,
       savePcxPalette,
       {{"PIC.PAL", "PIC.PAL"}},
       savePcxPalette,
       "PIC.PAL",
       {}},
      {"the configuration",
       {},
       false,
       setCursorColour,
       {{"ZORBIT.INI", "ZORBIT.INI"}},
       setCursorColour,
       "ZORBIT.INI",
       {}},
      {"start-up replacing both",
       {{"ZORBIT.INI", text("not a configuration\r\n")}, {"DEFAULT.PAL", Bytes(100, 0x33)}},
       true,
       "",
       // The old DEFAULT.PAL is no whole palette: without the new one start-up
       // says so and offers the chooser, left with Esc.
       {{"DEFAULT.PAL", "DEFAULT.PAL", "key Enter\nkey Esc\nkey Enter\nkey Enter"},
        {"ZORBIT.INI", "ZORBIT.INI"}},
       setCursorColour,
       "ZORBIT.INI",
       text("\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,9\r\n")},
  };
}

std::map<std::string, Bytes> filesOf(const ZorbitSession& z) {
  std::map<std::string, Bytes> out;
  for (const auto& e : std::filesystem::directory_iterator(z.directory())) {
    const std::string name = e.path().filename().string();
    out[name] = z.readFile(name);
  }
  return out;
}

std::set<std::string> namesOf(const std::map<std::string, Bytes>& files) {
  std::set<std::string> out;
  for (const auto& [name, bytes] : files) out.insert(name);
  return out;
}

// Sets the case's files up, sets the plan, and runs the operation up to the
// point where its saves are done (a failure's box is then on the screen).
// Returns the files as they were just before the operation.
std::map<std::string, Bytes> runOperation(ZorbitSession& z, const Case& c,
                                          platform::FaultPlan plan) {
  for (const auto& [name, bytes] : c.files) z.writeFile(name, bytes);
  if (!c.atStartUp) z.startPastInfoBoxes();
  std::map<std::string, Bytes> before = filesOf(z);
  z.machine().files().faults = plan;
  if (c.atStartUp) {
    z.start();
  } else {
    z.run(c.script);
  }
  return before;
}

TEST(FaultInjection, EveryFailedStepOfEverySaveKeepsTheOldFileAndSaysSo) {
  const struct {
    FileStep step;
    const char* name;
  } steps[] = {{FileStep::create, "create"},
               {FileStep::write, "write"},
               {FileStep::fsync, "fsync"},
               {FileStep::close, "close"},
               {FileStep::rename, "rename"}};
  int casesRun = 0;
  for (const Case& c : cases()) {
    for (const auto& [step, stepName] : steps) {
      const std::string kind = c.name + std::string(", ") + stepName;
      // Without a failure: how many steps of this kind the operation takes,
      // and what it writes.
      std::map<std::string, Bytes> written;
      int count = 0;
      {
        ZorbitSession z;
        runOperation(z, c, platform::FaultPlan{step, 0});
        if (c.atStartUp) z.run("key Enter\nkey Enter");
        count = z.machine().files().faults.seen;
        written = filesOf(z);
      }
      EXPECT_EQ(count, static_cast<int>(c.saves.size())) << kind << ": one step per save";

      for (int n = 1; n <= count; ++n) {
        const std::string what = kind + " " + std::to_string(n);
        const Save& failed = c.saves[n - 1];
        ZorbitSession z;
        const std::map<std::string, Bytes> before =
            runOperation(z, c, platform::FaultPlan{step, n});
        ++casesRun;
        EXPECT_TRUE(textAt(z, " Could not write " + failed.shownAs + " ", 15, 15, 1, 7)) << what;
        z.run("key Enter");
        EXPECT_FALSE(textAt(z, " Could not write " + failed.shownAs + " ", 15, 15, 1, 7))
            << what << ": the box closes";
        if (c.atStartUp) z.run(failed.thenClose);

        // The failed file as it was, every other file as the operation
        // writes it, and nothing more in the directory.
        const std::map<std::string, Bytes> now = filesOf(z);
        EXPECT_EQ(namesOf(now), namesOf(written)) << what << ": no temporary file is left";
        for (const auto& [name, bytes] : now) {
          if (name == failed.onDisk) {
            ASSERT_TRUE(before.count(name)) << what << ": " << name << " was not there before";
            EXPECT_EQ(bytes, before.at(name)) << what << ": " << name << " is not as it was";
            EXPECT_NE(written[name], before.at(name)) << what << ": the save changes nothing";
          } else if (written.count(name)) {
            EXPECT_EQ(bytes, written.at(name)) << what << ": " << name;
          }
        }

        // The program goes on: the next command saves.
        z.run(c.next);
        EXPECT_FALSE(z.ended()) << what;
        EXPECT_EQ(z.readFile(c.nextFile), c.nextBytes.empty() ? written[c.nextFile] : c.nextBytes)
            << what << ": the next command's save";
      }
    }
  }
  // Four operations with five kinds of step: three of one save, start-up of two.
  EXPECT_EQ(casesRun, 25);
  RecordProperty("cases", casesRun);
  std::cout << "fault-injection cases run: " << casesRun << "\n";
}

}  // namespace
