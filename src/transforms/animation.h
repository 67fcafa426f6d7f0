// The animation preview: a run of the sheet's frames played one after another
// in a small window, with a control panel for the first and last frame, the
// delay and the frames skipped, and a Hold area that pauses the playback.
//
// The window (80, 50)-(145, 115) and the panel (146, 50)-(245, 115) are drawn
// straight over the sheet; the frames come from sheetStore, which the caller
// has just filled with storeSheet and puts back with showSheet and drawGrid
// afterwards. Timer slot 0 paces the frames, slot 1 repeats a held button
// about four times a second. The delay belongs to the whole run; the other
// values live for one preview.
#pragma once

#include <string>

#include "sheet/workbench.h"

namespace transforms {

// The delay's limits and step, in hundredths of a second.
inline constexpr int animDelayFirst = 30;
inline constexpr int animDelayMin = 10;
inline constexpr int animDelayMax = 100;
inline constexpr int animDelayStep = 2;

struct AnimationState {
  // How long each frame stays, in hundredths of a second (10..100); 0 until
  // the first preview of a run.
  int animDelay = 0;
};

// The delay as the panel shows it: ".30" below one second, "1.0" at it.
std::string delayText(int hundredths);

// Plays frames from startFrame (a cell number) until Esc, a right click or a
// left click inside the window. Precondition: sheetStore holds the sheet and
// the pointer is hidden. On return the pointer is hidden again and back where
// it was; the window and panel are still on the screen.
void animatePreview(sheet::Workbench& bench, AnimationState& state, int startFrame);

}  // namespace transforms
