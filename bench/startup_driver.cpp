// Measures start-up to the first shown frame of the real program: runs the
// editor in its window and, at the first input poll after the display was
// entered (the poll presents the picture drawn so far: the grid under the
// first info box), prints the wall-clock time in nanoseconds since the Unix
// epoch and ends. bench/startup_time.sh subtracts the time it started us.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/command_tail.h"
#include "platform/forwarding_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace {

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Watches for the program's first input poll after the display was entered.
class FirstFrameProbe final : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  void enterGraphics(const std::uint8_t* s) override {
    ForwardingPlatform::enterGraphics(s);
    entered_ = true;
  }
  platform::MouseReading mouseRead() override {
    platform::MouseReading r = ForwardingPlatform::mouseRead();
    firstPoll();
    return r;
  }
  std::optional<platform::Keystroke> readKeystroke() override {
    auto k = ForwardingPlatform::readKeystroke();
    firstPoll();
    return k;
  }

 private:
  void firstPoll() {
    if (!entered_) return;
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    std::_Exit(0);
  }
  bool entered_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  platform::SdlPlatform window(platform::commandTail(argc, argv));
  FirstFrameProbe probe(window);
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, probe);
}
