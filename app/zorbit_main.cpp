// zorbit [FILE]: the sprite sheet editor in a window, on the files of the
// current directory.
#include <memory>

#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::SdlPlatform io(platform::SdlPlatform::tailFromArgs(argc, argv));
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, io);
}
