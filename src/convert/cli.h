// The command line of zorbit-convert: parsing it, the help texts, and running
// the command it names.
//
//   zorbit-convert export SHEET.spr --palette P.pal -o OUT.png [--columns N]
//                  [--spacing PX] [--scale K] [--transparent]
//   zorbit-convert gif SHEET.spr --palette P.pal --from A --to B [--skip S]
//                  [--delay SECONDS] [--scale K] -o OUT.gif
//   zorbit-convert import SHEET.png --frame WxH [--spacing PX] [--palette P.pal]
//                  [--frames N] -o OUT.spr
//   zorbit-convert palette IN OUT [--to zorbit|gpl|jasc]
//   zorbit-convert info FILE
//
// Options may come in any order, before or after the files, as "--name
// value" or "--name=value"; "-o" is "--output" and "-h" is "--help"; "--"
// ends the options. An argument that cannot be carried out is one line on
// the error stream naming the argument, and exit status 2.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "convert/console.h"

namespace convert {

// Runs the command line args (without the program's name) on the console's
// streams; returns the exit status: 0 done, 1 a file that cannot be read,
// used or written, 2 bad arguments. Help goes to the output stream.
int runConvert(std::span<const std::string> args, Console& console);
// The same with no standard input and an output that is not a terminal.
int runConvert(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace convert
