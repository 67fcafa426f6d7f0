#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/screenshot_name.h"
#include "support/child_process.h"
#include "support/file_system_calls.h"
#include "support/refusing_directory.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::FaultPlan;
using platform::Files;
using platform::FileStep;
using Bytes = std::vector<std::uint8_t>;

class FilesTest : public ::testing::Test {
 protected:
  void make(const std::string& name, const Bytes& bytes) { scratch_.write(name, bytes); }
  Bytes content(const std::string& name) const { return scratch_.read(name); }
  // Every entry of the directory as it is on disk, hidden ones included.
  std::vector<std::string> onDisk() const { return scratch_.names(); }
  std::vector<std::string> listed(const std::string& pattern) const {
    std::vector<std::string> out;
    for (const platform::DirEntry& e : Files(dir_).find(pattern)) out.push_back(e.name);
    return out;
  }

  testing_support::ScratchDirectory scratch_{"files"};
  const std::string& dir_ = scratch_.path();
};

TEST(Wildcards, MatchTheWayADosDirectorySearchDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.SPR", "HERO.SPR", true},
      {"*.spr", "HERO.SPR", true},
      {"*.SPR", "hero.spr", true},
      {"*.SPR", "HERO.PCX", false},
      {"*.SPR", "HERO", false},
      {"*.SPR", "HERO.SP", false},
      {"H?RO.SPR", "HERO.SPR", true},
      {"HERO?.SPR", "HERO.SPR", true},
      {"HER?.SPR", "HERO1.SPR", false},
      {"A*.SPR", "AB.SPR", true},
      {"A*.SPR", "B.SPR", false},
      {"A*B.SPR", "AXYZ.SPR", true},
      {"*.S*", "A.SPR", true},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*", "HERO.SPR", false},
      {"HERO.SPR", "HERO.SPR", true},
      {"HERO.SPR", "HEROS.SPR", false},
      {"????????.???", "ABCDEFGH.IJK", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::wildcardMatch(c.pattern, c.name), c.matches)
        << c.pattern << " against " << c.name;
  }
}

TEST(Wildcards, ShortFormIsEightDotThree) {
  struct Case {
    const char* name;
    bool fits;
  };
  const Case cases[] = {{"HERO.SPR", true},   {"hero.spr", true},     {"ABCDEFGH.IJK", true},
                        {"README", true},     {"HERO~1.SPR", true},   {"ABCDEFGHI.SPR", false},
                        {"HERO.SPRX", false}, {"MY HERO.SPR", false}, {"A.B.C", false},
                        {"HERO.", false},     {".SPR", false},        {"H*RO.SPR", false}};
  for (const Case& c : cases) EXPECT_EQ(platform::fitsShortForm(c.name), c.fits) << c.name;
}

TEST_F(FilesTest, NamesThatDoNotFitShowUnderAliasesThatFindThemAgain) {
  make("HERO.SPR", {1});
  make("hero.spr", {2});  // differs from the first only in case
  make("MYHERO~1.SPR", {3});
  make("my hero sheet.spr", {4});
  make("my hero twin.spr", {5});
  make("a.b.c", {6});
  make("photo.jpeg", {7});
  make("readme", {8});
  fs::create_directory(dir_ + "/SUB.SPR");

  EXPECT_EQ(listed("*.*"),
            (std::vector<std::string>{"HERO.SPR", "MYHERO~1.SPR", "AB~1.C", "HERO~1.SPR",
                                      "MYHERO~2.SPR", "MYHERO~3.SPR", "README"}))
      << "sorted by the names on disk; no directory, no long extension";
  EXPECT_EQ(listed("*.SPR"), (std::vector<std::string>{"HERO.SPR", "MYHERO~1.SPR", "HERO~1.SPR",
                                                       "MYHERO~2.SPR", "MYHERO~3.SPR"}));

  Files files(dir_);
  struct Case {
    const char* name;
    std::uint8_t content;
  };
  const Case lookups[] = {{"HERO.SPR", 1},          {"hero.SPR", 1},     {"HERO~1.SPR", 2},
                          {"MYHERO~1.SPR", 3},      {"MYHERO~2.SPR", 4}, {"myhero~3.spr", 5},
                          {"My Hero Sheet.SPR", 4}, {"AB~1.C", 6}};
  for (const Case& c : lookups) {
    EXPECT_TRUE(files.exists(c.name)) << c.name;
    std::optional<Bytes> got = files.read(c.name);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, Bytes{c.content}) << c.name;
  }
  EXPECT_FALSE(files.exists("photo.jpeg")) << "an unlisted file is not found by name either";
  EXPECT_FALSE(files.exists("SUB.SPR")) << "directories are not plain files";
  EXPECT_FALSE(files.read("SUB.SPR"));
}

TEST_F(FilesTest, AliasesStayWithinEightCharactersPastNine) {
  for (int i = 1; i <= 11; ++i) make("longname" + std::to_string(100 + i) + ".spr", {});
  std::vector<std::string> names = listed("*.SPR");
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[0], "LONGNA~1.SPR");
  EXPECT_EQ(names[8], "LONGNA~9.SPR");
  EXPECT_EQ(names[9], "LONGN~10.SPR");
  EXPECT_EQ(names[10], "LONGN~11.SPR");
  for (const std::string& n : names) EXPECT_TRUE(platform::fitsShortForm(n)) << n;
}

TEST_F(FilesTest, AFileIsFoundWhateverTheCaseOfItsName) {
  make("Hero.Spr", {1, 2, 3});
  Files files(dir_);
  for (const char* name : {"HERO.SPR", "hero.spr", "HeRo.sPr", "Hero.Spr"}) {
    EXPECT_TRUE(files.exists(name)) << name;
    EXPECT_EQ(files.read(name).value_or(Bytes{}), (Bytes{1, 2, 3})) << name;
    ASSERT_EQ(files.find(name).size(), 1u) << name;
    EXPECT_EQ(files.find(name)[0].name, "HERO.SPR") << name;
    EXPECT_EQ(files.find(name)[0].size, 3) << name;
  }
  EXPECT_EQ(listed("*.spr"), std::vector<std::string>{"HERO.SPR"});
  EXPECT_FALSE(files.exists("HERO.PCX"));
  EXPECT_FALSE(files.read("HERO.PCX"));

  ASSERT_TRUE(files.write("HERO.SPR", Bytes{9}));
  EXPECT_EQ(onDisk(), std::vector<std::string>{"Hero.Spr"}) << "the file keeps its own spelling";
  EXPECT_EQ(content("Hero.Spr"), Bytes{9});
}

// A Files object keeps its listing while the directory stays as it was; each
// change here comes after the directory has settled and been listed, so a
// listing kept too long would show the old state.
TEST_F(FilesTest, AKeptListingFollowsEveryChangeOfTheDirectory) {
  const std::string outside = dir_ + "-outside";
  fs::create_directory(outside);
  fs::create_directory(outside + "/target.spr");
  make("HERO.SPR", {1});
  make("old.spr", {2});
  fs::create_symlink(outside + "/target.spr", dir_ + "/LINK.SPR");

  Files files(dir_);
  auto settledListing = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    std::vector<std::string> out;
    for (const platform::DirEntry& e : files.find("*.SPR")) out.push_back(e.name);
    return out;
  };
  struct Case {
    const char* change;
    std::function<void()> make;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"nothing", [] {}, {"HERO.SPR", "OLD.SPR"}},
      {"a file made", [&] { make("NEW.SPR", {3}); }, {"HERO.SPR", "NEW.SPR", "OLD.SPR"}},
      {"a file removed", [&] { fs::remove(dir_ + "/NEW.SPR"); }, {"HERO.SPR", "OLD.SPR"}},
      {"a file renamed to a long name",
       [&] { fs::rename(dir_ + "/old.spr", dir_ + "/old sheet.spr"); },
       {"HERO.SPR", "OLDSHE~1.SPR"}},
      {"a link's target turned from a directory into a file",
       [&] {
         fs::remove(outside + "/target.spr");
         std::ofstream(outside + "/target.spr").put('x');
       },
       {"HERO.SPR", "LINK.SPR", "OLDSHE~1.SPR"}},
      {"a file saved through the object",
       [&] { files.write("SAVED.SPR", Bytes{4}); },
       {"HERO.SPR", "LINK.SPR", "SAVED.SPR", "OLDSHE~1.SPR"}},
  };
  for (const Case& c : cases) {
    settledListing();
    c.make();
    EXPECT_EQ(settledListing(), c.listed) << "after " << c.change;
  }
  std::ofstream(dir_ + "/HERO.SPR", std::ios::app).put('y');
  ASSERT_EQ(files.find("*.SPR").at(0).size, 2) << "a size is never kept from an earlier listing";
  fs::remove_all(outside);
}

// A kept listing takes in changes as they come, without the directory
// settling first: after each change it must list, and look up, what a listing
// read afresh does, however the change moves other names' aliases.
TEST_F(FilesTest, AKeptListingAgreesWithAFreshOneRightAfterEachChange) {
  make("HERO.SPR", {1});
  make("a long name.spr", {2});
  make("ABCDEFGH.SPR", {1});  // for a pattern of more than eight before its "*"
  make("A.SPR", {1});         // for one with a blank
  Files files(dir_);
  auto path = [&](const std::string& name) { return dir_ + "/" + name; };
  struct Case {
    const char* change;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a file made", [&] { make("NEW.SPR", {3}); }},
      {"a file made in lower case", [&] { make("low.spr", {4}); }},
      {"a second spelling of a listed name", [&] { make("new.spr", {5}); }},
      {"the first spelling removed", [&] { fs::remove(path("NEW.SPR")); }},
      {"a name with a tilde", [&] { make("NEW~1.SPR", {6}); }},
      {"a file under an alias's name", [&] { make("ALONGN~1.SPR", {7}); }},
      {"that file removed again", [&] { fs::remove(path("ALONGN~1.SPR")); }},
      {"the file that had the alias removed", [&] { fs::remove(path("a long name.spr")); }},
      {"a file renamed over another", [&] { fs::rename(path("low.spr"), path("HERO.SPR")); }},
      {"a file renamed to a new name", [&] { fs::rename(path("HERO.SPR"), path("MOVED.SPR")); }},
      {"a directory made", [&] { fs::create_directory(path("DIR.SPR")); }},
      {"a link made", [&] { fs::create_symlink(path("MOVED.SPR"), path("LINK.SPR")); }},
      {"a hidden file and one with a long extension",
       [&] {
         make(".hidden.spr", {8});
         make("x.sprite", {9});
       }},
      {"a file made and removed again",
       [&] {
         make("GONE.SPR", {10});
         fs::remove(path("GONE.SPR"));
       }},
      {"a file replaced by a directory",
       [&] {
         fs::remove(path("MOVED.SPR"));
         fs::create_directory(path("MOVED.SPR"));
       }},
      {"saves through the object",
       [&] {
         files.write("SAVED.SPR", Bytes{11});
         files.write("saved.spr", Bytes{12});
         files.write("new.spr", Bytes{13});
       }},
      {"a file removed and made again, a long name made between",
       [&] {
         fs::remove(path("SAVED.SPR"));
         make("another long name.spr", {15});
         make("SAVED.SPR", {16});
       }},
      {"a link's target removed, and a long name made",
       [&] {
         fs::remove(path("LINK.SPR"));
         fs::create_symlink(path("SAVED.SPR"), path("LINK.SPR"));
         make("yet another long name.spr", {17});
       }},
      {"a file replaced by a link to a directory",
       [&] {
         fs::create_directory(path("adir"));
         fs::create_symlink(path("adir"), path("tmp.lnk"));
         fs::rename(path("tmp.lnk"), path("NEW~1.SPR"));
       }},
      {"a thousand files made and half of them removed",
       [&] {
         for (int i = 0; i < 1000; ++i) make("F" + std::to_string(i) + ".SPR", {14});
         for (int i = 0; i < 1000; i += 2) fs::remove(path("F" + std::to_string(i) + ".SPR"));
       }},
  };
  for (const Case& c : cases) {
    files.find("*.*");  // the listing kept, or read, before the change
    c.make();
    // The fresh listing is read first, while the kept one has not yet taken
    // the changes in: the two share the system's watch.
    const Files fresh(dir_);
    std::vector<std::string> kept, read;
    for (const platform::DirEntry& e : fresh.find("*.*"))
      read.push_back(e.name + "/" + std::to_string(e.size));
    for (const platform::DirEntry& e : files.find("*.*"))
      kept.push_back(e.name + "/" + std::to_string(e.size));
    EXPECT_EQ(kept, read) << "after " << c.change;
    EXPECT_EQ(files.names("*.SPR"), fresh.names("*.SPR")) << "after " << c.change;
    // In the listed names' order, as the chooser takes them, for patterns
    // with and without a start of their own.
    for (const char* pattern :
         {"*.*", "*.SPR", "F1*.SPR", "F?.*", "NEW*.*", "S*.S?R", "A *.*", "ABCDEFGHI*.SPR"}) {
      std::vector<std::string> sorted = fresh.names(pattern);
      std::sort(sorted.begin(), sorted.end());
      if (pattern[0] == 'A') {
        EXPECT_FALSE(sorted.empty()) << pattern << " after " << c.change;
      }
      EXPECT_EQ(files.sortedNames(pattern), sorted) << pattern << " after " << c.change;
      EXPECT_EQ(fresh.sortedNames(pattern), sorted) << pattern << " after " << c.change;
    }
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      std::string upper = name;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (const std::string& asked : {name, upper}) {
        EXPECT_EQ(files.resolve(asked), fresh.resolve(asked)) << asked << " after " << c.change;
      }
    }
    for (const char* gone : {"NEW.SPR", "GONE.SPR", "LOW.SPR", "NEW~2.SPR", "ALONGN~2.SPR"}) {
      EXPECT_EQ(files.resolve(gone), fresh.resolve(gone)) << gone << " after " << c.change;
    }
  }
}

// The temporary file a killed save left is removed by the next save, also
// when the object kept its listing from before that file appeared.
TEST_F(FilesTest, ASaveRemovesATemporaryFileThatCameAfterTheListing) {
  Files files(dir_);
  ASSERT_TRUE(files.write("HERO.SPR", Bytes{1}));
  files.find("*.SPR");
  const std::string left =
      ".zorbit-save-" + std::to_string(testing_support::endedProcessId()) + "-Ab12Cd";
  make(left, {2});
  ASSERT_TRUE(files.write("HERO.SPR", Bytes{3}));
  EXPECT_FALSE(fs::exists(dir_ + "/" + left));
  EXPECT_EQ(onDisk(), std::vector<std::string>{"HERO.SPR"});
}

// Before start-up's look has been followed by any use of the listing, a save
// takes the temporaries that look found, and those made since, from it: the
// one a killed save left is removed, a running save's kept, and the
// directory is not read.
TEST_F(FilesTest, TheFirstSaveRemovesLeftTemporariesWithoutReadingTheDirectory) {
  const auto leftBy = [](pid_t pid) { return ".zorbit-save-" + std::to_string(pid) + "-Ab12Cd"; };
  const pid_t ended = testing_support::endedProcessId();
  for (int i = 0; i < 300; ++i) make("F" + std::to_string(i) + ".SPR", {1});
  make(leftBy(ended), {2});
  const std::string running = leftBy(::getpid() == 1 ? 2 : 1);  // a process that runs
  make(running, {3});
  Files files(dir_);
  files.prepare();
  EXPECT_FALSE(fs::exists(dir_ + "/" + leftBy(ended))) << "start-up removes what it finds";
  const std::string later = ".zorbit-save-" + std::to_string(ended) + "-Zz99Yy";
  make(later, {4});
  testing_support::CountedFileSystemCalls calls;
  ASSERT_TRUE(files.write("H1.SPR", Bytes{5}));
  EXPECT_EQ(calls.made().entriesRead, 0) << "the directory was read";
  EXPECT_FALSE(fs::exists(dir_ + "/" + later)) << "one left after start-up is removed too";
  EXPECT_TRUE(fs::exists(dir_ + "/" + running)) << "a running save's is kept";
  EXPECT_EQ(content("H1.SPR"), Bytes{5});
}

// While no listing is held, a short name not there under its own upper-case
// form is looked up in each of its other spellings; the answers must be the
// listing's, whatever holds the spellings: the first in byte order of the
// plain files, a link followed, anything else a taken name.
TEST_F(FilesTest, SpellingsLookedUpOneByOneAnswerAsTheListingWould) {
  // Enough files that looking through a name's spellings costs less than
  // reading the directory.
  for (int i = 0; i < 300; ++i) make("F" + std::to_string(i) + ".SPR", {1});
  make("ab.c", {1, 2});
  make("xY.Z", {1, 2, 3});  // two spellings: the first in byte order is the one
  make("Xy.Z", {1, 2, 3, 4});
  make("q1", {5});
  fs::create_directory(dir_ + "/dd.d");
  ::mkfifo((dir_ + "/ff.o").c_str(), 0600);
  fs::create_symlink("ab.c", dir_ + "/lf.f");
  fs::create_symlink("nowhere", dir_ + "/Ln.k");
  fs::create_symlink("dd.d", dir_ + "/lD.d");
  const char* names[] = {"AB.C", "ab.c", "Ab.c", "XY.Z", "xy.z",  "Q1", "q1",    "DD.D",
                         "FF.O", "LF.F", "LN.K", "lD.D", "NO.PE", "ab", "F7.spr"};
  Files listing(dir_);
  listing.names("*.*");  // the listing read
  for (const char* name : names) {
    Files probing(dir_);
    testing_support::CountedFileSystemCalls calls;
    const std::optional<std::string> resolved = probing.resolve(name);
    const bool taken = probing.taken(name);
    std::vector<std::pair<std::string, std::int32_t>> found;
    for (const platform::DirEntry& e : probing.find(name)) found.emplace_back(e.name, e.size);
    EXPECT_EQ(calls.made().entriesRead, 0) << name << ": the directory was read";
    std::vector<std::pair<std::string, std::int32_t>> expected;
    for (const platform::DirEntry& e : listing.find(name)) expected.emplace_back(e.name, e.size);
    EXPECT_EQ(resolved, listing.resolve(name)) << name;
    EXPECT_EQ(taken, listing.taken(name)) << name;
    EXPECT_EQ(found, expected) << name;
  }
  // A name found free and asked for again: whatever was made since, in any
  // spelling, is found (the look is remembered only while nothing changed).
  Files watched(dir_);
  watched.prepare();
  EXPECT_FALSE(watched.exists("NE.W"));
  EXPECT_FALSE(watched.exists("NE.W")) << "asked again";
  make("nE.w", {7});
  EXPECT_EQ(watched.resolve("NE.W"), "nE.w") << "made since";
  fs::remove(dir_ + "/nE.w");
  fs::create_directory(dir_ + "/ne.w");
  EXPECT_FALSE(watched.exists("NE.W"));
  EXPECT_TRUE(watched.taken("NE.W")) << "a directory made since";
  // What the listing answers here, spelt out.
  EXPECT_EQ(listing.resolve("xy.z"), "Xy.Z");
  EXPECT_EQ(listing.resolve("LF.F"), "lf.f");
  EXPECT_TRUE(listing.taken("LN.K"));
  EXPECT_FALSE(listing.resolve("LN.K"));
}

// A name held by anything is not free for a new file: a directory, a FIFO,
// a link that leads nowhere or to a directory, in any case of its letters;
// whether the listing read it so or saw it made afterwards.
TEST_F(FilesTest, ANameHeldByAnythingIsTaken) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool taken;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, false},
      {"a file", [](const std::string& p) { std::ofstream(p).put('x'); }, true},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }, true},
      {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, true},
      {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }, true},
      {"a link to a directory",
       [](const std::string& p) {
         fs::create_directory(p + ".dir");
         fs::create_symlink(p + ".dir", p);
       },
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const char* spelt : {"ZSHOT000.PNG", "zshot000.png"}) {
      for (bool afterListing : {false, true}) {
        const std::string dir = dir_ + "/" + std::to_string(n++);
        fs::create_directory(dir);
        Files files(dir);
        if (afterListing) files.find("*.*");
        c.make(dir + "/" + spelt);
        const std::string trace =
            std::string(c.what) + " as " + spelt + (afterListing ? ", made after listing" : "");
        EXPECT_EQ(files.taken("ZSHOT000.PNG"), c.taken) << trace;
        EXPECT_EQ(files.taken("zshot000.PNG"), c.taken) << trace;
        EXPECT_FALSE(files.taken("ZSHOT001.PNG")) << trace;
        EXPECT_EQ(platform::nextScreenshotName(files), c.taken ? "ZSHOT001.PNG" : "ZSHOT000.PNG")
            << trace;
        if (c.taken) {
          fs::remove(dir + "/" + spelt);
          EXPECT_FALSE(files.taken("ZSHOT000.PNG")) << trace << ", then removed";
        }
      }
    }
  }
}

// A temporary file is left behind only when nobody holds its lock and the
// process its name carries does not run here: a save of another PID
// namespace sharing the directory carries a number that may be free here,
// and only its lock keeps its file. Each way of judging temporaries (the
// next save, the removal on its own, start-up's read-ahead) must agree.
TEST_F(FilesTest, ATemporaryIsLeftBehindOnlyWhenItsLockIsFreeAndItsProcessEnded) {
  const pid_t ended = testing_support::endedProcessId();
  struct Case {
    const char* what;
    pid_t owner;
    bool locked;
    bool removed;
  };
  const Case cases[] = {
      {"an ended process's, unlocked", ended, false, true},
      {"locked by a writer whose number is free here", ended, true, false},
      {"a running process's, unlocked", ::getppid(), false, false},
      {"a running process's, locked", ::getppid(), true, false},
      {"this process's own", ::getpid(), false, false},
  };
  struct Judge {
    const char* how;
    std::function<void(Files&)> judge;
  };
  const Judge judges[] = {
      {"the next save", [](Files& f) { ASSERT_TRUE(f.write("HERO.SPR", Bytes{1})); }},
      {"the removal", [](Files& f) { f.removeStaleTemporaries(); }},
      {"the read-ahead",
       [](Files& f) {
         f.prepare();
         f.find("*.*");
       }},
  };
  for (const Judge& j : judges) {
    for (const Case& c : cases) {
      const std::string name = ".zorbit-save-" + std::to_string(c.owner) + "-Ab12Cd";
      make(name, {2});
      const int fd = ::open((dir_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      if (c.locked) {
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      }
      Files files(dir_, platform::ReadAhead::inBackground);
      j.judge(files);
      EXPECT_EQ(fs::exists(dir_ + "/" + name), !c.removed) << c.what << ", by " << j.how;
      ::close(fd);
      fs::remove(dir_ + "/" + name);
    }
  }
}

// A file written with its lock kept (a copy the program keeps while it
// runs) is in use for as long as the lock is held, under its final name.
TEST_F(FilesTest, AFileWrittenWithItsLockKeptIsInUseUntilTheLockGoes) {
  Files files(dir_);
  platform::FileLock keep;
  ASSERT_TRUE(files.write("KEPT.SPR", Bytes{1, 2}, &keep));
  ASSERT_TRUE(keep.held());
  const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const pid_t ended = testing_support::endedProcessId();
  EXPECT_FALSE(platform::claimLeftFile(dirFd, "KEPT.SPR", ended)) << "held by this writer";
  ASSERT_TRUE(files.write("KEPT.SPR", Bytes{3}, &keep)) << "written again, the new file locked";
  EXPECT_FALSE(platform::claimLeftFile(dirFd, "KEPT.SPR", ended));
  keep.release();
  EXPECT_TRUE(platform::claimLeftFile(dirFd, "KEPT.SPR", ended)) << "nobody holds it now";
  ASSERT_TRUE(files.write("PLAIN.SPR", Bytes{4}));
  EXPECT_TRUE(platform::claimLeftFile(dirFd, "PLAIN.SPR", ended)) << "a save keeps no lock";
  EXPECT_FALSE(platform::claimLeftFile(dirFd, "PLAIN.SPR", ::getppid())) << "its process runs";
  EXPECT_EQ(content("KEPT.SPR"), Bytes{3});
  ::close(dirFd);
}

// A writer's new temporary that another process removed, taking it for
// left behind, before the writer locked it is known as lost.
TEST_F(FilesTest, ANewFileIsLockedOnlyWhileItStillHasAName) {
  for (bool removedFirst : {false, true}) {
    make("NEW.TMP", {});
    const int fd = ::open((dir_ + "/NEW.TMP").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (removedFirst) fs::remove(dir_ + "/NEW.TMP");
    EXPECT_EQ(platform::lockNewFile(fd), !removedFirst) << "removed first: " << removedFirst;
    ::close(fd);
    fs::remove(dir_ + "/NEW.TMP");
  }
}

// Start-up's read-ahead: the listing is read in another thread while the
// directory changes under it, at every moment of the reading; what the
// first use finds must be what a fresh listing finds, and only the ended
// save's temporary file is gone.
TEST_F(FilesTest, AListingReadAheadAgreesWithAFreshOneWhateverChangesMeanwhile) {
  for (int i = 0; i < 3000; ++i) make("S" + std::to_string(i) + ".SPR", {1});
  make("a long name.spr", {2});
  make("low.spr", {3});
  const std::string ended =
      ".zorbit-save-" + std::to_string(testing_support::endedProcessId()) + "-Ab12Cd";
  const std::string running = ".zorbit-save-" + std::to_string(::getppid()) + "-Ab12Cd";
  for (int round = 0; round < 12; ++round) {
    make(ended, {4});
    make(running, {5});
    Files files(dir_, platform::ReadAhead::inBackground);
    files.prepare();
    // The changes land early, midway or after the reading, round by round.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 400));
    const std::string made = "made" + std::to_string(round) + ".spr";
    make(made, {6});
    fs::rename(dir_ + "/S" + std::to_string(round) + ".SPR", dir_ + "/a longer name.spr");
    if (round % 2 == 1) fs::remove(dir_ + "/low.spr");
    if (round % 2 == 0) make("low.spr", {3});

    const std::vector<platform::DirEntry> kept = files.find("*.*");
    const Files fresh(dir_);
    const std::vector<platform::DirEntry> read = fresh.find("*.*");
    ASSERT_EQ(kept.size(), read.size()) << "round " << round;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].name, read[i].name) << "round " << round;
      EXPECT_EQ(kept[i].size, read[i].size) << kept[i].name << ", round " << round;
    }
    for (const char* asked : {"MADE0.SPR", "LOW.SPR", "ALONGE~1.SPR", "S5.SPR", "NOSUCH.SPR"}) {
      EXPECT_EQ(files.resolve(asked), fresh.resolve(asked)) << asked << ", round " << round;
    }
    EXPECT_EQ(files.resolve(made), made);
    EXPECT_FALSE(fs::exists(dir_ + "/" + ended)) << "round " << round;
    EXPECT_TRUE(fs::exists(dir_ + "/" + running)) << "round " << round;
    fs::rename(dir_ + "/a longer name.spr", dir_ + "/S" + std::to_string(round) + ".SPR");
  }
}

TEST_F(FilesTest, ReadStopsAtTheLimitGiven) {
  make("BIG.SPR", Bytes(100000, 7));
  Files files(dir_);
  EXPECT_EQ(files.read("BIG.SPR", 70000).value_or(Bytes{}).size(), 70000u);
  EXPECT_EQ(files.read("BIG.SPR").value_or(Bytes{}).size(), 100000u);
  EXPECT_EQ(files.read("BIG.SPR", 0).value_or(Bytes{1}).size(), 0u);
}

TEST_F(FilesTest, NamesWithAPathOrAWildcardAreRefused) {
  fs::create_directory(dir_ + "/inner");
  Files files(dir_ + "/inner");
  for (const char* name :
       {"../ESCAPE.SPR", "a/b.spr", "a\\b.spr", "", ".", "..", "*.SPR", "A?.SPR"}) {
    EXPECT_FALSE(files.write(name, Bytes{1})) << name;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/ESCAPE.SPR"));
  EXPECT_TRUE(fs::is_empty(dir_ + "/inner"));
  make("inner/REAL.SPR", {1});
  EXPECT_FALSE(files.read("../inner/REAL.SPR"));
  EXPECT_FALSE(files.read("*.SPR")) << "a pattern is not a name to open";
}

TEST_F(FilesTest, WriteReplacesAtomicallyAndLeavesNoTemporaryFile) {
  Files files(dir_);
  ASSERT_TRUE(files.write("NEW.SPR", Bytes{1, 2}));
  EXPECT_EQ(content("NEW.SPR"), (Bytes{1, 2}));
  ::chmod((dir_ + "/NEW.SPR").c_str(), 0600);

  Bytes big(60127, 0);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(files.write("new.spr", big));
  EXPECT_EQ(content("NEW.SPR"), big);
  EXPECT_EQ(onDisk(), std::vector<std::string>{"NEW.SPR"});
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "/NEW.SPR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replaced file keeps its permissions";

  ASSERT_TRUE(files.write("EMPTY.PAL", Bytes{}));
  EXPECT_EQ(content("EMPTY.PAL"), Bytes{});
}

TEST_F(FilesTest, AFailureAtAnyStepLeavesTheOldFileAsItWas) {
  const Bytes old = {0xFD, 0, 0, 0, 0, 3, 0, 10, 20, 30};
  const FileStep steps[] = {FileStep::create, FileStep::write, FileStep::fsync, FileStep::close,
                            FileStep::rename};
  for (FileStep step : steps) {
    SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)));
    make("HERO.SPR", old);
    Files files(dir_);
    files.faults = FaultPlan{step, 1};
    EXPECT_FALSE(files.write("HERO.SPR", Bytes(500, 0xAA)));
    EXPECT_EQ(content("HERO.SPR"), old);
    EXPECT_EQ(onDisk(), std::vector<std::string>{"HERO.SPR"}) << "no temporary file is left";
    EXPECT_TRUE(files.write("HERO.SPR", Bytes{5})) << "the plan fails its step once";
    EXPECT_EQ(content("HERO.SPR"), Bytes{5});
  }
}

TEST_F(FilesTest, APlannedFaultHitsOnlyTheCountedStep) {
  Files files(dir_);
  files.faults = FaultPlan{FileStep::rename, 2};
  EXPECT_TRUE(files.write("ONE.SPR", Bytes{1}));
  EXPECT_FALSE(files.write("TWO.SPR", Bytes{2}));
  EXPECT_TRUE(files.write("THREE.SPR", Bytes{3}));
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"ONE.SPR", "THREE.SPR"}));
}

TEST_F(FilesTest, AWriteIntoADirectoryThatRefusesWritesFailsAndKeepsTheOldFile) {
  const Bytes old = {1, 2, 3, 4};
  make("HERO.SPR", old);
  testing_support::RefusingDirectory refusing(dir_);
  if (!refusing.refuses())
    GTEST_SKIP() << "cannot make a directory refuse writes: " << refusing.how();
  Files files(dir_);
  EXPECT_FALSE(files.write("HERO.SPR", Bytes{9, 9})) << "refused by " << refusing.how();
  EXPECT_FALSE(files.write("NEW.SPR", Bytes{9, 9}));
  EXPECT_EQ(content("HERO.SPR"), old);
  EXPECT_EQ(onDisk(), std::vector<std::string>{"HERO.SPR"});
}

TEST_F(FilesTest, AWriteOverADirectoryFails) {
  fs::create_directory(dir_ + "/HERO.SPR");
  Files files(dir_);
  EXPECT_FALSE(files.write("HERO.SPR", Bytes{1}));
  EXPECT_TRUE(fs::is_directory(dir_ + "/HERO.SPR"));
  EXPECT_EQ(onDisk(), std::vector<std::string>{"HERO.SPR"});
}

}  // namespace
