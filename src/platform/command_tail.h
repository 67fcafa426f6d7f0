// The command-line tail the program is given, as a DOS program finds it:
// the words after the program's name joined with single blanks, in upper
// case, without leading blanks.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

std::string commandTail(const std::vector<std::string>& words);

// The same of argv[1 ..] as main is given them.
inline std::string commandTail(int argc, char** argv) {
  return commandTail(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

}  // namespace platform
