// The real editor in its window, watched from inside: every change of the
// mouse reading, every keystroke read and every frame the window presents,
// each with the monotonic clock's time in nanoseconds (the clock that
// x_input stamps its moves and keys with). Prints one line per event when
// the program ends:
//   read T X Y BUTTONS   the program read a new pointer position (screen pixels)
//   key T CODE           the program took a keystroke (character, or 256 + scan)
//   present T X Y HASH   a frame was shown; X Y is the last reading drawn
//                        before it, HASH tells the pictures apart
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/command_tail.h"
#include "platform/forwarding_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "recorded_run.h"
#include "shell/startup.h"

namespace {

long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

class InputProbe final : public platform::ForwardingPlatform {
 public:
  explicit InputProbe(platform::SdlPlatform& window) : ForwardingPlatform(window) {
    events_.reserve(1 << 16);
    window.setPresentListener([this](const std::uint8_t* shown) { notePresent(shown); });
  }

  platform::MouseReading mouseRead() override {
    platform::MouseReading r = ForwardingPlatform::mouseRead();
    if (r.halfX != last_.halfX || r.y != last_.y || r.buttons != last_.buttons) {
      events_.push_back({'r', monotonicNs(), r.halfX / 2, r.y, r.buttons});
      last_ = r;
    }
    return r;
  }

  std::optional<platform::Keystroke> readKeystroke() override {
    std::optional<platform::Keystroke> k = ForwardingPlatform::readKeystroke();
    if (k)
      events_.push_back(
          {'k', monotonicNs(), k->character != 0 ? k->character : 256 + k->scan, 0, 0});
    return k;
  }

  void leaveGraphics() override {
    for (const Event& e : events_) {
      if (e.kind == 'r') std::printf("read %lld %d %d %d\n", e.time, e.a, e.b, e.c);
      if (e.kind == 'k') std::printf("key %lld %d\n", e.time, e.a);
      if (e.kind == 'p')
        std::printf("present %lld %d %d %llu\n", e.time, e.a, e.b,
                    static_cast<unsigned long long>(e.hash));
    }
    std::fflush(stdout);
    ForwardingPlatform::leaveGraphics();
  }

 private:
  struct Event {
    char kind;
    long long time;
    int a, b, c;
    std::uint64_t hash = 0;
  };

  // Stamped as it is shown: a frame shown inside a poll that then sleeps
  // would otherwise count the sleep.
  void notePresent(const std::uint8_t* shown) {
    const long long now = monotonicNs();
    std::uint64_t hash = 0;
    for (int i = 0; i < platform::screenBytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, shown + i, 8);
      hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    }
    events_.push_back({'p', now, last_.halfX / 2, last_.y, 0, hash});
  }

  platform::MouseReading last_{-1, -1, -1};
  std::vector<Event> events_;
};

}  // namespace

int main(int argc, char** argv) {
  std::FILE* script = bench_support::takeRecordOption(argc, argv);
  platform::SdlPlatform window(platform::commandTail(argc, argv));
  InputProbe probe(window);
  auto program = std::make_unique<shell::Program>();
  // The benches' switches: the recovery copy turned off, and a slow disk
  // under it as the program itself takes one.
  shell::RunOptions options;
  if (const char* off = std::getenv("ZORBIT_PROBE_NO_RECOVERY_COPY")) {
    options.recoveryCopy = std::strcmp(off, "1") != 0;
  }
  if (const char* slow = std::getenv("ZORBIT_TEST_SLOW_DISK_MS")) {
    options.slowDiskMilliseconds = std::atoi(slow);
  }
  return bench_support::runRecorded(*program, probe, window, script, options);
}
