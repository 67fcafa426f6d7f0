// The sprite sheet editor as a web page (index.html): the page passes the
// sheet named in its address (?sheet=NAME) as the argument, and has made the
// browser's stored directory the current one before this runs.
#include <memory>

#include "platform/command_tail.h"
#include "platform/web/web_platform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  platform::WebPlatform io(platform::commandTail(argc, argv));
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, io);
}
