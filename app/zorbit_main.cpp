// zorbit [--record SCRIPT.txt] [SHEET]: the sprite sheet editor in a window,
// on the files of the current directory.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "shell/command_line.h"
#include "shell/startup.h"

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
  platform::SdlPlatform io(args.tail);
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, io);
}
