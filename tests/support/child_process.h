// Running a piece of a test in a child process: what the child says comes
// back through a pipe, with how it ended and its peak memory.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace testing_support {

struct ChildOutcome {
  std::string said;  // what body returned
  bool signalled = false;
  int signal = 0;
  long peakKilobytes = 0;  // the child's peak resident size
};

// Runs body in a forked child and waits for it. body's text is sent back
// whole, so it can report what it found.
ChildOutcome runInChild(const std::function<std::string()>& body);

// Runs body in a forked child with a mount namespace of its own, where a
// file system can be mounted for the length of the child. What body said,
// "ok" for nothing, or "skip: no mount namespace" when there is none here.
std::string inOwnMountNamespace(const std::function<std::string()>& body);

// Everything that can still be read from fd, which is then closed.
std::string readToEnd(int fd);

// A process id that no longer runs: a child that has ended and been waited
// for.
pid_t endedProcessId();

}  // namespace testing_support
