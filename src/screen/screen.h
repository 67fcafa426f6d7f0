// The screen and input services as one machine: the platform they run on and
// the state of the surface, the mouse, the colour table and the timers.
//
// Everything above this level reaches the display, the mouse, the keyboard
// and the clock only through a Screen.
#pragma once

#include "platform/platform.h"
#include "screen/input.h"
#include "screen/palette.h"
#include "screen/surface.h"
#include "screen/timers.h"

namespace screen {

struct Screen {
  platform::Platform* io = nullptr;
  Surface surface;
  MouseState mouse;
  PaletteState palette;
  TimerState timers;
};

}  // namespace screen
