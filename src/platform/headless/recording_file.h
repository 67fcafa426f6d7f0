// The file a recorded session goes to: made new, or replacing an earlier
// recording, never any other file. A mistyped name must not turn a sheet
// into a script, nor wait on a FIFO, nor read a large file to find out.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The longest first line looked at to tell an earlier recording.
inline constexpr std::size_t recordingHeadBytes = 256;

// Whether the start of a file's first line is a recording's: it begins with
// "# " and firstLine.
bool startsRecording(std::string_view head, std::string_view firstLine);

// The script file at path, open for writing: made new, or emptied when it is
// an earlier recording (its first line starts "# " and firstLine). Nothing
// otherwise, and why says what is wrong: "cannot write PATH: not a file" (a
// FIFO, a directory ...) or the system's reason, "PATH is there and is not a
// recorded session: not replaced".
std::FILE* openRecordingFile(const std::string& path, std::string_view firstLine, std::string& why);

}  // namespace platform
