/*
 * Runs stored inputs through the fuzz targets as one ordinary gtest case. A table ties a target's
 * name to its seed folders; the test looks the name up among fuzzing::targets(), gathers the files
 * and hands their bytes to the target's run, which answers with a list of problems. A row that
 * matches no target ends the test at once, while an input with problems is reported and the next
 * one still runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Every seed of the fuzzers and every input one of them ever failed on
// (kept in fuzz/regressions/<target>/), replayed through the fuzzers' own
// harnesses: the faults found stay fixed, and the harnesses' checks hold on
// the ordinary inputs as well.
struct Case {
  const char* target;
  std::vector<std::string> seedFolders;
};

// Must stay above cases, whose initialiser reads it: within one source file such objects are
// initialised in the order they are written.
const std::string fuzzDir = ZORBIT_FUZZ_DIR;
const Case cases[] = {
    {"sprite_file", {fuzzDir + "/corpus/sprite_file"}},
    {"copy_from", {fuzzDir + "/corpus/sprite_file"}},
    {"pcx_import", {fuzzDir + "/corpus/pcx_import", ZORBIT_FIXTURES}},
    {"palette_file", {fuzzDir + "/corpus/palette_file"}},
    {"config_file", {fuzzDir + "/corpus/config_file"}},
    {"replay_script", {fuzzDir + "/corpus/replay_script"}},
};

std::vector<fs::path> filesIn(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code missing;
  // The error_code overload turns a folder that cannot be opened into an empty list instead of an
  // exception, so a target without a regressions folder passes.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, missing)) {
    if (e.is_regular_file()) out.push_back(e.path());
  }
  return out;
}

const fuzzing::Target* targetNamed(const std::string& name) {
  for (const fuzzing::Target& t : fuzzing::targets()) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

TEST(FuzzReplay, EverySeedAndEveryFindingPassesItsHarness) {
  // Catches a target added without a row; the name lookup below catches a row whose target is gone
  // or misspelt.
  ASSERT_EQ(std::size(cases), fuzzing::targets().size()) << "a fuzz target without seeds here";
  for (const Case& c : cases) {
    const fuzzing::Target* target = targetNamed(c.target);
    ASSERT_NE(target, nullptr) << c.target;
    std::vector<fs::path> seeds;
    for (const std::string& folder : c.seedFolders) {
      for (const fs::path& f : filesIn(folder)) seeds.push_back(f);
    }
    // Counted before the regressions join in, so that those cannot hide an absent corpus.
    EXPECT_GE(seeds.size(), 3u) << c.target << ": its seed corpus is missing";
    std::vector<fs::path> inputs = seeds;
    for (const fs::path& f : filesIn(fuzzDir + "/regressions/" + c.target)) inputs.push_back(f);
    for (const fs::path& input : inputs) {
      const fuzzing::Problems problems = target->run(testing_support::readFileBytes(input));
      std::string said;
      for (const std::string& p : problems) said += "\n  " + p;
      EXPECT_TRUE(problems.empty()) << c.target << " on " << input << ":" << said;
    }
  }
}

}  // namespace
