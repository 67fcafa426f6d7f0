#include "files/pcx_import.h"

#include <algorithm>
#include <string>

#include "dialogs/file_chooser.h"
#include "dialogs/prompts.h"
#include "files/palette_file.h"
#include "screen/input.h"
#include "screen/screen.h"

namespace files {

using namespace screen;
using namespace formats;

namespace {

constexpr int programColours = 16;  // entries the program's own screens rely on

// An open file of the current directory as the decoder reads it.
class InputFileSource : public ByteSource {
 public:
  explicit InputFileSource(const platform::InputFile& file) : file_(&file) {}
  std::uint64_t size() const override { return file_->size(); }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
    return file_->readAt(offset, into);
  }

 private:
  const platform::InputFile* file_;
};

// The colour treatments of the question, by answer.
enum Treatment : int { usePcxPalette = 1, bestMatch = 2, dontMatch = 3 };

int askAt(sheet::Workbench& bench, std::vector<std::string> rows, int start) {
  showPointer(bench);
  int answer = dialogs::askQuestion(bench, bench.prompts.choiceList, std::move(rows), start);
  hidePointer(bench);
  return answer;
}

// Paints the picture over the cells, value v as translate[v], down to the
// last cell row; grid lines and what lies right of the last cell column keep
// their pixels.
void paintPicture(sheet::Workbench& bench, RunLengthStream& stream, std::size_t length,
                  const ColourMap& translate) {
  const sheet::Sheet& g = bench.sheet;
  const int lastColumn = g.lastCellX + g.frameWidth;  // the last pixel column of the grid
  const int bottomLine = g.lastCellY + g.pitchY;      // the bottom grid line
  std::vector<std::uint8_t> line(std::min<std::size_t>(length, lastColumn));
  std::uint8_t* pixels = bench.surface.pixels.data();
  for (int y = 1; y < bottomLine; ++y) {
    stream.decodeLine(length, line);
    if (y % g.pitchY == 0) continue;
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * screenWidth;
    for (std::size_t j = 0; j < line.size(); ++j) {
      const std::size_t x = j + 1;
      if (x % g.pitchX != 0) row[x] = translate[line[j]];
    }
  }
}

}  // namespace

void importPcx(sheet::Workbench& bench, int entry) {
  const std::vector<std::string>& list = bench.chooser.fileList;
  if (entry < 1 || entry > static_cast<int>(list.size())) return;
  const std::string pcxName = list[entry - 1];
  const std::optional<platform::InputFile> opened = bench.io->files().open(pcxName);
  const std::optional<InputFileSource> file =
      opened ? std::optional<InputFileSource>(*opened) : std::nullopt;
  std::array<std::uint8_t, pcxHeaderBytes> headerBytes{};
  const std::size_t headerRead = file ? file->readAt(0, headerBytes) : 0;
  const std::optional<PcxHeader> header = readPcxHeader(Bytes(headerBytes).first(headerRead));

  const PcxVerdict verdict = header ? checkPcx(*header, file->size()) : PcxVerdict::notValid;
  if (verdict == PcxVerdict::notValid) {
    askAt(bench, {"  Not a valid PCX.", "       ok"}, 1);
    return;
  }
  if (verdict == PcxVerdict::manyPlanes) {
    int answer;
    showPointer(bench);
    do {
      answer = dialogs::askQuestion(
          bench, bench.prompts.choiceList,
          {"Not a 256 color PCX.", "   Load anyway ?", "      Yes", "      No"}, 1);
    } while (answer != 3 && answer != 4);
    hidePointer(bench);
    if (answer != 3) return;
  }

  const int treatment = askAt(bench, {"Use PCX Palette ", "Best Match ", "Don't Match "}, 2);
  ColourMap translate;
  for (std::size_t v = 0; v < translate.size(); ++v) translate[v] = static_cast<std::uint8_t>(v);
  std::string newFileName = pcxName;

  if (treatment == usePcxPalette) {
    clearScreen(bench.surface);
    sheet::drawGrid(bench.surface, bench.sheet);
    const Palette picture = pcxPalette(*file);
    for (int i = programColours; i < 256; ++i) {
      bench.palette.palette[i] = picture[i];
      setPaletteEntry(bench, i, picture[i].red, picture[i].green, picture[i].blue);
    }
    // The picture's first sixteen colours are shown with entries 16..31.
    for (int v = 0; v < programColours; ++v) translate[v] = static_cast<std::uint8_t>(v + 16);
    const int save = askAt(bench,
                           {" Save PCX palette as ", " a Sprite palette ? ", "        Yes        ",
                            "        No  ", ""},
                           3);
    if (save == 3) {
      // The name box offers the picture's name without its extension.
      bench.currentFileName = pcxName;
      newFileName = dialogs::enterFileName(bench, bench.currentFileName, 80, 70);
      if (!newFileName.empty()) savePalette(bench, newFileName + ".pal");
    }
  } else if (treatment == bestMatch) {
    translate = nearestColourMap(pcxPalette(*file), bench.palette.palette);
  }

  bench.currentFileName = newFileName;
  RunLengthStream stream(*file);
  paintPicture(bench, stream, header->bytesPerLine, translate);
}

}  // namespace files
