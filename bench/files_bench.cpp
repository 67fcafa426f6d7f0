// Loading and saving sheets: the largest file, 36 frames of 52 x 32 (60,127
// bytes on disk), beside the most frames, 3,871 of 3 x 3, the fewest, 12 of
// 64 x 64, and the smallest file, one frame of 3 x 3. The file-format core
// and the platform's file operations, with a copy of the same bytes as the
// yardstick. Arguments: frame width, height, frames saved (0: all).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/sprite_file.h"
#include "platform/files.h"
#include "sheet/sheet.h"

namespace {

sheet::Sheet fullSheet() { return sheet::laidOutSheet(52, 32); }

sheet::Sheet sheetOf(const benchmark::State& state) {
  return sheet::laidOutSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
int framesSaved(const benchmark::State& state, const sheet::Sheet& g) {
  return state.range(2) == 0 ? g.frameCount : static_cast<int>(state.range(2));
}

// The sheets above, as benchmark arguments.
void sheetSizes(benchmark::internal::Benchmark* b) {
  b->Args({52, 32, 0})->Args({3, 3, 0})->Args({64, 64, 0})->Args({3, 3, 1});
}

// A screen showing every cell of the sheet with distinct pixels.
screen::Surface paintedSurface(sheet::Sheet& g) {
  screen::Surface s;
  for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<std::uint8_t>(i * 7);
  sheet::storeSheet(s, g);
  return s;
}

std::vector<std::uint8_t> fileOf(sheet::Sheet g, int frames) {
  paintedSurface(g);
  return formats::buildSpriteFile(g.sheetStore, g.blockWords, frames);
}
std::vector<std::uint8_t> fullFile() { return fileOf(fullSheet(), fullSheet().frameCount); }

class TempDirectory {
 public:
  TempDirectory() {
    std::string base = (std::filesystem::temp_directory_path() / "zorbit-bench-XXXXXX").string();
    if (mkdtemp(base.data())) path_ = base;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_CopyBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from = fullFile(), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_CopyBytes);

void BM_BuildSpriteFile(benchmark::State& state) {
  sheet::Sheet g = fullSheet();
  paintedSurface(g);
  for (auto _ : state) {
    std::vector<std::uint8_t> file =
        formats::buildSpriteFile(g.sheetStore, g.blockWords, g.frameCount);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(state.iterations() * 60127);
}
BENCHMARK(BM_BuildSpriteFile);

void BM_ParseSpriteFile(benchmark::State& state) {
  const std::vector<std::uint8_t> file = fullFile();
  for (auto _ : state) {
    std::optional<formats::SpriteImage> image = formats::parseSpriteFile(file);
    benchmark::DoNotOptimize(image->words.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ParseSpriteFile);

// Save without the dialogs: the cells into the store, the bytes, the file.
void BM_SaveSheet(benchmark::State& state) {
  TempDirectory dir;
  platform::Files disk(dir.path());
  sheet::Sheet g = sheetOf(state);
  const int frames = framesSaved(state, g);
  screen::Surface s = paintedSurface(g);
  for (auto _ : state) {
    sheet::storeSheet(s, g);
    bool ok = disk.write("FULL.SPR", formats::buildSpriteFile(g.sheetStore, g.blockWords, frames));
    if (!ok) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveSheet)->Apply(sheetSizes)->Unit(benchmark::kMicrosecond);

// Load without the dialogs: the file, the frames, the sheet laid out and shown.
void BM_LoadSheet(benchmark::State& state) {
  TempDirectory dir;
  platform::Files disk(dir.path());
  sheet::Sheet made = sheetOf(state);
  disk.write("FULL.SPR", fileOf(made, framesSaved(state, made)));
  screen::Surface s;
  for (auto _ : state) {
    std::optional<std::vector<std::uint8_t>> bytes = disk.read("FULL.SPR");
    std::optional<formats::SpriteImage> image = formats::parseSpriteFile(*bytes);
    sheet::Sheet g = sheet::laidOutSheet(image->frameWidth, image->frameHeight);
    screen::clearScreen(s);
    sheet::drawGrid(s, g);
    files::putFrames(s, *image, g);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_LoadSheet)->Apply(sheetSizes)->Unit(benchmark::kMicrosecond);

void BM_FilesWrite(benchmark::State& state) {
  TempDirectory dir;
  platform::Files disk(dir.path());
  const std::vector<std::uint8_t> file = fullFile();
  for (auto _ : state) {
    if (!disk.write("FULL.SPR", file)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_FilesWrite)->Unit(benchmark::kMicrosecond);

void BM_FilesRead(benchmark::State& state) {
  TempDirectory dir;
  platform::Files disk(dir.path());
  disk.write("FULL.SPR", fullFile());
  for (auto _ : state) {
    std::optional<std::vector<std::uint8_t>> bytes = disk.read("FULL.SPR");
    benchmark::DoNotOptimize(bytes->data());
  }
}
BENCHMARK(BM_FilesRead)->Unit(benchmark::kMicrosecond);

}  // namespace
