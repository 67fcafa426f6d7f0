// The long run of the recovery copy, outside the test command:
//   recovery_kills DIR [ROUNDS] [SEED]
// Each round plays a random session on the headless machine in a child
// process, in a fresh directory under DIR: flips on random cells, strokes in
// the pixel editor, replacements in the colour view, saves of the whole
// sheet, New, waits, and sometimes a stroke left in the middle; after a
// random number of steps the child kills itself by SIGKILL, or (one round in
// five) quits with " leave ". Before the end it logs the script's clock
// and the work (the recovery copy's bytes of that moment) to a file, after
// every line of the script and every tenth of a second of a wait. Then the
// program starts again in the same directory, and:
// - after a kill, RECOVER.SPR must hold unsaved work logged from the entry
//   that held a second before the kill to the last; it may be missing only
//   when one of those entries had nothing unsaved;
// - after a clean end there must be neither a hidden copy nor RECOVER.SPR.
// Prints one line per failed round and a summary; exit status 1 on any.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/session.h"
#include "shell/recovery_copy.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

struct Logged {
  long clockMs = 0;
  bool unsaved = false;
  std::vector<std::uint8_t> work;
};

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole step that starts and ends on the sheet, or one left unfinished
// (the last before a kill).
std::string randomStep(std::mt19937& random, bool last) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int cell = pick(135);
  const std::string at =
      std::to_string((cell % 15) * 21 + 10) + " " + std::to_string((cell / 15) * 21 + 10);
  const std::string wait = "wait " + std::to_string(pick(1500) / 1000.0) + "\n";
  // The editor's info box shows on its first visit only; on later visits
  // the editor passes Enter by.
  const std::string intoEditor = "click " + at + "\nclick 40 25\nwait 0.2\nkey Enter\n";
  const std::string stroke = "move " + std::to_string(pick(180)) + " " + std::to_string(pick(180)) +
                             "\npress\nmove " + std::to_string(pick(180)) + " " +
                             std::to_string(pick(180)) + "\n";
  if (last && pick(3) == 0) return intoEditor + stroke + wait;
  switch (pick(6)) {
    case 0:
    case 1:
      return "click " + at + "\nclick 40 66\n" + wait;  // Flip x
    case 2:
      return intoEditor + stroke + "release\nkey Esc\n" + wait;
    case 3:
      return "click " + at + "\nclick 40 145\nwait 0.2\nkey Enter\nclick " +
             std::to_string(209 + 6 * pick(16)) + " 95\nclick 100 100 right\n" + wait;
    case 4:
      // Save of the whole sheet under a new name.
      return "key Esc\nclick 40 42\nkey Enter\nclick 310 195\ntype s" +
             std::to_string(random() % 100000) + "\nkey Enter\nwait 6\n";
    default:
      return "key Esc\nclick 40 18\n" + wait;  // New
  }
}

void logStep(std::ofstream& log, platform::Session& session, shell::Program& program) {
  const std::vector<std::uint8_t> work = shell::workFileBytes(program);
  const long clock = static_cast<long>(session.machine().clockMs());
  const int unsaved = shell::workUnsaved(program) ? 1 : 0;
  const long size = static_cast<long>(work.size());
  log.write(reinterpret_cast<const char*>(&clock), sizeof clock);
  log.write(reinterpret_cast<const char*>(&unsaved), sizeof unsaved);
  log.write(reinterpret_cast<const char*>(&size), sizeof size);
  log.write(reinterpret_cast<const char*>(work.data()), size);
  log.flush();
}

std::vector<Logged> readLog(const std::string& path) {
  std::vector<Logged> out;
  std::ifstream in(path, std::ios::binary);
  for (;;) {
    Logged l;
    int unsaved = 0;
    long size = 0;
    if (!in.read(reinterpret_cast<char*>(&l.clockMs), sizeof l.clockMs)) break;
    in.read(reinterpret_cast<char*>(&unsaved), sizeof unsaved);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    l.work.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(l.work.data()), size)) break;
    l.unsaved = unsaved != 0;
    out.push_back(std::move(l));
  }
  return out;
}

// The program on the headless machine in dir, started.
std::unique_ptr<platform::Session> startIn(const std::string& dir, shell::Program& program) {
  platform::HeadlessOptions options;
  options.directory = dir;
  auto session = std::make_unique<platform::Session>(
      [&program](platform::Platform& io) { return shell::run(program, io); }, options);
  session->start();
  return session;
}

// The child: the session, logged, then the kill or the clean end.
[[noreturn]] void playRound(const std::string& dir, unsigned seed, bool clean) {
  std::mt19937 random(seed);
  auto program = std::make_unique<shell::Program>();
  std::unique_ptr<platform::Session> started = startIn(dir, *program);
  platform::Session& session = *started;
  session.run("key Enter\nkey Enter");
  std::ofstream log(dir + "/.log", std::ios::binary);
  const int steps = 1 + static_cast<int>(random() % 12);
  logStep(log, session, *program);
  // The steps, to replay a failed round by hand.
  std::ofstream script(dir + "/.script");
  for (int i = 0; i < steps; ++i) {
    const std::string step = randomStep(random, i == steps - 1 && !clean);
    script << "# step " << i + 1 << "\n" << step << std::flush;
    // A line at a time, and waits a tenth of a second at a time, each
    // logged: the work is known to that grain.
    std::istringstream lines(step);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("wait ", 0) == 0) {
        for (double left = std::stod(line.substr(5)); left > 1e-9; left -= 0.1) {
          session.run("wait " + std::to_string(std::min(left, 0.1)));
          logStep(log, session, *program);
        }
      } else {
        session.run(line);
        logStep(log, session, *program);
      }
    }
  }
  if (clean) {
    session.run("key Esc\nclick 40 74\nclick 40 26");  // Quit, " leave "
    session.stop();
    std::_Exit(session.ended() ? 0 : 3);
  }
  ::raise(SIGKILL);
  std::_Exit(4);
}

// What the restart finds; empty when the round is as it should be.
std::string judge(const std::string& dir, bool clean) {
  const std::vector<Logged> log = readLog(dir + "/.log");
  if (log.empty()) return "no log";
  std::vector<std::string> hidden;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    if (name.rfind(".zorbit-recover-", 0) == 0) hidden.push_back(name);
  }
  auto program = std::make_unique<shell::Program>();
  startIn(dir, *program)->stop();
  const bool recovered = fs::exists(dir + "/RECOVER.SPR");
  if (clean) {
    if (!hidden.empty()) return "a clean end left " + hidden.front();
    if (recovered) return "a clean end left work to recover";
    return "";
  }
  const long killedAt = log.back().clockMs;
  std::size_t first = log.size() - 1;
  while (first > 0 && log[first].clockMs > killedAt - 1000) --first;
  // No copy is right when the work was saved at some moment of that second.
  bool allUnsaved = true;
  for (std::size_t i = first; i < log.size(); ++i) allUnsaved = allUnsaved && log[i].unsaved;
  if (!recovered) return allUnsaved ? "unsaved work of the last second was not recovered" : "";
  const std::vector<std::uint8_t> bytes = readAll(dir + "/RECOVER.SPR");
  for (std::size_t i = first; i < log.size(); ++i) {
    if (log[i].unsaved && log[i].work == bytes) return "";
  }
  return "RECOVER.SPR is none of the works of the last second";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: recovery_kills DIR [ROUNDS] [SEED]\n");
    return 2;
  }
  const std::string base = argv[1];
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
  int failed = 0, kills = 0, cleanEnds = 0, recoveredRounds = 0;
  for (int r = 0; r < rounds; ++r) {
    const std::string dir = base + "/round" + std::to_string(r);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const unsigned roundSeed = seed * 100003u + static_cast<unsigned>(r);
    const bool clean = roundSeed % 5 == 0;
    const pid_t child = ::fork();
    if (child == 0) playRound(dir, roundSeed, clean);
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool asPlanned = clean ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                 : WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::string problem = asPlanned ? judge(dir, clean) : "the child did not end as planned";
    (clean ? cleanEnds : kills) += 1;
    if (!clean && fs::exists(dir + "/RECOVER.SPR")) ++recoveredRounds;
    if (!problem.empty()) {
      ++failed;
      std::printf("round %d (seed %u, %s): %s\n", r, roundSeed, clean ? "clean end" : "killed",
                  problem.c_str());
    } else {
      fs::remove_all(dir);
    }
  }
  std::printf("%d rounds: %d killed (%d with work recovered), %d clean ends; %d failed\n", rounds,
              kills, recoveredRounds, cleanEnds, failed);
  return failed == 0 ? 0 : 1;
}
