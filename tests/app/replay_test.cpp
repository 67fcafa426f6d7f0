// zorbit-replay as a user runs it: the program in a directory of its own,
// its exit status and what it says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/png_decode.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

class Replay : public ::testing::Test {
 protected:
  Replay() {
    // Open to the user a run may drop to (see replay).
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(work());
  }
  // A test may have closed the work directory; the scratch directory's own
  // removal needs it open again.
  ~Replay() override {
    std::error_code ignored;
    fs::permissions(work(), fs::perms::owner_all, ignored);
  }

  fs::path work() const { return root_ / "work"; }

  // Runs zorbit-replay in the work directory on a script kept outside it;
  // fileSizeLimit, when not 0, is the largest file the run may write. With
  // asUser, a run started as root runs as nobody, whom the permission bits
  // stop as they stop any user: the program it runs is a copy in the
  // scratch directory, as the build may sit where nobody cannot go (a
  // checkout in a directory of mode 700).
  Outcome replay(const std::string& script, rlim_t fileSizeLimit = 0, bool asUser = false) {
    const fs::path scriptPath = root_ / "script.txt";
    std::ofstream(scriptPath) << script;
    fs::permissions(scriptPath, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    return replayFrom(scriptPath, fileSizeLimit, asUser);
  }

  // The same with the script at scriptPath, whatever is there.
  Outcome replayFrom(const fs::path& scriptPath, rlim_t fileSizeLimit = 0, bool asUser = false) {
    const fs::path errPath = root_ / "stderr.txt";
    const bool asRoot = asUser && geteuid() == 0;
    const std::string program = asRoot ? programForNobody() : std::string(ZORBIT_REPLAY);
    const pid_t child = fork();
    if (child == 0) {
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || dup2(err, 2) < 0) _exit(127);
      if (asRoot && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(127);
      if (chdir(work().c_str()) != 0) _exit(127);
      // A run that waits for ever (on a FIFO, say) is ended, and fails.
      alarm(30);
      if (fileSizeLimit) {
        // A write past the limit then fails with EFBIG instead of ending the
        // process, as a full disk's would with ENOSPC.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (std::string& o : options_) argv.push_back(o.data());
      argv.push_back(const_cast<char*>(scriptPath.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    Outcome out;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
      out.status = WEXITSTATUS(status);
    std::ifstream in(errPath);
    out.err.assign(std::istreambuf_iterator<char>(in), {});
    return out;
  }

  static constexpr uid_t nobody = 65534;

  // A copy of zorbit-replay beside the script, made once.
  std::string programForNobody() {
    const fs::path copy = root_ / "zorbit-replay";
    if (!fs::exists(copy)) {
      fs::copy_file(ZORBIT_REPLAY, copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    return copy.string();
  }

  // Why nobody cannot run the copy in the work directory, or "" when it can:
  // a temporary directory under one that only its owner may enter stops it
  // whatever the copy's own bits.
  std::string whyNobodyCannotRun() {
    const std::string program = programForNobody();
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(1);
      if (access(program.c_str(), X_OK) != 0) _exit(2);
      _exit(chdir(work().c_str()) == 0 ? 0 : 3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return "the probe as nobody did not run";
    switch (WEXITSTATUS(status)) {
      case 0:
        return "";
      case 1:
        return "cannot become nobody";
      case 2:
        return "nobody cannot run " + program;
      default:
        return "nobody cannot enter " + work().string();
    }
  }

  // The names in the work directory, hidden ones (a save's temporary) too.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(work()))
      out.insert(e.path().filename().string());
    return out;
  }

  // Given before the script.
  std::vector<std::string> options_;
  testing_support::ScratchDirectory scratch_{"replay"};
  const fs::path root_{scratch_.path()};
};

// The start-up screen, its first box open: well over a kilobyte as a PNG.
const std::string shotScript = "wait 0.1\nshot SHOT.png\n";

TEST_F(Replay, AShotIsWrittenAndTheRunEndsWithZero) {
  const Outcome out = replay(shotScript);
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
  std::ifstream png(work() / "SHOT.png", std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

// A script that cannot be read is refused before the program starts: the
// path and the system's reason, status 2, nothing written.
TEST_F(Replay, AScriptThatCannotBeReadSaysWhyAndEndsWithTwo) {
  fs::create_directory(root_ / "folder");
  ASSERT_EQ(mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
  struct Case {
    const char* name;
    fs::path script;
    const char* why;
  };
  const Case cases[] = {
      {"a directory", root_ / "folder", "not a file"},
      {"no such file", root_ / "missing.txt", "no such file"},
      {"a FIFO, which nothing writes", root_ / "pipe.txt", "not a file"},
  };
  for (const Case& c : cases) {
    const Outcome out = replayFrom(c.script);
    EXPECT_EQ(out.status, 2) << c.name;
    EXPECT_EQ(out.err, c.script.string() + ": cannot read the script: " + c.why + "\n") << c.name;
    EXPECT_TRUE(names().empty()) << c.name;
  }
}

// A shot that cannot be written is a failure of the run: it says which line,
// which file and the system's reason, and ends with 1; nothing is left
// behind. Every way here fails for root too (who runs the last one as
// another user).
TEST_F(Replay, AShotThatCannotBeWrittenSaysWhyAndEndsWithOne) {
  // The files start-up makes, made first, so that a run with a file size
  // limit has nothing else to write.
  ASSERT_EQ(replay("").status, 0);
  const std::set<std::string> made = names();
  ASSERT_EQ(replay(shotScript).status, 0);
  const std::uintmax_t shotBytes = fs::file_size(work() / "SHOT.png");
  fs::remove(work() / "SHOT.png");
  constexpr rlim_t limit = 1024;
  ASSERT_GT(shotBytes, limit) << "the shot would fit under the limit";

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    rlim_t fileSizeLimit;
    bool asUser;
    const char* reason;
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read |
                             fs::perms::others_read | fs::perms::owner_exec |
                             fs::perms::group_exec | fs::perms::others_exec;
  const Case cases[] = {
      {"a directory of the shot's name",
       [](const fs::path& dir) { fs::create_directory(dir / "SHOT.png"); }, 0, false, "not a file"},
      {"a read-only file of the shot's name",
       [](const fs::path& dir) {
         std::ofstream(dir / "SHOT.png") << "old";
         fs::permissions(dir / "SHOT.png",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       0, false, "read-only"},
      {"the disk full before the shot's end", [](const fs::path&) {}, limit, false, "disk full"},
      {"a directory the user may not write",
       [&](const fs::path& dir) { fs::permissions(dir, readOnly); }, 0, true, "permission denied"},
  };
  for (const Case& c : cases) {
    if (c.asUser && geteuid() == 0) {
      const std::string why = whyNobodyCannotRun();
      if (!why.empty())
        GTEST_SKIP() << c.name << ": " << why << " (the directory for temporary files, "
                     << fs::temp_directory_path() << ", is closed to other users; set TMPDIR to"
                     << " one they may enter)";
    }
    c.prepare(work());
    const std::set<std::string> before = names();
    const Outcome out = replay(shotScript, c.fileSizeLimit, c.asUser);
    EXPECT_EQ(out.status, 1) << c.name;
    EXPECT_NE(out.err.find("script.txt:2: shot SHOT.png not written: " + std::string(c.reason)),
              std::string::npos)
        << c.name << ": " << out.err;
    EXPECT_EQ(names(), before) << c.name << ": the directory changed";
    std::error_code ignored;
    fs::permissions(work(), fs::perms::owner_all | readOnly, ignored);
    fs::permissions(work() / "SHOT.png", fs::perms::owner_all, ignored);
    fs::remove_all(work() / "SHOT.png", ignored);
    EXPECT_EQ(names(), made) << c.name;
  }
}

// --window WxH: the shots are the picture as a window of that size shows
// it; a size that is not one is refused before the script runs.
TEST_F(Replay, WindowShotsHaveTheSizeAskedForAndABadSizeIsRefused) {
  options_ = {"--window", "640x480"};
  Outcome out = replay(shotScript);
  ASSERT_EQ(out.status, 0) << out.err;
  std::ifstream in(work() / "SHOT.png", std::ios::binary);
  const testing_support::DecodedPng png =
      testing_support::decode({std::istreambuf_iterator<char>(in), {}});
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  fs::remove(work() / "SHOT.png");

  const std::vector<std::string> refused[] = {{"--window"},
                                              {"--window", "640"},
                                              {"--window", "0x480"},
                                              {"--window", "640x480x2"},
                                              {"--window", "20000x100"},
                                              {"--window", "640*480"}};
  for (const std::vector<std::string>& options : refused) {
    options_ = options;
    out = replay(shotScript);
    const std::string said = options.size() > 1 ? options[1] : "(no size)";
    EXPECT_EQ(out.status, 2) << said;
    EXPECT_NE(out.err.find("usage: zorbit-replay [--window WxH] SCRIPT"), std::string::npos)
        << said << ": " << out.err;
    EXPECT_FALSE(fs::exists(work() / "SHOT.png")) << said;
  }
}

}  // namespace
