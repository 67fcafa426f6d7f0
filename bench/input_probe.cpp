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
#include <cstring>
#include <memory>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace {

long long monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

class InputProbe final : public platform::ForwardingPlatform {
 public:
  explicit InputProbe(platform::SdlPlatform& window) : ForwardingPlatform(window), window_(window) {
    events_.reserve(1 << 16);
  }

  void enterGraphics(const std::uint8_t* surface) override {
    surface_ = surface;
    ForwardingPlatform::enterGraphics(surface);
  }

  platform::MouseReading mouseRead() override {
    const std::int64_t before = window_.presents();
    platform::MouseReading r = ForwardingPlatform::mouseRead();
    const long long now = monotonicNs();
    notePresents(before, now);
    if (r.halfX != last_.halfX || r.y != last_.y || r.buttons != last_.buttons) {
      events_.push_back({'r', now, r.halfX / 2, r.y, r.buttons});
      last_ = r;
    }
    return r;
  }

  std::optional<platform::Keystroke> readKeystroke() override {
    const std::int64_t before = window_.presents();
    std::optional<platform::Keystroke> k = ForwardingPlatform::readKeystroke();
    const long long now = monotonicNs();
    notePresents(before, now);
    if (k) events_.push_back({'k', now, k->character != 0 ? k->character : 256 + k->scan, 0, 0});
    return k;
  }

  void waitRefresh() override {
    const std::int64_t before = window_.presents();
    ForwardingPlatform::waitRefresh();
    notePresents(before, monotonicNs());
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

  // A frame shown during the last poll shows what was drawn after the
  // reading before it: the surface as it is now, since the program has not
  // drawn since.
  void notePresents(std::int64_t before, long long now) {
    if (window_.presents() == before || surface_ == nullptr) return;
    std::uint64_t hash = 0;
    for (int i = 0; i < platform::screenBytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, surface_ + i, 8);
      hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    }
    events_.push_back({'p', now, last_.halfX / 2, last_.y, 0, hash});
  }

  platform::SdlPlatform& window_;
  const std::uint8_t* surface_ = nullptr;
  platform::MouseReading last_{-1, -1, -1};
  std::vector<Event> events_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::SdlPlatform window(platform::SdlPlatform::tailFromArgs(argc, argv));
  InputProbe probe(window);
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, probe);
}
