#include "platform/command_tail.h"

#include <cctype>

namespace platform {

std::string commandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  // All blanks: find_first_not_of gives npos, and erase takes the lot.
  tail.erase(0, tail.find_first_not_of(' '));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}

}  // namespace platform
