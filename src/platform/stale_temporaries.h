// The temporary files of saves, and the rule for those a save that ended
// without finishing left behind.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace platform {

// A save's temporary file is named .zorbit-save-PID-XXXXXX.
inline constexpr std::string_view temporaryPrefix = ".zorbit-save-";

bool isTemporary(std::string_view name);

// The process id a temporary file's name carries, or 0 for any other name.
pid_t temporaryOwner(std::string_view name);

// Removes the temporary file of a save whose process no longer runs.
void removeIfStale(int dirFd, const char* name);

}  // namespace platform
