#include "files/palette_file.h"

#include "dialogs/file_chooser.h"
#include "dialogs/popup_menu.h"
#include "files/config_file.h"

namespace files {

using namespace formats;

namespace {

// The palette file's bytes, when name is a plain name of a file that holds a
// whole palette.
std::optional<std::vector<std::uint8_t>> readWholePalette(sheet::Workbench& bench,
                                                          const std::string& name) {
  if (!plainFileName(name)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes = bench.io->files().read(name, paletteFileBytes);
  if (!bytes || !wholePaletteFile(*bytes)) return std::nullopt;
  return bytes;
}

// The box for a palette that cannot be loaded: the missing file's, with a
// line more for a file that is there but holds no whole palette.
void reportMissingPalette(sheet::Workbench& bench, const std::string& name) {
  dialogs::ItemList rows = {"", " Can't find palette :", fitBoxText(" " + name)};
  if (plainFileName(name) && dialogs::fileExists(bench, name)) {
    rows.push_back(" It is not a whole palette. ");
  }
  rows.push_back(" Load another palette. ");
  rows.push_back("");
  dialogs::popupMenu(bench, rows, 10, 10, 3);
}

}  // namespace

void loadPalette(sheet::Workbench& bench) {
  std::string& name = bench.settings.paletteFileName;
  std::optional<std::vector<std::uint8_t>> bytes = readWholePalette(bench, name);
  if (!bytes) {
    showPointer(bench);
    reportMissingPalette(bench, name);
    const int entry = dialogs::chooseFile(bench, "*.pal");
    std::string chosen;
    if (entry != 0) {
      chosen = bench.chooser.fileList[entry - 1];
      bytes = readWholePalette(bench, chosen);
      if (!bytes) reportMissingPalette(bench, chosen);
    }
    hidePointer(bench);
    if (!bytes) {
      // Nothing loadable chosen: the palette in use stays, and is shown.
      screen::sendPalette(bench);
      return;
    }
    name = chosen;
  }
  bench.palette.palette = parsePaletteFile(*bytes);
  screen::sendPalette(bench);
}

bool savePalette(sheet::Workbench& bench, const std::string& name) {
  return saveOrReport(bench, name, buildPaletteFile(bench.palette.palette));
}

}  // namespace files
