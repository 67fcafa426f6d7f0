#include "platform/screenshot_name.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace platform {

std::optional<std::string> nextScreenshotName(const Files& files) {
  // Every name a lookup of ZSHOTnnn.PNG would answer to is listed under that
  // very name: a file spelt so in another case is either listed so itself,
  // or shares it with the one that is; a directory or anything else that
  // holds the name takes it too.
  std::vector<bool> taken(screenshotNumbers, false);
  for (const std::string& name : files.takenNames("ZSHOT???.PNG")) {
    if (name.size() != 12 || name.compare(8, 4, ".PNG") != 0) continue;
    int number = 0;
    bool digits = true;
    for (int i = 5; i < 8; ++i) {
      digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
      number = number * 10 + (name[i] - '0');
    }
    if (digits) taken[number] = true;
  }
  for (int n = 0; n < screenshotNumbers; ++n) {
    if (taken[n]) continue;
    char name[16];
    std::snprintf(name, sizeof name, "ZSHOT%03d.PNG", n);
    return name;
  }
  return std::nullopt;
}

}  // namespace platform
