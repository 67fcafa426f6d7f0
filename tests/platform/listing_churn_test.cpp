// A kept listing under another process's churn: while a child makes,
// removes and renames files as fast as it can, the listing is used (and
// brought up to date, or read again) over and over; every round the child
// is stopped and the kept listing must then list and find exactly what a
// listing read afresh does.
//
// The test command runs it small. ZORBIT_CHURN_FILES and
// ZORBIT_CHURN_ROUNDS make the long run (scripts/listing-churn.sh).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch_directory.h"

namespace {

using platform::Files;

int fromEnvironment(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

// The names the child churns: short and upper-case ones, which the listing
// takes in place, and lower-case, long and "~" names, which move aliases.
std::string churnName(unsigned kind, unsigned n) {
  switch (kind % 5) {
    case 0:
      return "C" + std::to_string(n) + ".SPR";
    case 1:
      return "c" + std::to_string(n) + ".spr";
    case 2:
      return "churned file " + std::to_string(n) + ".spr";
    case 3:
      return "CHURN~" + std::to_string(n % 10) + ".SPR";
    default:
      return "S" + std::to_string(n) + ".SPR";  // one of the files made first
  }
}

// What the child did, in memory both processes share: each operation's two
// names are written before it is done, so the parent knows which names an
// operation may have touched since a given moment.
struct ChurnLog {
  static constexpr std::size_t size = 1 << 16;
  struct Op {
    unsigned kindA, nA, kindB, nB;
  };
  std::atomic<std::uint64_t> done{0};
  Op ops[size];
};

// The child: makes, removes and renames files of the directory until it is
// killed.
[[noreturn]] void churn(const std::string& dir, unsigned seed, unsigned files, ChurnLog& log) {
  std::mt19937 random(seed);
  auto path = [&](const std::string& name) { return dir + "/" + name; };
  for (;;) {
    ChurnLog::Op op{static_cast<unsigned>(random()), static_cast<unsigned>(random() % files),
                    static_cast<unsigned>(random()), static_cast<unsigned>(random() % files)};
    log.ops[log.done.load() % ChurnLog::size] = op;
    log.done.fetch_add(1);
    const std::string a = churnName(op.kindA, op.nA);
    const std::string b = churnName(op.kindB, op.nB);
    switch (random() % 4) {
      case 0:
      case 1:
        testing_support::writeFileBytes(path(a), {1});
        break;
      case 2:
        ::unlink(path(a).c_str());
        break;
      default:
        ::rename(path(a).c_str(), path(b).c_str());
        break;
    }
  }
}

// The listed name an operation's name shows under when it is its own
// upper-case short form ("C5.SPR" for c5.spr too), or nothing for a name
// that may show under an alias that moves.
std::string plainListedName(unsigned kind, unsigned n) {
  if (kind % 5 == 0 || kind % 5 == 1) return "C" + std::to_string(n) + ".SPR";
  if (kind % 5 == 4) return "S" + std::to_string(n) + ".SPR";
  return {};
}

bool plainName(const std::string& listed) {
  if (listed.size() < 6 || (listed[0] != 'C' && listed[0] != 'S')) return false;
  if (listed.substr(listed.size() - 4) != ".SPR") return false;
  for (std::size_t i = 1; i + 4 < listed.size(); ++i) {
    if (listed[i] < '0' || listed[i] > '9') return false;
  }
  return true;
}

std::vector<std::string> listed(const Files& files) {
  std::vector<std::string> out;
  for (const platform::DirEntry& e : files.find("*.*")) out.push_back(e.name);
  return out;
}

TEST(ListingChurn, AKeptListingListsWhatAFreshOneDoesWhileAnotherProcessChurns) {
  const int files = fromEnvironment("ZORBIT_CHURN_FILES", 2000);
  const int rounds = fromEnvironment("ZORBIT_CHURN_ROUNDS", 40);
  testing_support::ScratchDirectory scratch("churn");
  for (int i = 0; i < files; ++i) scratch.write("S" + std::to_string(i) + ".SPR", {0});
  const Files kept(scratch.path());
  listed(kept);

  void* shared =
      ::mmap(nullptr, sizeof(ChurnLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* log = new (shared) ChurnLog;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) churn(scratch.path(), 7, static_cast<unsigned>(files), *log);
  int clean = 0;
  for (int round = 0; round < rounds; ++round) {
    // Used while the directory changes: brought up to date, or read again,
    // sharing the watch with a listing read meanwhile.
    listed(kept);
    listed(Files(scratch.path()));
    // The operation under way when the listing was asked for counts too.
    const std::uint64_t since = std::max<std::uint64_t>(log->done.load(), 1) - 1;
    const std::vector<std::string> handed = listed(kept);
    ::kill(child, SIGSTOP);
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    const Files fresh(scratch.path());
    const std::vector<std::string> want = listed(fresh);
    // What the listing handed out while the child churned: a name no
    // operation touched since it was asked for is in it exactly when it is
    // on disk now.
    const std::uint64_t until = log->done.load();
    if (until - since < ChurnLog::size) {
      std::set<std::string> touched;
      for (std::uint64_t i = since; i < until; ++i) {
        const ChurnLog::Op& op = log->ops[i % ChurnLog::size];
        touched.insert(plainListedName(op.kindA, op.nA));
        touched.insert(plainListedName(op.kindB, op.nB));
      }
      const std::set<std::string> now(want.begin(), want.end()), then(handed.begin(), handed.end());
      std::set<std::string> all = now;
      all.insert(then.begin(), then.end());
      for (const std::string& name : all) {
        if (!plainName(name) || touched.count(name) != 0) continue;
        EXPECT_EQ(then.count(name), now.count(name))
            << name << (now.count(name) ? " on disk but not listed" : " listed but gone")
            << " while the directory churned, round " << round;
      }
    }
    const std::vector<std::string> got = listed(kept);
    std::vector<std::string> wantSorted = want, gotSorted = got, missing, extra;
    std::sort(wantSorted.begin(), wantSorted.end());
    std::sort(gotSorted.begin(), gotSorted.end());
    std::set_difference(wantSorted.begin(), wantSorted.end(), gotSorted.begin(), gotSorted.end(),
                        std::back_inserter(missing));
    std::set_difference(gotSorted.begin(), gotSorted.end(), wantSorted.begin(), wantSorted.end(),
                        std::back_inserter(extra));
    const bool same = got == want;
    EXPECT_TRUE(same) << "round " << round << ": " << missing.size() << " missing (first "
                      << (missing.empty() ? "-" : missing[0]) << "), " << extra.size()
                      << " extra (first " << (extra.empty() ? "-" : extra[0]) << ")";
    for (const std::string& name : want) {
      if (!kept.exists(name)) {
        ADD_FAILURE() << name << " is not found, round " << round;
        break;
      }
    }
    clean += same ? 1 : 0;
    ::kill(child, SIGCONT);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::munmap(shared, sizeof(ChurnLog));
  std::printf("%d of %d rounds clean at %d files\n", clean, rounds, files);
}

}  // namespace
