// Real-to-integer conversion as the program does it everywhere (halves to
// even), under the screen's name; the rule itself is in formats/rounding.h.
#pragma once

#include "formats/rounding.h"

namespace screen {

using formats::roundEven;

}  // namespace screen
