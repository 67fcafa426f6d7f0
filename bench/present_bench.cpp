// Showing a frame: the 64,000 indices through the colour table into 32-bit
// pixels, against a plain copy of the 256,000 bytes that come out; and the
// whole frame scaled into a window's pixels, against a copy of those.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/frame_painter.h"
#include "platform/platform.h"
#include "platform/pointer_arrow.h"
#include "platform/window_geometry.h"

namespace {

void BM_Memcpy256000(benchmark::State& state) {
  std::vector<std::uint32_t> in(platform::screenBytes, 7), out(platform::screenBytes);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), out.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 256000);
}
BENCHMARK(BM_Memcpy256000);

// arg 0: a sheet of 20 x 20 frames, each a ramp of its own colours, under
// the grey grid; arg 1: every pixel unlike its neighbours (the worst case).
void BM_IndicesToPixelsFrame(benchmark::State& state) {
  std::vector<std::uint8_t> surface(platform::screenBytes);
  for (int y = 0; y < platform::screenHeight; ++y) {
    for (int x = 0; x < platform::screenWidth; ++x) {
      int cell = x / 21 + y / 21 * 15;
      std::uint8_t sheet = (x % 21 == 0 || y % 21 == 0) ? 8 : (cell * 7 + x % 21 + y % 21) & 0xFF;
      std::uint8_t noise = static_cast<std::uint8_t>((x * 7 + y * 131) ^ (x * y));
      surface[y * platform::screenWidth + x] = state.range(0) == 0 ? sheet : noise;
    }
  }
  platform::PixelLookup lookup;
  for (int i = 0; i < 256; ++i)
    lookup.setColour(i, 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203));
  std::vector<std::uint32_t> out(platform::screenBytes);
  for (auto _ : state) {
    lookup.convert(surface.data(), out.data(), surface.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 256000);
}
BENCHMARK(BM_IndicesToPixelsFrame)->Arg(0)->Arg(1);

// The whole present on the processor at a window size: the one-pass painter
// against the way the window drew before (the whole picture through the
// colour table, the arrow over it, the two-pass scaler) and against a plain
// copy of the window's bytes, all into memory of that size. The colour
// table is unchanged between frames, as on a still screen; the copy of the
// pixels to the display (the X server's work) is not covered.
struct WindowFrame {
  std::vector<std::uint8_t> surface = std::vector<std::uint8_t>(platform::screenBytes);
  platform::PixelLookup lookup;
  std::vector<std::uint32_t> window;
  int width, height;
  WindowFrame(int w, int h) : window(static_cast<std::size_t>(w) * h), width(w), height(h) {
    for (int i = 0; i < platform::screenBytes; ++i)
      surface[i] = static_cast<std::uint8_t>((i % 320) / 21 * 7 + i / 320 / 21 * 3);
    for (int i = 0; i < 256; ++i)
      lookup.setColour(i, 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203));
  }
};

void windowSizes(benchmark::internal::Benchmark* b) {
  b->Args({960, 720})->Args({1000, 750})->Args({1920, 1440});
}

void BM_MemcpyWindow(benchmark::State& state) {
  WindowFrame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<std::uint32_t> in(f.window.size(), 7);
  for (auto _ : state) {
    std::memcpy(f.window.data(), in.data(), in.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.size()) * 4);
}
BENCHMARK(BM_MemcpyWindow)->Apply(windowSizes);

void BM_PresentTwoPass(benchmark::State& state) {
  WindowFrame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<std::uint32_t> composed(platform::screenBytes), scratch;
  const auto columns = platform::sharpScaleTaps(platform::screenWidth, f.width);
  const auto rows = platform::sharpScaleTaps(platform::screenHeight, f.height);
  for (auto _ : state) {
    f.lookup.convert(f.surface.data(), composed.data(), composed.size());
    platform::drawPointerArrow(composed.data(), platform::screenWidth, platform::screenHeight,
                               platform::screenWidth, 160, 100);
    platform::scaleSharp(composed.data(), platform::screenWidth, platform::screenHeight, columns,
                         rows, f.window.data(), f.width, scratch);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.window.size()) * 4);
}
BENCHMARK(BM_PresentTwoPass)->Apply(windowSizes);

void BM_PresentOnePass(benchmark::State& state) {
  WindowFrame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  platform::FramePainter painter;
  painter.setSize(f.width, f.height);
  for (auto _ : state) {
    painter.paint(f.surface.data(), f.lookup, platform::FramePainter::Arrow{160, 100},
                  f.window.data(), f.width);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.window.size()) * 4);
}
BENCHMARK(BM_PresentOnePass)->Apply(windowSizes);

}  // namespace
