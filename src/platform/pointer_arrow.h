// The mouse pointer as the backends draw it: an arrow composed over the
// picture when it is shown, never written into the program's surface.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int arrowWidth = 8;
inline constexpr int arrowHeight = 11;

// Paints the arrow with its hotspot (the tip, top left) at (x, y) into a
// picture of 0xAARRGGBB pixels, width x height, rows pitch pixels apart:
// black outline, white inside, the rest untouched. The parts outside the
// picture are left out.
void drawPointerArrow(std::uint32_t* picture, int width, int height, int pitch, int x, int y);

}  // namespace platform
