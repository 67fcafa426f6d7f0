/*
 * Checks which paths openRecordingFile accepts for a new recording and which it refuses with a
 * reason. Each case prepares something under a scratch directory, or names a device, and a child
 * process then tries to open it and reports the result as text. The parent judges that text
 * together with the child's signal and peak memory, and looks at what is left on disk.
 */
#include "platform/headless/recording_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Given without the "# " that stands before these words in the files below, and ending before the
// version number, so the version plays no part in the match.
constexpr const char* start = "A session of zorbit ";

// What is at the script's path decides whether a recording may go there;
// each case runs in a child with an alarm, so that an open that waits (a
// FIFO) or a read that does not stop (a device) fails instead of hanging.
TEST(RecordingFile, OnlyANewNameOrAnEarlierRecordingTakesARecording) {
  testing_support::ScratchDirectory scratch("record");
  struct Case {
    const char* what;
    std::function<std::string(const std::string& dir)> make;  // the path
    bool opened;
    const char* why;  // the end of the reason when refused
  };
  const Case cases[] = {
      {"a new name", [](const std::string& d) { return d + "/NEW.TXT"; }, true, ""},
      {"an earlier recording",
       [](const std::string& d) {
         std::ofstream(d + "/OLD.TXT") << "# A session of zorbit 1.0, recorded\nkey Enter\n";
         return d + "/OLD.TXT";
       },
       true, ""},
      {"an earlier recording a gigabyte long, with no line end",
       [](const std::string& d) {
         // The resize puts zero bytes and no newline after these words, so code that read up to
         // the first line end would take in the whole gigabyte and break the memory limit checked
         // below.
         std::ofstream(d + "/BIG.TXT") << "# A session of zorbit 1.0";
         fs::resize_file(d + "/BIG.TXT", std::uintmax_t{1} << 30);
         return d + "/BIG.TXT";
       },
       true, ""},
      {"a sheet",
       [](const std::string& d) {
         std::ofstream(d + "/HERO.SPR") << "a sheet, not a script\n";
         return d + "/HERO.SPR";
       },
       false, "is there and is not a recorded session: not replaced"},
      {"the recording's words on a later line",
       [](const std::string& d) {
         std::ofstream(d + "/NOTE.TXT") << "notes\n# A session of zorbit 1.0\n";
         return d + "/NOTE.TXT";
       },
       false, "is there and is not a recorded session: not replaced"},
      {"an empty file",
       [](const std::string& d) {
         std::ofstream(d + "/EMPTY.TXT");
         return d + "/EMPTY.TXT";
       },
       false, "is there and is not a recorded session: not replaced"},
      {"a FIFO",
       [](const std::string& d) {
         ::mkfifo((d + "/PIPE.TXT").c_str(), 0600);
         return d + "/PIPE.TXT";
       },
       false, ": not a file"},
      {"a directory",
       [](const std::string& d) {
         fs::create_directory(d + "/DIR.TXT");
         return d + "/DIR.TXT";
       },
       false, ": not a file"},
      {"an endless device", [](const std::string&) { return std::string("/dev/zero"); }, false,
       ": not a file"},
  };
  for (const Case& c : cases) {
    // The path is made in the parent, so only the open and its report run under the child's alarm.
    const std::string path = c.make(scratch.path());
    const testing_support::ChildOutcome outcome = testing_support::runInChild([&] {
      ::alarm(5);
      std::string why;
      std::FILE* file = platform::openRecordingFile(path, start, why);
      if (file != nullptr) std::fclose(file);
      // The reason is appended on success too, so comparing with "opened" below also fails when a
      // file was opened but a reason was filled in.
      return std::string(file != nullptr ? "opened" : "refused: ") + why;
    });
    // An open or read that outlasts the five seconds is ended by SIGALRM and shows up here as a
    // signal.
    ASSERT_FALSE(outcome.signalled) << c.what << ": signal " << outcome.signal;
    if (c.opened) {
      EXPECT_EQ(outcome.said, "opened") << c.what;
      EXPECT_EQ(fs::file_size(path), 0u) << c.what << ": emptied for the new recording";
    } else {
      EXPECT_TRUE(outcome.said.ends_with(c.why)) << c.what << ": " << outcome.said;
      EXPECT_TRUE(outcome.said.starts_with("refused: ")) << c.what << ": " << outcome.said;
    }
    // 64 * 1024 kilobytes is 64 MiB, a sixteenth of BIG.TXT.
    EXPECT_LT(outcome.peakKilobytes, 64 * 1024) << c.what << ": read more than its first line";
  }
  EXPECT_EQ(testing_support::readFileBytes(scratch.path("HERO.SPR")).size(), 22u) << "untouched";
}

}  // namespace
