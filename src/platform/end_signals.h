// The system's requests to end the program at once: SIGTERM (a kill, a
// logout), SIGHUP (the terminal closed) and SIGINT (Ctrl+C in it).
//
// A signal may come between any two instructions, so its handler only notes
// which one came; the window's input poll asks for it and does the work in
// ordinary code (saving what is unsaved), then ends the process the way the
// signal itself would have, so that the parent sees that it was killed by it.
#pragma once

#include <signal.h>

namespace platform {

// Installs the handlers; may be called more than once.
void catchEndSignals();

// The name of the end signal that arrived since the last call ("SIGTERM",
// "SIGHUP", "SIGINT"), or nullptr.
const char* takeEndSignal();

// Whether an end signal came that takeEndSignal has not given yet (a wait
// for input must not start then).
bool endSignalWaiting();

// The end signals, for a wait that holds them until it starts (ppoll).
void endSignalSet(sigset_t* set);

// Ends the process by the signal that takeEndSignal last gave, with the
// system's default action for it.
[[noreturn]] void endBySignal();

}  // namespace platform
