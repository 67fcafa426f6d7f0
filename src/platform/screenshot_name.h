// The name under which the next F12 screenshot goes into the directory.
//
// Screenshots are numbered ZSHOT000.PNG to ZSHOT999.PNG; the next one takes
// the lowest number no file answers to, so a deleted shot's number is used
// again. The directory is listed once, however many shots it holds.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace platform {

inline constexpr int screenshotNumbers = 1000;

// The lowest free ZSHOTnnn.PNG, or nothing when all of them are taken.
std::optional<std::string> nextScreenshotName(const Files& files);

}  // namespace platform
