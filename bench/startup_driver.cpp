// Measures start-up to the first shown frame of the real program: runs the
// editor in its window and, at the first input poll after the display was
// entered (the poll presents the picture drawn so far: the grid under the
// first info box), prints the wall-clock time in nanoseconds since the Unix
// epoch and ends. bench/startup_time.sh subtracts the time it started us.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace {

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Passes everything to the window and watches for the first poll.
class FirstFrameProbe final : public platform::Platform {
 public:
  explicit FirstFrameProbe(platform::Platform& inner) : inner_(inner) {}
  void enterGraphics(const std::uint8_t* s) override {
    inner_.enterGraphics(s);
    entered_ = true;
  }
  void leaveGraphics() override { inner_.leaveGraphics(); }
  void setColour(int i, int r, int g, int b) override { inner_.setColour(i, r, g, b); }
  void waitRefresh() override { inner_.waitRefresh(); }
  bool mouseReset() override { return inner_.mouseReset(); }
  void mouseShow() override { inner_.mouseShow(); }
  void mouseHide() override { inner_.mouseHide(); }
  platform::MouseReading mouseRead() override {
    platform::MouseReading r = inner_.mouseRead();
    firstPoll();
    return r;
  }
  void mouseSetPosition(int x, int y) override { inner_.mouseSetPosition(x, y); }
  void mouseRangeX(int a, int b) override { inner_.mouseRangeX(a, b); }
  void mouseRangeY(int a, int b) override { inner_.mouseRangeY(a, b); }
  std::optional<platform::Keystroke> readKeystroke() override {
    auto k = inner_.readKeystroke();
    firstPoll();
    return k;
  }
  void flushKeyboard() override { inner_.flushKeyboard(); }
  void setKeyRepeat(int d, int r) override { inner_.setKeyRepeat(d, r); }
  float clock() override { return inner_.clock(); }
  bool takeCloseRequest() override { return inner_.takeCloseRequest(); }
  platform::Files& files() override { return inner_.files(); }
  std::string commandTail() override { return inner_.commandTail(); }
  void printLine(const std::string& t) override { inner_.printLine(t); }

 private:
  void firstPoll() {
    if (!entered_) return;
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    std::_Exit(0);
  }
  platform::Platform& inner_;
  bool entered_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  platform::SdlPlatform window(platform::SdlPlatform::tailFromArgs(argc, argv));
  FirstFrameProbe probe(window);
  auto program = std::make_unique<shell::Program>();
  return shell::run(*program, probe);
}
