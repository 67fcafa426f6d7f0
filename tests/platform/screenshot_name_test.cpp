/*
 * Checks that nextScreenshotName gives the lowest free shot number in a directory, or nothing when
 * all are taken. Small directories with a few chosen files cover the spelling rules, and one very
 * full directory compares the answer with a plain search through the names.
 */
#include "platform/screenshot_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotName : public ::testing::Test {
 protected:
  void make(const std::string& name) { std::ofstream(dir_ + "/" + name).put('x'); }
  static std::string shot(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "ZSHOT%03d.PNG", n);
    return name;
  }

  testing_support::ScratchDirectory scratch_{"shots"};
  // Refers to the path held by scratch_, which must be declared before it because members are
  // initialised in order.
  const std::string& dir_ = scratch_.path();
};

TEST_F(ScreenshotName, TakesTheLowestNumberNoFileAnswersTo) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::optional<std::string> next;
  };
  const Case cases[] = {
      {"an empty directory", {}, "ZSHOT000.PNG"},
      {"two shots", {"ZSHOT000.PNG", "ZSHOT001.PNG"}, "ZSHOT002.PNG"},
      {"a deleted first shot", {"ZSHOT001.PNG"}, "ZSHOT000.PNG"},
      {"a shot in lower case", {"zshot000.png"}, "ZSHOT001.PNG"},
      // Read as digits, "01&" would come to 0 * 100 + 1 * 10 - 10.
      {"a character other than a digit among the three", {"ZSHOT01&.PNG"}, "ZSHOT000.PNG"},
      {"two spellings of one shot", {"zshot000.png", "ZShot000.png"}, "ZSHOT001.PNG"},
      {"names that only look alike",
       {"ZSHOT00.PNG", "ZSHOT0.PNG", "ZSHOT000.PCX", "ZSHOTABC.PNG", "ZSHOT000.PNG.OLD",
        "zshot 000.png"},
       "ZSHOT000.PNG"},
      {"a hidden file", {".ZSHOT000.PNG"}, "ZSHOT000.PNG"},
  };
  for (const Case& c : cases) {
    // The case's index names a directory of its own, so files from one case cannot take numbers in
    // the next.
    std::string dir = dir_ + "/" + std::to_string(&c - cases);
    fs::create_directory(dir);
    for (const std::string& f : c.files) std::ofstream(dir + "/" + f).put('x');
    EXPECT_EQ(platform::nextScreenshotName(platform::Files(dir)), c.next) << c.what;
  }
}

// Twenty thousand files, among them a thousand shots with one missing and
// one more spelt in lower case; the oracle is a lookup of each name in turn.
TEST_F(ScreenshotName, InADirectoryOfTwentyThousandFilesAgreesWithALookupOfEachName) {
  for (int i = 0; i < 19000; ++i) make("F" + std::to_string(i) + ".SPR");
  for (int n = 0; n < platform::screenshotNumbers; ++n) {
    // Leaves 431 and 777 free. The lower-case file below then takes 431, so 777 is the lowest
    // number left.
    if (n != 431 && n != 777) make(shot(n));
  }
  make("zshot431.png");
  platform::Files files(dir_);
  int oracle = 0;
  while (oracle < platform::screenshotNumbers && files.exists(shot(oracle))) ++oracle;
  // Tests the oracle itself: if exists told upper and lower case apart, the search would stop at
  // 431.
  ASSERT_EQ(oracle, 777);
  EXPECT_EQ(platform::nextScreenshotName(files), shot(oracle));

  // The same Files object is asked again, so it has to notice a file made after its first answer.
  make(shot(777));
  EXPECT_EQ(platform::nextScreenshotName(files), std::nullopt) << "all thousand are taken";
}

}  // namespace
