// Showing a frame: the 64,000 indices through the colour table into 32-bit
// pixels, against a plain copy of the 256,000 bytes that come out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/colour_lookup.h"
#include "platform/platform.h"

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

}  // namespace
