// Frames shown per second while the user drags in the pixel editor: runs the
// real editor in its window and counts the window's presents between the
// left button going down over the zoomed view and coming up again. Prints
// "presents seconds" for each drag when the program ends.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace {

class DragProbe final : public platform::ForwardingPlatform {
 public:
  explicit DragProbe(platform::SdlPlatform& window) : ForwardingPlatform(window), window_(window) {}

  platform::MouseReading mouseRead() override {
    platform::MouseReading r = ForwardingPlatform::mouseRead();
    bool down = (r.buttons & 1) != 0;
    auto now = std::chrono::steady_clock::now();
    // Drags start over the zoomed view, left of the divider at x 199.
    if (down && !dragging_ && r.halfX / 2 < 199) {
      dragging_ = true;
      start_ = now;
      startPresents_ = window_.presents();
    } else if (!down && dragging_) {
      dragging_ = false;
      double seconds = std::chrono::duration<double>(now - start_).count();
      drags_.push_back({window_.presents() - startPresents_, seconds});
    }
    return r;
  }

  void leaveGraphics() override {
    for (const Drag& d : drags_)
      std::printf("%lld %.3f\n", static_cast<long long>(d.presents), d.seconds);
    std::fflush(stdout);
    ForwardingPlatform::leaveGraphics();
  }

 private:
  struct Drag {
    std::int64_t presents;
    double seconds;
  };
  platform::SdlPlatform& window_;
  bool dragging_ = false;
  std::chrono::steady_clock::time_point start_;
  std::int64_t startPresents_ = 0;
  std::vector<Drag> drags_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::SdlPlatform window(platform::SdlPlatform::tailFromArgs(argc, argv));
  DragProbe probe(window);
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, probe);
}
