// zorbit-convert: moves art between the editor's sprite and palette files and
// PNG sheets, animated GIFs and text palettes (see convert/cli.h).
#include <iostream>
#include <string>
#include <vector>

#include "convert/cli.h"
#include "convert/file_io.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  convert::Console console{std::cin, std::cout, std::cerr, convert::standardOutputIsTerminal()};
  return convert::runConvert(args, console);
}
