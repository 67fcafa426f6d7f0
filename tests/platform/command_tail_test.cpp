/*
 * Checks the text commandTail builds from the arguments after the program's name: joined by
 * blanks, in upper case, without leading blanks but with trailing ones kept.
 */
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandTail, JoinsUpperCasesAndTrimsTheFront) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"zorbit"}, ""},
      {{"zorbit", "hero.spr"}, "HERO.SPR"},
      {{"zorbit", "  hero.spr", "b"}, "HERO.SPR B"},
      {{"zorbit", "", "abc"}, "ABC"},
      {{"zorbit", "a b", "c "}, "A B C "},
      {{"zorbit", " "}, ""},
  };
  for (const Case& c : cases) {
    // argv takes writable pointers into these copies, so they must outlive the call.
    std::vector<std::string> copies = c.args;
    std::vector<char*> argv;
    for (std::string& s : copies) argv.push_back(s.data());
    EXPECT_EQ(platform::commandTail(static_cast<int>(argv.size()), argv.data()), c.expected)
        << testing::PrintToString(c.args);
  }
}

}  // namespace
