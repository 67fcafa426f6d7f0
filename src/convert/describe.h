// zorbit-convert info: what a file is, and what is wrong with it.
//
// The kind is told from the bytes: a PNG by its signature, the program's
// memory-image files (a sprite sheet or a palette; 1536 data bytes may be
// either), the text palettes, a PCX picture by its header and a GIF by its
// signature. The report goes to the output stream; a file that cannot be
// used also gives its fault on the error stream and exit status 1.
#pragma once

#include <string>

#include "convert/console.h"

namespace convert {

int describeFile(const std::string& path, Console& c);

}  // namespace convert
