#include "platform/end_signals.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

volatile sig_atomic_t arrived = 0;
int taken = SIGTERM;

// Only an assignment to a sig_atomic_t: safe whatever the program was doing.
extern "C" void noteEndSignal(int signal) { arrived = signal; }

const int endSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

void catchEndSignals() {
  struct sigaction action {};
  action.sa_handler = noteEndSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for input returns at once, and the poll after it
  // sees the signal.
  action.sa_flags = 0;
  for (int s : endSignals) sigaction(s, &action, nullptr);
}

const char* takeEndSignal() {
  const int s = arrived;
  if (s == 0) return nullptr;
  arrived = 0;
  taken = s;
  switch (s) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    default:
      return "SIGTERM";
  }
}

bool endSignalWaiting() { return arrived != 0; }

void endSignalSet(sigset_t* set) {
  sigemptyset(set);
  for (int s : endSignals) sigaddset(set, s);
}

void endBySignal() {
  std::fflush(stdout);
  std::fflush(stderr);
  signal(taken, SIG_DFL);
  raise(taken);
  std::_Exit(128 + taken);
}

}  // namespace platform
