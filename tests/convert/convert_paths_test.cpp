// zorbit-convert's paths: every path is the one typed, by the system's own
// rules; outputs never replace an input or a read-only file, and a file that
// cannot be written is named with the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "convert/cli.h"
#include "support/child_process.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// Fixture for the path tests. Each test begins with a directory holding only HERO.SPR and
// COLOURS.PAL, runs the converter there, then checks the exit status, the message and which files
// exist. An argument starting with "@" names a file in that directory, as the expected messages
// show by spelling out its full path.
class ConvertPaths : public ConvertTest {
 protected:
  void SetUp() override { fresh(); }

  // The directory with only the sheet and the palette in it.
  void fresh() {
    // The directory is emptied and made anew, not just topped up, because tests call this between
    // cases and then count the files. An output left from one case would spoil the count of the
    // next.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directory(directory_);
    sheet_ = spriteFileBytes(randomFrames(20, 20, 3, 1));
    writeFile("HERO.SPR", sheet_);
    writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  }

  // Passes the output on as it stands, so a case may give "@name" or a full path with "/./" in it.
  // It judges nothing itself: callers expect 0, 1 or 2 from the status.
  ConvertRun exportTo(const std::string& output) const {
    return convert({"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", output});
  }

  // Looks only at the signature: bytes 1 to 3 of a PNG spell "PNG" and the signature is 8 bytes
  // long, so a file that stops there does not count. The size test comes first, so an empty or
  // short file is never indexed.
  bool isPng(const std::string& name) const {
    const Bytes b = readFile(name);
    return b.size() > 8 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
  }

  // The bytes HERO.SPR was written with, set by fresh(). Tests compare the file with them
  // afterwards to prove that the input was not touched.
  Bytes sheet_;
};

TEST_F(ConvertPaths, AnOutputIsThePathTypedAndNeverAnInput) {
  // Filler that can't pass for a PNG, since its byte 1 is 'w' and not 'P'. A neighbour overwritten
  // by the converter is therefore told from one left alone.
  const Bytes other(300, 'w');
  struct Case {
    const char* name;
    const char* existing;  // a file there before, of other's bytes ("" for none)
    std::string output;
    int status;
    const char* made;  // the file that must now be the PNG ("" for none)
  };
  // The first three rows must create a new file beside the one that a looser lookup would pick, so
  // both exist afterwards. The last four reach an input by another spelling or through a link, and
  // must be refused with status 2. The rows built from directory_ carry no "@", so that "/./" is
  // part of the path given.
  const Case cases[] = {
      {"another letter case", "Walk.png", "@walk.png", 0, "walk.png"},
      {"an alias of a long name", "my hero sheet.png", "@MYHERO~1.PNG", 0, "MYHERO~1.PNG"},
      {"through ./", "Walk.png", directory_ + "/./walk.png", 0, "walk.png"},
      {"the sheet through ./", "", directory_ + "/./HERO.SPR", 2, ""},
      {"the sheet in its own case", "", "@HERO.SPR", 2, ""},
      {"a symbolic link to the sheet", "", "@link.spr", 2, ""},
      {"a hard link to the palette", "", "@second.pal", 2, ""},
  };
  for (const Case& c : cases) {
    fresh();
    // Both links are made in every case, after fresh() has emptied the directory, which is why the
    // count below starts at four. A hard link shares no name with the palette, only the file
    // itself, so comparing path text could not find it.
    ASSERT_EQ(symlink(path("HERO.SPR").c_str(), path("link.spr").c_str()), 0);
    ASSERT_EQ(link(path("COLOURS.PAL").c_str(), path("second.pal").c_str()), 0);
    if (*c.existing) writeFile(c.existing, other);

    const ConvertRun run = exportTo(c.output);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("is an input of this command"), std::string::npos)
          << c.name << ": " << run.err;
    }
    if (*c.existing) {
      EXPECT_TRUE(readFile(c.existing) == other) << c.name << ": it was replaced";
    }
    if (*c.made) {
      EXPECT_TRUE(isPng(c.made)) << c.name << ": " << c.made << " was not made";
    }
    EXPECT_TRUE(readFile("HERO.SPR") == sheet_) << c.name;
    EXPECT_TRUE(readFile("COLOURS.PAL") == paletteFileBytes(testPalette())) << c.name;
    // Two inputs and two links make 4, plus the neighbour and the PNG where the case has them: 6
    // for "Walk.png" with "walk.png", 4 for a refused output. A leftover temporary file, or an
    // output under another name, breaks the sum.
    EXPECT_EQ(listing().size(), 4u + (*c.existing ? 1 : 0) + (*c.made ? 1 : 0)) << c.name;
  }
}

// The same with the names typed as they stand in the current directory,
// where a lookup by the editor's rules would find the other file.
TEST_F(ConvertPaths, ANameInTheCurrentDirectoryIsTheNameTyped) {
  const Bytes other(300, 'w');
  struct Case {
    const char* name;
    const char* existing;  // a file there before, of other's bytes ("" for none)
    const char* output;    // as typed, relative to the directory
    int status;
    const char* made;  // the file that must now be the PNG ("" for none)
  };
  // The names have no "@", so the converter gets them relative. "hero.Spr.png" begins like the
  // sheet's name but is a different file, so it must be made; only the two spellings that lead to
  // HERO.SPR itself end in status 2.
  const Case cases[] = {
      {"another letter case", "Walk.png", "walk.png", 0, "walk.png"},
      {"an alias of a long name", "my hero sheet.png", "MYHERO~1.PNG", 0, "MYHERO~1.PNG"},
      {"through ./", "Walk.png", "./walk.png", 0, "walk.png"},
      {"the sheet's name in other letters", "", "hero.Spr.png", 0, "hero.Spr.png"},
      {"the sheet", "", "HERO.SPR", 2, ""},
      {"the sheet through ./", "", "./HERO.SPR", 2, ""},
  };
  for (const Case& c : cases) {
    fresh();
    if (*c.existing) writeFile(c.existing, other);
    // The run happens in a child process because chdir changes the working directory of the whole
    // process. The parent stays where it was, and learns the result only from the string the child
    // returns.
    const ChildOutcome child = runInChild([&]() -> std::string {
      if (chdir(directory_.c_str()) != 0) return "cannot enter the directory";
      const std::vector<std::string> args = {"export",      "HERO.SPR", "--palette",
                                             "COLOURS.PAL", "-o",       c.output};
      std::ostringstream out, err;
      // The status goes first and a space after it, so the parent can cut it off again and still
      // show the error text when a check fails.
      return std::to_string(convert::runConvert(args, out, err)) + " " + err.str();
    });
    // Takes the text up to the first space. If the child could not enter the directory this is
    // "cannot", which equals no status, so the case fails and prints the reason.
    EXPECT_EQ(child.said.substr(0, child.said.find(' ')), std::to_string(c.status))
        << c.name << ": " << child.said;
    if (*c.existing) {
      EXPECT_TRUE(readFile(c.existing) == other) << c.name << ": it was replaced";
    }
    if (*c.made) {
      EXPECT_TRUE(isPng(c.made)) << c.name << ": " << c.made << " was not made";
    }
    EXPECT_TRUE(readFile("HERO.SPR") == sheet_) << c.name;
    // No links are made here, so the count starts at the two inputs: 4 files after the first case,
    // 2 after a refusal.
    EXPECT_EQ(listing().size(), 2u + (*c.existing ? 1 : 0) + (*c.made ? 1 : 0)) << c.name;
  }
}

// HERO.SPR exists all the while, so finding it under either of these spellings would make the
// export succeed. A missing input gives status 1, unlike the 2 for an output that is an input.
TEST_F(ConvertPaths, AnInputIsThePathTyped) {
  struct Case {
    const char* name;
    std::string sheet;
  };
  const Case cases[] = {
      {"another letter case", "@hero.spr"},
      {"an alias", "@HERO~1.SPR"},
  };
  for (const Case& c : cases) {
    const ConvertRun run =
        convert({"export", c.sheet, "--palette", "@COLOURS.PAL", "-o", "@out.png"});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find("no such file"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(exists("out.png")) << c.name;
  }
}

TEST_F(ConvertPaths, AnInputThatCannotBeReadSaysWhy) {
  std::filesystem::create_directory(path("folder.spr"));
  // Opening a named pipe to read normally blocks until something opens it to write, and nothing
  // here does. A converter that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(path("pipe.spr").c_str(), 0644), 0);
  writeFile("locked.spr", sheet_);
  ASSERT_EQ(chmod(path("locked.spr").c_str(), 0), 0);
  struct Case {
    const char* name;
    std::string input;
    std::string message;  // what follows the path
  };
  // Not const, because the mode 000 row is added below only for ordinary users. Each message
  // starts directly after the path, so it brings its own colon or space. In "HERO.SPR/hero.spr" a
  // plain file stands where a directory is needed, which is a different error from a missing one.
  std::vector<Case> cases = {
      {"missing", "none.spr", ": no such file"},
      {"a directory", "folder.spr", " is a directory"},
      {"a named pipe, not waited on", "pipe.spr", " is not a plain file"},
      {"its directory missing", "none/hero.spr", ": no such file"},
      {"a file as its directory", "HERO.SPR/hero.spr", ": cannot be read (not a file)"},
  };
  // Root reads a file of mode 000 all the same.
  if (geteuid() != 0)
    cases.push_back({"mode 000", "locked.spr", ": not readable (permission denied)"});
  for (const Case& c : cases) {
    for (const bool picture : {false, true}) {
      // export reads its sheet whole; import streams its picture.
      const std::vector<std::string> args =
          picture ? std::vector<std::string>{"import", "@" + c.input, "--frame",
                                             "20x20",  "-o",          "@OUT.SPR"}
                  : std::vector<std::string>{"export",       "@" + c.input, "--palette",
                                             "@COLOURS.PAL", "-o",          "@OUT.png"};
      const ConvertRun run = convert(args);
      EXPECT_EQ(run.status, 1) << c.name << ", " << args[0];
      // The whole error text is compared, so the message must be one line with the full path, and
      // nothing may be printed besides it. Both commands must word it alike although they read
      // their inputs differently.
      EXPECT_EQ(run.err, "zorbit-convert: " + path(c.input) + c.message + "\n")
          << c.name << ", " << args[0];
      EXPECT_FALSE(exists("OUT.SPR") || exists("OUT.png")) << c.name;
    }
  }
}

TEST_F(ConvertPaths, AReadOnlyOutputIsLeftAsItWas) {
  writeFile("sheet.png", readFile("HERO.SPR"));  // any bytes
  // The import cases need a real picture, so one is exported first and its bytes replace the
  // placeholder in sheet.png.
  ASSERT_EQ(exportTo("@made.png").status, 0);
  writeFile("sheet.png", readFile("made.png"));
  const Bytes old(100, 'o');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* output;
  };
  const Case cases[] = {
      {"export", {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@OUT"}, "OUT"},
      {"gif",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0", "--to", "1", "-o", "@OUT"},
       "OUT"},
      {"import", {"import", "@sheet.png", "--frame", "20x20", "-o", "@OUT"}, "OUT"},
      {"palette", {"palette", "@COLOURS.PAL", "@OUT", "--to", "gpl"}, "OUT"},
      {"import's --palette-out",
       {"import", "@sheet.png", "--frame", "20x20", "-o", "@NEW.SPR", "--palette-out", "@OUT"},
       "OUT"},
  };
  for (const Case& c : cases) {
    writeFile(c.output, old);
    // Mode 0444 has no write bit for anyone, which is the condition the message for root speaks
    // of.
    ASSERT_EQ(chmod(path(c.output).c_str(), 0444), 0);
    const ConvertRun run = convert(c.args);
    EXPECT_EQ(run.status, 1) << c.name;
    // Root passes the system's check; the converter's own rule refuses it
    // then, and says so.
    EXPECT_EQ(run.err, "zorbit-convert: " + path(c.output) +
                           (geteuid() == 0 ? " is read-only (its mode grants no one write); by "
                                             "zorbit-convert's own rule it is left as it was, "
                                             "even for root\n"
                                           : " is read-only; it is left as it was\n"))
        << c.name;
    EXPECT_TRUE(readFile(c.output) == old) << c.name;
    struct stat st {};
    ASSERT_EQ(stat(path(c.output).c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving just the permissions.
    // They must still be 0444: replacing the file, or loosening its mode to write it, would show
    // here or in the bytes above.
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.name;
    // This matters for the --palette-out case, which has two outputs. NEW.SPR could be written,
    // but the read-only palette must stop the command before either is, so no half result remains.
    EXPECT_FALSE(exists("NEW.SPR")) << c.name << ": nothing is written";
    // Cleared for the next case, which writes the same name: an ordinary user could not open a
    // 0444 file to write it. Removing it needs write permission on the directory only.
    std::filesystem::remove(path(c.output));
  }
}

TEST_F(ConvertPaths, AReplacedOutputKeepsItsPermissions) {
  writeFile("out.png", Bytes(10, 'x'));
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so an output
  // put in the old one's place without copying its mode would be noticed.
  ASSERT_EQ(chmod(path("out.png").c_str(), 0640), 0);
  ASSERT_EQ(exportTo("@out.png").status, 0);
  struct stat st {};
  ASSERT_EQ(stat(path("out.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(isPng("out.png"));
}

// A small file system of its own at a path, for a full or read-only disk;
// the test skips where it cannot be mounted.
class Mounted {
 public:
  // The body uses dir_ because dir has been moved from. A failed mount is not an error here; it
  // leaves mounted_ false for the test to ask about.
  Mounted(std::string dir, const std::string& options) : dir_(std::move(dir)) {
    std::filesystem::create_directory(dir_);
    mounted_ = run("mount -t tmpfs -o " + options + " tmpfs '" + dir_ + "'");
  }
  // Runs when the test body ends, also by a skip or a failed ASSERT. It must come before the
  // directory is cleared, since a mount point can't be removed while mounted.
  ~Mounted() {
    if (mounted_) run("umount '" + dir_ + "'");
  }
  bool mounted() const { return mounted_; }
  bool remountReadOnly() const { return run("mount -o remount,ro '" + dir_ + "'"); }

 private:
  // True only if the shell command ends with status 0. Its complaints are thrown away, since
  // lacking the right to mount is an expected outcome that leads to a skip.
  static bool run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
  }
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(ConvertPaths, AnOutputThatCannotBeWrittenSaysWhy) {
  // A full sheet of 3 x 3 frames makes a PNG of some 35 KB.
  writeFile("FULL.SPR", spriteFileBytes(randomFrames(3, 3, 3871, 5)));
  std::filesystem::create_directory(path("locked"));
  std::filesystem::create_directory(path("folder.png"));
  // 16 KB holds less than half of the PNG, so space runs out while the data is being written and
  // not when the file is created.
  Mounted full(path("full"), "size=16k");
  Mounted readOnly(path("ro"), "size=1m");
  // Skips before "locked" loses its write permission, so no directory with a special mode is left
  // behind by a skipped run.
  if (!full.mounted() || !readOnly.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  // The old file has to be written before the remount, since afterwards nothing can be put on that
  // file system.
  writeFile("ro/old.png", Bytes(10, 'o'));
  ASSERT_TRUE(readOnly.remountReadOnly());
  ASSERT_EQ(chmod(path("locked").c_str(), 0555), 0);
  struct Case {
    const char* name;
    std::string output;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"disk full", "@full/out.png", 1,
       ": could not be written (disk full); nothing was written and an old file is as it was"},
      {"read-only file system, new file", "@ro/out.png", 1,
       ": its directory " + path("ro") + " cannot be written (read-only file system)"},
      {"read-only file system, old file", "@ro/old.png", 1,
       " is on a read-only file system; it is left as it was"},
      {"directory without write permission", "@locked/out.png", 1,
       ": its directory " + path("locked") +
           (geteuid() == 0 ? " grants no one write permission; by zorbit-convert's own rule "
                             "nothing is written there, even by root"
                           : " cannot be written (permission denied)")},
      {"a directory, not a file", "@folder.png", 1, " is a directory, not a file"},
      {"a missing directory", "@none/out.png", 1,
       ": its directory " + path("none") + " does not exist"},
  };
  for (const Case& c : cases) {
    const ConvertRun run =
        convert({"export", "@FULL.SPR", "--palette", "@COLOURS.PAL", "-o", c.output});
    EXPECT_EQ(run.status, c.status) << c.name;
    // The "@" is dropped with substr(1) and path() adds the directory, giving the full path the
    // message must begin with.
    EXPECT_EQ(run.err, "zorbit-convert: " + path(c.output.substr(1)) + c.message + "\n") << c.name;
  }
  // Checked while the small file system is still mounted, as it is until the test body ends. After
  // the failed write not even a partial file may remain on it.
  EXPECT_TRUE(std::filesystem::is_empty(path("full"))) << "no temporary file is left";
  EXPECT_TRUE(readFile("ro/old.png") == Bytes(10, 'o'));
  // Gives the write permission back, without which an ordinary user could not delete a file that a
  // failing run had left in there.
  chmod(path("locked").c_str(), 0755);
}

}  // namespace
