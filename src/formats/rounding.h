// Real-to-integer conversion as the program does it everywhere: to the
// nearest whole number, a value exactly halfway going to the even neighbour
// (8.5 gives 8, 5.5 gives 6).
#pragma once

#include <cmath>

namespace formats {

inline int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace formats
