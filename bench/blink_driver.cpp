// Measures the blink of the cell box in the real window while nothing else
// moves: runs the editor and, from START_S seconds after its start for
// SPAN_S seconds, notes when each picture is shown (at the input poll that
// presented it); then prints the count and the smallest, mean and largest
// time between two of them in milliseconds, and ends. The caller answers the
// two first info boxes and keeps the pointer still, so that every picture
// shown is a blink.   blink_driver [--record FILE] START_S SPAN_S
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "recorded_run.h"
#include "shell/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

class PresentProbe final : public platform::ForwardingPlatform {
 public:
  PresentProbe(platform::SdlPlatform& window, double start, double span)
      : ForwardingPlatform(window), window_(window), start_(start), span_(span) {}
  platform::MouseReading mouseRead() override {
    platform::MouseReading r = ForwardingPlatform::mouseRead();
    look();
    return r;
  }
  std::optional<platform::Keystroke> readKeystroke() override {
    auto k = ForwardingPlatform::readKeystroke();
    look();
    return k;
  }

 private:
  void look() {
    const double t = std::chrono::duration<double>(Clock::now() - began_).count();
    const std::int64_t presents = window_.presents();
    if (t >= start_ && presents != seen_) shown_.push_back(t);
    seen_ = presents;
    if (t < start_ + span_) return;
    double smallest = 1e9, largest = 0, sum = 0;
    for (std::size_t i = 1; i < shown_.size(); ++i) {
      const double gap = (shown_[i] - shown_[i - 1]) * 1000;
      smallest = std::min(smallest, gap);
      largest = std::max(largest, gap);
      sum += gap;
    }
    const std::size_t gaps = shown_.size() > 1 ? shown_.size() - 1 : 0;
    std::printf("%zu pictures; between two: min %.1f ms, mean %.1f ms, max %.1f ms\n",
                shown_.size(), gaps ? smallest : 0.0, gaps ? sum / gaps : 0.0, largest);
    std::fflush(stdout);
    std::_Exit(0);
  }

  platform::SdlPlatform& window_;
  double start_, span_;
  Clock::time_point began_ = Clock::now();
  std::int64_t seen_ = 0;
  std::vector<double> shown_;
};

}  // namespace

int main(int argc, char** argv) {
  std::FILE* script = bench_support::takeRecordOption(argc, argv);
  const double start = argc > 1 ? std::atof(argv[1]) : 4;
  const double span = argc > 2 ? std::atof(argv[2]) : 10;
  platform::SdlPlatform window("");
  PresentProbe probe(window, start, span);
  auto program = std::make_unique<shell::Program>();
  return bench_support::runRecorded(*program, probe, window, script);
}
