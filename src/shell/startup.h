// The program's entry and its main loop.
//
// Start-up checks for a mouse, prepares keyboard and display, lays out the
// sheet and shows the two start-up info boxes; the main loop then keeps a
// blinking dashed box on the cell under the pointer, moves the pointer a cell
// at a time with the arrow keys, and opens the main menu (right button, Esc)
// or the edit menu (left button, Enter) until the user quits.
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/program.h"

namespace shell {

inline constexpr float blinkSeconds = 0.4f;
// The top-left corner of the main and the edit menu.
inline constexpr int menuLeft = 10, menuTop = 10;
inline constexpr const char* banner = "Zorbit 2.0 - sprite sheet editor for 320 x 200, 256 colours";

// The sprite file a command-line tail names: what follows the last "\",
// "/" or ":" (the directory and drive are dropped), up to its first "." (the
// extension is dropped), in upper case, with ".spr" appended; empty when the
// tail is blank.
std::string commandLineFileName(std::string tail);

// How a run is made, for benchmarks that compare it with another.
struct RunOptions {
  bool recoveryCopy = true;  // keep the recovery copy (recovery_copy.h)
  // Every write of the copy first waits this long: a slow disk.
  int slowDiskMilliseconds = 0;
};

// Runs the program on a platform from a fresh state; returns the exit status
// (0 after Quit, 1 when there is no mouse).
int run(Program& program, platform::Platform& io, RunOptions options = {});

// The first half of start-up, before any file is read: a fresh state on the
// platform, the menus, the built-in palette in the program, the mouse reset
// and ranged, the keyboard's repeat, graphics entered with the built-in
// palette shown on a cleared screen, the stale temporaries of killed saves
// removed, the built-in pictures. False, with the no-mouse message
// printed, when there is no mouse.
bool startMachine(Program& program, platform::Platform& io);

// One pass of the main loop; false once the user has quit.
bool mainLoopPass(Program& program);

}  // namespace shell
