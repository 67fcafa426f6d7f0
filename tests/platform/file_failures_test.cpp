// Saves that cannot be made, and what they leave: the reason the system
// gives, the old file byte for byte with its permissions, no temporary file;
// what a save does to links; and the temporary files of killed saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>

#include "platform/files.h"
#include "support/child_process.h"
#include "support/refusing_directory.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::Files;
using platform::WriteFailure;
using Bytes = std::vector<std::uint8_t>;
using testing_support::directoryNames;
using testing_support::inOwnMountNamespace;
using testing_support::modeOf;
using testing_support::readFileBytes;
using testing_support::ScratchDirectory;
using testing_support::writeFileBytes;

// No save in these tests writes these bytes, so finding them again proves the old content
// survived.
const Bytes oldBytes = {0xFD, 0, 0, 0, 0, 3, 0, 10, 20, 30};

// One way for a save to fail, and how it must be reported. Tests that set up the failure
// themselves pass a null prepare and call checkFailedSave directly, which does not use it.
struct FailureCase {
  const char* name;
  // Prepares dir (which holds HERO.SPR = oldBytes) so that saving HERO.SPR
  // fails; an empty string, or why the case cannot be made here.
  std::function<std::string(const std::string& dir)> prepare;
  WriteFailure expected;
  const char* described;
};

// Checks one failed save: its reason, and the old file and directory as
// they were.
std::string checkFailedSave(const std::string& dir, const FailureCase& c) {
  // The mode and the names are taken before the save, to compare with afterwards. The result is
  // empty when all is well; otherwise it collects the differences found, so one run shows them
  // together.
  Files files(dir);
  const mode_t modeBefore = modeOf(dir + "/HERO.SPR");
  const std::vector<std::string> before = directoryNames(dir);
  // The size matters to the full disk case: 100,000 bytes do not fit its file system of 64 KiB,
  // while the ten old bytes do.
  if (files.write("HERO.SPR", Bytes(100000, 0xAA))) return "the save was made";
  std::string problems;
  if (files.lastFailure() != c.expected) {
    problems += std::string(" reported as ") + platform::describe(files.lastFailure());
  }
  if (std::string(platform::describe(files.lastFailure())) != c.described) problems += " wording";
  // Skipped where a directory holds the name, as there is no content to compare. A file that
  // vanished is caught by the comparison of names below, as is a temporary file left behind.
  if (fs::is_regular_file(dir + "/HERO.SPR")) {
    if (readFileBytes(dir + "/HERO.SPR") != oldBytes) problems += " the old file changed";
    if (modeOf(dir + "/HERO.SPR") != modeBefore) problems += " its permissions changed";
  }
  if (directoryNames(dir) != before) problems += " the directory changed";
  return problems;
}

TEST(FileFailures, AFailedSaveSaysTheSystemsReasonAndLeavesTheOldFile) {
  const FailureCase cases[] = {
      {"a read-only file (mode 0444), also for root",
       [](const std::string& dir) {
         ::chmod((dir + "/HERO.SPR").c_str(), 0444);
         // Root passes the system's permission checks, so for root this refusal has to come from
         // looking at the file's mode.
         return std::string();
       },
       WriteFailure::readOnly, "read-only"},
      {"a read-only file (mode 0400)",
       [](const std::string& dir) {
         ::chmod((dir + "/HERO.SPR").c_str(), 0400);
         return std::string();
       },
       WriteFailure::readOnly, "read-only"},
      {"a directory under the name",
       [](const std::string& dir) {
         fs::remove(dir + "/HERO.SPR");
         fs::create_directory(dir + "/HERO.SPR");
         return std::string();
       },
       WriteFailure::notAFile, "not a file"},
  };
  for (const FailureCase& c : cases) {
    // A new directory for each case, so that one case's modes and entries cannot reach the next.
    const ScratchDirectory scratch("failures");
    const std::string& dir = scratch.path();
    writeFileBytes(dir + "/HERO.SPR", oldBytes);
    ASSERT_EQ(c.prepare(dir), "") << c.name;
    EXPECT_EQ(checkFailedSave(dir, c), "") << c.name;
    ::chmod((dir + "/HERO.SPR").c_str(), 0644);
  }
}

TEST(FileFailures, ADirectoryThatRefusesNewFilesIsPermissionDenied) {
  const ScratchDirectory scratch("failures");
  const std::string& dir = scratch.path();
  writeFileBytes(dir + "/HERO.SPR", oldBytes);
  {
    testing_support::RefusingDirectory refusing(dir);
    if (!refusing.refuses()) GTEST_SKIP() << "cannot make a directory refuse: " << refusing.how();
    EXPECT_EQ(checkFailedSave(
                  dir, {"refusing", nullptr, WriteFailure::permissionDenied, "permission denied"}),
              "")
        << refusing.how();
  }
}

// A full disk and a read-only file system, on a small file system mounted
// for the test in a mount namespace of its own.
TEST(FileFailures, AFullDiskAndAReadOnlyFileSystemAreSaidSo) {
  struct Case {
    const char* name;
    bool readOnlyMount;
    WriteFailure expected;
    const char* described;
  };
  const Case cases[] = {
      {"disk full", false, WriteFailure::diskFull, "disk full"},
      {"read-only file system", true, WriteFailure::readOnly, "read-only"},
  };
  for (const Case& c : cases) {
    const ScratchDirectory scratch("failures");
    const std::string& dir = scratch.path();
    // The answer comes back as text: "skip:" and a reason when the mount cannot be made, the
    // problems found, or "ok", where checkFailedSave itself gives an empty string.
    const std::string answer = inOwnMountNamespace([&]() -> std::string {
      if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return "skip: no tmpfs";
      // Has to come before the remount, after which no file can be made here.
      writeFileBytes(dir + "/HERO.SPR", oldBytes);
      if (c.readOnlyMount &&
          ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return "skip: cannot remount read-only";
      }
      return checkFailedSave(dir, {c.name, nullptr, c.expected, c.described});
    });
    // Leaves the whole test, so cases after this one are not tried either.
    if (answer.rfind("skip:", 0) == 0) GTEST_SKIP() << c.name << ": " << answer;
    EXPECT_EQ(answer, "ok") << c.name;
  }
}

TEST(FileFailures, ANormalSaveKeepsTheReplacedFilesPermissions) {
  // 0200 can be written but not read by its owner: a save must not depend on reading the file it
  // replaces. The modes with group bits show that these are carried over too.
  for (mode_t mode : {0600, 0640, 0664, 0200}) {
    const ScratchDirectory scratch("failures");
    const std::string& dir = scratch.path();
    writeFileBytes(dir + "/HERO.SPR", oldBytes);
    ::chmod((dir + "/HERO.SPR").c_str(), mode);
    Files files(dir);
    ASSERT_TRUE(files.write("HERO.SPR", Bytes{7, 7})) << std::oct << mode;
    EXPECT_EQ(modeOf(dir + "/HERO.SPR"), mode);
  }
}

TEST(FileFailures, SaveReplacesASymlinkByARegularFileAndBreaksAHardLink) {
  // The link's target lives in a directory of its own, so a save that followed the link would show
  // as a change outside dir.
  const ScratchDirectory outsideScratch("failures");
  const std::string& outside = outsideScratch.path();
  const ScratchDirectory scratch("failures");
  const std::string& dir = scratch.path();
  writeFileBytes(outside + "/TARGET.SPR", oldBytes);
  fs::create_symlink(outside + "/TARGET.SPR", dir + "/LINKED.SPR");
  writeFileBytes(dir + "/HERO.SPR", oldBytes);
  fs::create_hard_link(dir + "/HERO.SPR", dir + "/TWIN.SPR");

  Files files(dir);
  ASSERT_TRUE(files.write("LINKED.SPR", Bytes{1}));
  // symlink_status looks at the entry itself. A plain is_regular_file on the path would follow a
  // link and be true even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/LINKED.SPR")))
      << "the link is replaced by a regular file";
  EXPECT_EQ(readFileBytes(dir + "/LINKED.SPR"), Bytes{1});
  EXPECT_EQ(readFileBytes(outside + "/TARGET.SPR"), oldBytes) << "nothing outside is written";

  ASSERT_TRUE(files.write("HERO.SPR", Bytes{2}));
  EXPECT_EQ(readFileBytes(dir + "/HERO.SPR"), Bytes{2});
  EXPECT_EQ(readFileBytes(dir + "/TWIN.SPR"), oldBytes) << "the other name keeps the old content";
  // The save put a new file under the name instead of writing into the shared one, so HERO.SPR has
  // one link and TWIN.SPR alone holds the old bytes.
  EXPECT_EQ(fs::hard_link_count(dir + "/HERO.SPR"), 1u);
}

TEST(FileFailures, OnlyTheTemporaryFilesOfEndedProcessesAreRemoved) {
  const ScratchDirectory scratch("failures");
  const std::string& dir = scratch.path();
  const pid_t dead = testing_support::endedProcessId();
  const pid_t live = ::getppid();  // the process that started the tests runs
  struct Name {
    std::string name;
    bool removed;
  };
  // A file goes when its name has the prefix, a whole number ended by a dash, and that number
  // belongs to no running process. A number followed by "x" is not taken for a process id, and a
  // number without the prefix does not count.
  const Name names[] = {
      {".zorbit-save-" + std::to_string(dead) + "-Ab12Cd", true},
      {".zorbit-save-" + std::to_string(live) + "-Ab12Cd", false},
      {".zorbit-save-" + std::to_string(::getpid()) + "-Xy34Zw", false},
      {".zorbit-save-Ab12Cd", false},  // no process id: cannot be told
      {".zorbit-save-" + std::to_string(dead) + "x-Ab12Cd", false},
      {"HERO.SPR", false},
      {std::to_string(dead) + "-Ab12Cd", false},
  };
  for (const Name& n : names) writeFileBytes(dir + "/" + n.name, {1});
  Files files(dir);
  files.removeStaleTemporaries();
  // Existing and removed must be opposites, hence the NE.
  for (const Name& n : names) EXPECT_NE(fs::exists(dir + "/" + n.name), n.removed) << n.name;

  // Before each save too.
  writeFileBytes(dir + "/" + names[0].name, {1});
  // The save is for an unrelated name: the clean-up covers the directory, not just leftovers of
  // the file being saved.
  ASSERT_TRUE(files.write("NEW.SPR", Bytes{3}));
  EXPECT_FALSE(fs::exists(dir + "/" + names[0].name));
  EXPECT_TRUE(fs::exists(dir + "/" + names[1].name));
}

// kill -9 in the middle of saves: what is left carries the killed process's
// id, and the next save removes it.
TEST(FileFailures, ASaveKilledHalfwayLeavesAFileTheNextSaveRemoves) {
  const ScratchDirectory scratch("failures");
  const std::string& dir = scratch.path();
  int attempts = 0;
  std::vector<std::string> left;
  pid_t killed = 0;
  // Whether a kill lands inside a save is chance, so it is tried up to 40 times. The wait grows
  // from 21 ms to 60 ms, which moves the kill to different points of the child's work. The loop
  // stops at the first leftover, so killed still holds the id of the process that made it.
  while (left.empty() && attempts < 40) {
    ++attempts;
    killed = ::fork();
    if (killed == 0) {
      Files inChild(dir);
      // 4 MiB, so that a save takes long enough for a kill to hit it.
      const Bytes big(4 << 20, 0x5A);
      // Never ends by itself, so the child cannot fall through into the rest of the test; the
      // parent's SIGKILL stops it.
      for (;;) inChild.write("BIG.SPR", big);
    }
    ::usleep(20000 + 1000 * attempts);
    ::kill(killed, SIGKILL);
    // The wait is needed for more than tidiness: a killed child keeps its process id until it is
    // waited for, and could still pass for running when the next save judges its file.
    int status = 0;
    ::waitpid(killed, &status, 0);
    for (const std::string& name : directoryNames(dir)) {
      if (name.rfind(".zorbit-save-", 0) == 0) left.push_back(name);
    }
  }
  if (left.empty()) GTEST_SKIP() << "no kill in " << attempts << " landed inside a save";
  for (const std::string& name : left) {
    EXPECT_EQ(name.rfind(".zorbit-save-" + std::to_string(killed) + "-", 0), 0u) << name;
  }
  Files files(dir);
  ASSERT_TRUE(files.write("OTHER.SPR", Bytes{1}));
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
  std::cout << "a kill left a temporary file after " << attempts << " attempts\n";
}

}  // namespace
