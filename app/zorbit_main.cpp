// zorbit [--record SCRIPT.txt] [--directory DIR | --open PATH | SHEET]: the
// sprite sheet editor in a window, on the files of one directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/headless/recording_file.h"
#include "platform/headless/recording_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

// How every recorded session begins; an existing file that does not is
// never replaced by a recording.
constexpr const char* recordingStart = "A session of zorbit ";

// The script file, made new or replacing an earlier recording.
std::FILE* openRecording(const std::string& path) {
  std::string why;
  std::FILE* script = platform::openRecordingFile(path, recordingStart, why);
  if (script != nullptr) return script;
  std::fprintf(stderr, "zorbit: %s\n", why.c_str());
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const shell::EditorArguments args =
      shell::parseEditorArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (args.action) {
    case shell::EditorArguments::Action::help:
      std::fputs(shell::helpText().c_str(), stdout);
      return 0;
    case shell::EditorArguments::Action::version:
      std::printf("zorbit %s\n", shell::programVersion);
      return 0;
    case shell::EditorArguments::Action::refuse:
      std::fprintf(stderr, "zorbit: %s\n%s\n", args.fault.c_str(), shell::usageLine);
      return 2;
    case shell::EditorArguments::Action::edit:
      break;
  }
  // The script is named from where the user typed it, so it is opened
  // before the program moves to the directory it works in.
  std::FILE* script = nullptr;
  if (!args.recordFile.empty()) {
    script = openRecording(args.recordFile);
    if (script == nullptr) return 2;
  }
  std::error_code moved;
  if (!args.directory.empty()) std::filesystem::current_path(args.directory, moved);
  if (moved) {
    std::fprintf(stderr, "zorbit: cannot work in %s: %s\n", args.directory.c_str(),
                 moved.message().c_str());
    if (script != nullptr) std::fclose(script);
    return 2;
  }
  platform::SdlPlatform window(args.tail);
  auto program = std::make_unique<shell::Program>();
  // A test hook of the benchmarks: a slow disk under the recovery copy.
  shell::RunOptions options;
  if (const char* slow = std::getenv("ZORBIT_TEST_SLOW_DISK_MS")) {
    options.slowDiskMilliseconds = std::atoi(slow);
  }
  if (script == nullptr) return shell::run(*program, window, options);
  const std::string replay =
      "zorbit-replay " + args.recordFile + (args.tail.empty() ? std::string() : " " + args.tail);
  platform::RecordingPlatform recorder(
      window, script,
      recordingStart + std::string(shell::programVersion) +
          ", recorded with --record. To play it back headless, copy the directory\n"
          "it started in as it was then, and run there:  " +
          replay);
  window.setScreenshotListener([&](const std::string& name) { recorder.noteScreenshot(name); });
  const int status = shell::run(*program, recorder, options);
  window.setScreenshotListener(nullptr);
  std::fclose(script);
  return status;
}
