// The page's processes are its tabs: every tab of the page runs a program
// of its own on one stored directory, and the names of the files a program
// keeps while it works (a save's temporary file, a recovery copy) carry its
// process id, by which a program tells its own files from those of another
// that still runs and from those one that ended left behind. emscripten's
// C library gives every program the same id and calls every other process
// running, so here the id is the tab's own number (stored_directory.js) and
// a probe with kill(pid, 0) answers whether the tab of that number runs.
#include <errno.h>
#include <signal.h>
#include <sys/types.h>

extern "C" {
int zorbit_web_tab_id();
int zorbit_web_tab_runs(int id);

pid_t getpid(void) { return zorbit_web_tab_id(); }

int kill(pid_t pid, int sig) {
  if (pid == getpid()) return sig == 0 ? 0 : raise(sig);
  if (pid <= 0 || zorbit_web_tab_runs(pid) == 0) {
    errno = ESRCH;
    return -1;
  }
  // Another tab runs; no signal reaches it.
  if (sig == 0) return 0;
  errno = EPERM;
  return -1;
}
}
