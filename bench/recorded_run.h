// The bench drivers' --record, as the program's own: when the command line
// begins "--record FILE", every input the program takes is written to FILE
// as it is read (RecordingPlatform), so that the window scripts can wait for
// each step to be taken, as they do with the program itself.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/headless/recording_file.h"
#include "platform/headless/recording_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace bench_support {

// Takes "--record FILE" off the front of argv; the file open for writing,
// or nullptr without the option. Ends the driver (status 2) when the file
// cannot be written.
inline std::FILE* takeRecordOption(int& argc, char**& argv) {
  if (argc < 3 || std::strcmp(argv[1], "--record") != 0) return nullptr;
  std::string why;
  std::FILE* out = platform::openRecordingFile(argv[2], "A session of a bench driver", why);
  if (out == nullptr) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(2);
  }
  argv[2] = argv[0];
  argv += 2;
  argc -= 2;
  return out;
}

// Runs the program on inner (which wraps window), through a recorder when
// script is open.
inline int runRecorded(shell::Program& program, platform::Platform& inner,
                       platform::SdlPlatform& window, std::FILE* script,
                       const shell::RunOptions& options = {}) {
  if (script == nullptr) return shell::run(program, inner, options);
  platform::RecordingPlatform recorder(inner, script, "A session of a bench driver");
  window.setScreenshotListener([&](const std::string& name) { recorder.noteScreenshot(name); });
  const int status = shell::run(program, recorder, options);
  window.setScreenshotListener(nullptr);
  std::fclose(script);
  return status;
}

}  // namespace bench_support
