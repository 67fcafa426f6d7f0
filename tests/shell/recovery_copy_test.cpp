#include "shell/recovery_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_session.h"
#include "files/sprite_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/screen_checks.h"

namespace {

using namespace testing_support;
using editor_testing::clickAt;
using editor_testing::moveToPixel;
using editor_testing::openColourView;
using editor_testing::openEditor;

int picture(int u, int v) { return 10 + (u * 7 + v * 3) % 90; }

// The work as a user would find it: every cell's frame, the frame size and
// the palette in use.
struct Work {
  int width = 0, height = 0;
  std::vector<FramePixels> cells;
  std::string palette;
  bool operator==(const Work&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Work& w) {
  return out << w.width << " x " << w.height << ", " << w.cells.size() << " cells, palette "
             << w.palette;
}

// The work on the screen, read cell by cell (between commands).
Work workOnScreen(ZorbitSession& z) {
  Work w{z.program().sheet.frameWidth,
         z.program().sheet.frameHeight,
         {},
         z.program().settings.paletteFileName};
  for (int k = 0; k < z.program().sheet.frameCount; ++k) w.cells.push_back(z.cellPixels(k));
  return w;
}

// The work a recovery file holds.
Work workInFile(const std::vector<std::uint8_t>& bytes) {
  Work w;
  std::optional<formats::SpriteImage> image = formats::parseSpriteFile(bytes);
  if (!image) return w;
  w.width = image->frameWidth;
  w.height = image->frameHeight;
  for (int k = 0; k < image->slotCount; ++k) {
    const std::uint8_t* slot = reinterpret_cast<const std::uint8_t*>(
        image->words.data() + static_cast<std::size_t>(k) * image->blockWords);
    w.cells.emplace_back(slot + 4, slot + 4 + image->frameWidth * image->frameHeight);
  }
  w.palette = shell::recoveredPalette(bytes).value_or("");
  return w;
}

std::string hiddenCopyOf(long pid) { return platform::recoveryCopyName(pid); }

bool present(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether the screen shows the text in a box's colours anywhere.
bool showsText(ZorbitSession& z, std::string_view text) {
  for (int y = 0; y + 8 <= 200; ++y) {
    for (int x = 0; x + 8 * static_cast<int>(text.size()) <= 320; ++x) {
      if (z.pixel(x, y) == 7 && textAt(z, text, x, y, 1, 7)) return true;
    }
  }
  return false;
}

// Files on which the rows start: a second palette to load.
void writeStartFiles(ZorbitSession& z) {
  std::vector<std::uint8_t> palette = {0xFD, 0, 0, 0, 0, 0x00, 0x06};
  for (int i = 0; i < 1536; ++i) palette.push_back(static_cast<std::uint8_t>((i * 5) % 64));
  z.writeFile("OTHER.PAL", palette);
}

// A moment to kill the program at: steps played one after another from the
// sheet past the greeting boxes, the kill right after the last; and what
// brings the work back onto the sheet in a run that goes on instead.
struct Moment {
  const char* name;
  std::vector<std::string> steps;
  std::string commit;
};

std::string flipOn(ZorbitSession& z, int cell) {
  return clickCell(z, cell) + "\n" + clickEditItem(flipX);
}

void playSetup(ZorbitSession& z) {
  for (int k = 0; k < 40; ++k) paintCell(z, k, [k](int u, int v) { return picture(u + k, v); });
}

// The work after steps 0..last of the moment, and the script's clock (ms)
// when it was there.
std::pair<Work, std::int64_t> workAfter(const Moment& m, std::size_t last) {
  ZorbitSession z;
  writeStartFiles(z);
  z.startPastInfoBoxes();
  playSetup(z);
  for (std::size_t i = 0; i <= last; ++i) z.run(m.steps[i]);
  const std::int64_t at = z.machine().clockMs();
  if (!m.commit.empty()) z.run(m.commit);
  z.run("wait 0.5");
  return {workOnScreen(z), at};
}

std::vector<Moment> moments() {
  ZorbitSession layout;  // for the script lines that need the grid
  layout.startPastInfoBoxes();
  ZorbitSession& z = layout;
  std::vector<Moment> out;
  out.push_back({"the sheet, a second after a flip", {flipOn(z, 20), "wait 1.05"}, ""});
  {
    Moment steady{"the sheet, flipping up to the kill", {}, ""};
    // A cell of its own for each flip, so that no two steps leave the same work.
    for (int i = 0; i < 12; ++i) steady.steps.push_back(flipOn(z, 16 + i) + "\nwait 0.25");
    out.push_back(steady);
  }
  {
    Moment stroke{"the pixel editor, mid-stroke a second after the last move",
                  {flipOn(z, 20)},
                  "release\nkey Esc"};
    stroke.steps.push_back(clickCell(z, 16) + "\n" + clickEditItem(2) + "\nkey Enter");
    stroke.steps.push_back("move 20 20\npress\nmove 60 30\nmove 90 90");
    stroke.steps.push_back("wait 1.05");
    out.push_back(stroke);
  }
  {
    Moment stroke{"the pixel editor, drawing up to the kill", {}, "release\nkey Esc"};
    stroke.steps.push_back(clickCell(z, 16) + "\n" + clickEditItem(2) +
                           "\nkey Enter\nmove 10 10\npress");
    for (int i = 0; i < 25; ++i)
      stroke.steps.push_back("move " + std::to_string(10 + 7 * i) + " " +
                             std::to_string(10 + (i * 37) % 170) + "\nwait 0.1");
    out.push_back(stroke);
  }
  out.push_back({"the colour view, a second after a replacement",
                 {clickCell(z, 20) + "\n" + clickEditItem(17) + "\nkey Enter",
                  clickAt(200 + 6 * 1 + 3, 92 + 3), "wait 1.05"},
                 "click 100 100 right"});
  out.push_back({"the save's outline, with unsaved work",
                 {flipOn(z, 16), mainMenu("Save") + "\nkey Enter\nmove 200 100", "wait 1.05"},
                 "key Esc"});
  out.push_back(
      {"another frame size and palette",
       {mainMenu("Set Sprite size") + "\ntype 32\nkey Enter\ntype 16\nkey Enter\n" + clickItem(4) +
            "\nkey Enter",
        mainMenu("New"), loadMenu(3) + "\n" + chooseRow(2) + "\n" + clickItem(4),
        "click 50 20\n" + clickEditItem(2) + "\nkey Enter\nclick 30 30\nkey Esc", "wait 1.05"},
       ""});
  return out;
}

TEST(RecoveryKill, ARestartOffersTheWorkOfTheLastSecondBeforeASigkill) {
  for (const Moment& m : moments()) {
    ScratchDirectory dir("kill");
    long childPid = 0;
    std::int64_t killedAt = 0;
    {
      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      ChildOutcome killed = runInChild([&]() -> std::string {
        ZorbitSession z({}, dir.path());
        writeStartFiles(z);
        z.startPastInfoBoxes();
        playSetup(z);
        for (const std::string& step : m.steps) z.run(step);
        const std::string said =
            std::to_string(::getpid()) + " " + std::to_string(z.machine().clockMs());
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], said.data(), said.size());
        ::raise(SIGKILL);
        return "not killed";
      });
      ::close(pipeFds[1]);
      std::istringstream(readToEnd(pipeFds[0])) >> childPid >> killedAt;
      ASSERT_TRUE(killed.signalled && killed.signal == SIGKILL) << m.name << ": " << killed.said;
    }
    ASSERT_TRUE(present(dir.path(hiddenCopyOf(childPid)))) << m.name;

    // The work at every step from the one that held a second before the
    // kill to the last.
    std::vector<Work> allowed;
    for (std::size_t last = m.steps.size(); last-- > 0;) {
      auto [work, at] = workAfter(m, last);
      allowed.push_back(work);
      if (at <= killedAt - 1000) break;
    }

    ZorbitSession again({}, dir.path());
    again.start();
    again.run("key Enter\nkey Enter");
    EXPECT_FALSE(present(dir.path(hiddenCopyOf(childPid)))) << m.name << ": renamed";
    const Work recovered = workInFile(dir.read("RECOVER.SPR"));
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), recovered), allowed.end())
        << m.name << ": RECOVER.SPR holds " << recovered << "; the last work was "
        << allowed.front();
    EXPECT_TRUE(showsText(again, "Keep it for later") && showsText(again, " in RECOVER.SPR"))
        << m.name << ": the question";
    again.run("key Enter\nwait 0.5");
    EXPECT_EQ(workOnScreen(again), recovered) << m.name << ": opened";
    EXPECT_FALSE(shell::workUnsaved(again.program())) << m.name;
  }
}

// This process's copy in the session's directory.
std::string ownCopy(ZorbitSession& z) {
  return z.directory() + "/" + hiddenCopyOf(platform::currentProcessId());
}

// A session past the greeting boxes with one flipped cell, its copy written.
void startWithUnsavedWork(ZorbitSession& z) {
  z.startPastInfoBoxes();
  playSetup(z);
  z.run(flipOn(z, 20) + "\nwait 1.05");
}

TEST(RecoveryCopy, IsRemovedOnceNothingIsUnsaved) {
  struct Case {
    const char* name;
    std::string steps;
    bool closeButton;
    bool kept;
  };
  const Case cases[] = {
      {"a save of the whole sheet",
       mainMenu("Save") + "\nkey Enter\nclick 310 195\ntype whole\nkey Enter\nwait 6", false,
       false},
      {"a save of the first cells only",
       mainMenu("Save") + "\nkey Enter\nclick 40 15\ntype part\nkey Enter\nwait 6", false, true},
      {"New", mainMenu("New"), false, false},
      {"a load", loadMenu(1) + "\n" + chooseRow(1), false, false},
      {"Quit, leave", mainMenu("Quit") + "\n" + clickItem(2), false, false},
      {"Quit, save!", mainMenu("Quit") + "\n" + clickItem(1), false, true},
      {"the close button, leave", clickItem(2), true, false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("HERO.SPR", spriteFileBytes(20, 20, 3));
    startWithUnsavedWork(z);
    ASSERT_TRUE(present(ownCopy(z))) << c.name;
    if (c.closeButton) {
      z.machine().requestClose();
      z.run("wait 0.1");
    }
    z.run(c.steps + "\nwait 1.05");
    EXPECT_EQ(present(ownCopy(z)), c.kept) << c.name;
    EXPECT_EQ(z.readFile("HERO.SPR"), spriteFileBytes(20, 20, 3)) << c.name;
  }
}

TEST(RecoveryCopy, KeepsUpWithinASecondAndWritesAboutOnceASecondWhileDrawing) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  playSetup(z);
  openEditor(z, 16);
  z.run("move 10 10\npress");
  // The work after each step, by the script's clock.
  std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> works;
  // Each write brings new bytes (inode numbers may come back).
  int copies = 0;
  std::vector<std::uint8_t> lastSeen;
  for (int i = 0; i < 80; ++i) {
    z.run("move " + std::to_string(10 + (i * 13) % 170) + " " + std::to_string(10 + (i * 7) % 170) +
          "\nwait 0.05");
    const std::int64_t now = z.machine().clockMs();
    works.emplace_back(now, shell::workFileBytes(z.program()));
    const std::vector<std::uint8_t> copy = readFileBytes(ownCopy(z));
    ASSERT_FALSE(copy.empty()) << "step " << i;
    if (copy != lastSeen) ++copies;
    lastSeen = copy;
    bool recent = false;
    for (const auto& [at, work] : works) recent = recent || (at >= now - 1000 - 60 && work == copy);
    EXPECT_TRUE(recent) << "step " << i << ": the copy is older than a second";
  }
  const std::int64_t drawn = works.back().first - works.front().first;
  EXPECT_LE(copies, drawn / 1000 + 2) << copies << " copies in " << drawn << " ms";
  EXPECT_GE(copies, drawn / 1000) << "one a second at least";

  // Still: the copy catches up once, then nothing is written.
  z.run("wait 1.05");
  EXPECT_EQ(readFileBytes(ownCopy(z)), shell::workFileBytes(z.program()));
  // Its lock is held while the program runs: a program that cannot see this
  // process (another PID namespace, where the number may be free) leaves it.
  const int dirFd = ::open(z.directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string own = ownCopy(z).substr(z.directory().size() + 1);
  EXPECT_FALSE(platform::claimLeftFile(dirFd, own.c_str(), endedProcessId())) << "not locked";
  ::close(dirFd);
  // A marker in place of the copy stays: nothing is written while nothing
  // changes.
  writeFileBytes(ownCopy(z), {7});
  z.run("wait 5");
  EXPECT_EQ(readFileBytes(ownCopy(z)), std::vector<std::uint8_t>{7})
      << "written again while nothing changed";
}

TEST(RecoveryCopy, APixelAnywhereInTheOpenFrameReachesTheCopy) {
  // One pixel drawn in the pixel editor at each corner of the frame, the
  // editor left open: the copy holds it a second later.
  struct Case {
    const char* name;
    bool right, bottom;
  };
  const Case cases[] = {{"top left", false, false},
                        {"top right", true, false},
                        {"bottom left", false, true},
                        {"bottom right", true, true}};
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    playSetup(z);
    z.run(flipOn(z, 20) + "\nwait 1.05");
    openEditor(z, 16);
    z.run("wait 1.05");
    const std::vector<std::uint8_t> before = readFileBytes(ownCopy(z));
    const sheet::Sheet& g = z.program().sheet;
    z.run(moveToPixel(z, c.right ? g.frameWidth - 1 : 0, c.bottom ? g.frameHeight - 1 : 0) +
          "press\nrelease\nwait 1.05");
    const std::vector<std::uint8_t> work = shell::workFileBytes(z.program());
    ASSERT_NE(work, before) << c.name << ": the click drew nothing";
    EXPECT_TRUE(readFileBytes(ownCopy(z)) == work) << c.name << ": the copy lacks the pixel";
  }
}

TEST(RecoveryCopy, AtStartTheCopiesOfEndedRunsAreKeptAndThoseOfRunningOnesLeftAlone) {
  ZorbitSession z;
  const std::vector<std::uint8_t> ended = spriteFileBytes(16, 16, 2);
  const std::vector<std::uint8_t> running = spriteFileBytes(8, 8, 1);
  const std::string endedCopy = hiddenCopyOf(endedProcessId());
  const std::string runningCopy = hiddenCopyOf(static_cast<long>(::getppid()));
  // A copy whose writer holds its lock under a number that is free here (a
  // program in another PID namespace sharing the directory).
  const std::string lockedCopy = hiddenCopyOf(endedProcessId());
  z.writeFile(endedCopy, ended);
  z.writeFile(runningCopy, running);
  ASSERT_NE(lockedCopy, endedCopy);
  z.writeFile(lockedCopy, running);
  const int lockedFd = ::open((z.directory() + "/" + lockedCopy).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);
  z.writeFile("RECOVER.SPR", {1, 2, 3});
  z.start();
  z.run("key Enter\nkey Enter");
  EXPECT_FALSE(present(z.directory() + "/" + endedCopy));
  EXPECT_EQ(z.readFile("RECOVER1.SPR"), ended) << "the next free name";
  EXPECT_EQ(z.readFile("RECOVER.SPR"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(z.readFile(runningCopy), running) << "a running program's copy";
  EXPECT_EQ(z.readFile(lockedCopy), running) << "a copy whose lock is held";
  EXPECT_FALSE(z.fileExists("RECOVER2.SPR")) << "the locked copy is not taken";
  ::close(lockedFd);
  EXPECT_TRUE(showsText(z, " in RECOVER1.SPR"));
  z.run("key Down\nkey Enter\nwait 0.5");
  EXPECT_EQ(z.program().sheet.frameWidth, 20) << "kept for later: the sheet is not replaced";
  EXPECT_EQ(z.readFile("RECOVER1.SPR"), ended);
}

TEST(RecoveryCopy, AtStartOnlyNamesOfTheCopysOwnFormAreTaken) {
  const std::string dead = std::to_string(endedProcessId());
  struct Case {
    std::string name;
    bool taken;
  };
  const Case cases[] = {
      {".zorbit-recover-" + dead + ".SPR", true},
      {".zorbit-recover-" + dead + ".SPR.bak", false},
      {".zorbit-recover-" + dead + "x.SPR", false},
      {".zorbit-recover-x" + dead + ".SPR", false},
      {".zorbit-recover-.SPR", false},  // no process id: cannot be told
      {".zorbit-recover-" + dead + ".spr", false},
      {".zorbit-recover-1234567890.SPR", false},  // more digits than a process id has
      {".zorbit-save-" + dead + ".SPR", false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    const std::vector<std::uint8_t> bytes = spriteFileBytes(16, 16, 2);
    z.writeFile(c.name, bytes);
    z.start();
    z.run("key Enter\nkey Enter");
    EXPECT_EQ(z.fileExists("RECOVER.SPR"), c.taken) << c.name;
    EXPECT_EQ(present(z.directory() + "/" + c.name), !c.taken) << c.name;
  }
}

TEST(RecoveryCopy, AFailedStepLeavesTheOldCopyOrTheNewOneAndIsToldOnce) {
  const platform::FileStep steps[] = {platform::FileStep::create, platform::FileStep::write,
                                      platform::FileStep::fsync, platform::FileStep::close,
                                      platform::FileStep::rename};
  for (platform::FileStep step : steps) {
    const std::string name = "step " + std::to_string(static_cast<int>(step));
    ZorbitSession z;
    z.writeFile("HERO.SPR", spriteFileBytes(20, 20, 3));
    startWithUnsavedWork(z);
    const std::vector<std::string> before = directoryNames(z.directory());
    const std::vector<std::uint8_t> old = readFileBytes(ownCopy(z));
    ASSERT_EQ(old, shell::workFileBytes(z.program())) << name;
    for (int attempt = 0; attempt < 2; ++attempt) {
      z.program().recovery.writer->setFaultPlan({step, 1, 0});
      z.run(flipOn(z, 21 + attempt) + "\nwait 1.05");
      EXPECT_EQ(readFileBytes(ownCopy(z)), old) << name << ", attempt " << attempt;
      EXPECT_EQ(directoryNames(z.directory()), before) << name << ": no temporary file is left";
    }
    z.run(flipOn(z, 23) + "\nwait 1.05");
    EXPECT_EQ(readFileBytes(ownCopy(z)), shell::workFileBytes(z.program()))
        << name << ": written at the next change";
    EXPECT_EQ(z.readFile("HERO.SPR"), spriteFileBytes(20, 20, 3)) << name;
    int told = 0;
    for (const std::string& line : z.machine().notes())
      told += line.find("recovery copy") != std::string::npos;
    EXPECT_EQ(told, 1) << name << ": told once for two failures in a row";
  }
}

}  // namespace
