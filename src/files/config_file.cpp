/*
 * Loads the settings at start-up and writes them back as one text line. Anything unreadable as
 * settings ends in the built-in defaults, which are then written out.
 */
#include "files/config_file.h"

#include "files/palette_file.h"

namespace files {

using namespace formats;

namespace {

// Far more than any real file (37 bytes with the defaults); a longer file is
// not read at all and counts as not recognised.
constexpr std::size_t longestConfigBytes = std::size_t{1} << 20;

}  // namespace

void readConfig(sheet::Workbench& bench) {
  platform::Files& disk = bench.io->files();
  // One byte over the limit is requested so that an overlong file fails the size test below; a
  // missing file becomes empty bytes.
  std::vector<std::uint8_t> bytes =
      disk.read(configFileName, longestConfigBytes + 1).value_or(std::vector<std::uint8_t>{});
  std::optional<Settings> settings;
  if (bytes.size() <= longestConfigBytes) {
    settings =
        parseConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  if (settings) {
    bench.settings = *settings;
  } else {
    bench.settings = Settings{};
    screen::fillDefaultPalette(bench);
    // The built-in palette must be filled in first, since savePalette writes whatever
    // bench.palette holds. The extra byte requested lets a file that is too long show.
    std::optional<std::vector<std::uint8_t>> existing =
        disk.read(defaultPaletteFile, paletteFileBytes + 1);
    if (!existing || !wellFormedPaletteFile(*existing)) savePalette(bench, defaultPaletteFile);
    writeConfig(bench);
  }
  bench.sheet.frameWidth = bench.settings.defaultWidth;
  bench.sheet.frameHeight = bench.settings.defaultHeight;
}

bool writeConfig(sheet::Workbench& bench) {
  const std::string line = configLine(bench.settings);
  return saveOrReport(bench, configFileName,
                      std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

}  // namespace files
