#include "files/pcx_import.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/file_chooser.h"
#include "dialogs/prompts.h"
#include "files/palette_file.h"
#include "screen/input.h"
#include "screen/rounding.h"
#include "screen/screen.h"

namespace files {

using namespace screen;

namespace {

constexpr std::size_t manufacturerByte = 0, encodingByte = 2, planesByte = 65, lineLengthByte = 66;
constexpr int highestManufacturer = 10, runLengthEncoding = 1;
constexpr std::uint8_t runMark = 192;  // bytes from here on are run counts
constexpr int programColours = 16;     // entries the program's own screens rely on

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

int pcxBytesPerLine(Bytes file) {
  if (file.size() < pcxHeaderBytes) return 0;
  return file[lineLengthByte] | (file[lineLengthByte + 1] << 8);
}

PcxVerdict checkPcx(Bytes file) {
  return checkPcxHeader(file.first(std::min(file.size(), pcxHeaderBytes)), file.size());
}

PcxVerdict checkPcxHeader(Bytes header, std::uint64_t fileSize) {
  if (fileSize < pcxHeaderBytes + pcxPaletteBytes || header.size() < pcxHeaderBytes) {
    return PcxVerdict::notValid;
  }
  if (header[manufacturerByte] > highestManufacturer || header[encodingByte] != runLengthEncoding) {
    return PcxVerdict::notValid;
  }
  if (pcxBytesPerLine(header) == 0) return PcxVerdict::notValid;
  return header[planesByte] > 1 ? PcxVerdict::manyPlanes : PcxVerdict::valid;
}

int sixBitComponent(int c) { return std::min(roundEven(c / 4.0), 63); }

ColourTable pcxPalette(Bytes file) {
  ColourTable table{};
  if (file.size() < pcxPaletteBytes) return table;
  const std::uint8_t* p = file.data() + file.size() - pcxPaletteBytes;
  for (PaletteEntry& e : table) {
    e.red = static_cast<std::int16_t>(sixBitComponent(*p++));
    e.green = static_cast<std::int16_t>(sixBitComponent(*p++));
    e.blue = static_cast<std::int16_t>(sixBitComponent(*p++));
  }
  return table;
}

ColourTable pcxPalette(const platform::InputFile& file) {
  if (file.size() < pcxPaletteBytes) return ColourTable{};
  std::array<std::uint8_t, pcxPaletteBytes> tail{};
  file.readAt(file.size() - pcxPaletteBytes, tail);
  return pcxPalette(Bytes(tail));
}

int nearestColour(const PaletteEntry& colour, const ColourTable& current) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t o = 0; o < current.size(); ++o) {
    const long dr = colour.red - current[o].red;
    const long dg = colour.green - current[o].green;
    const long db = colour.blue - current[o].blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(o);
    }
  }
  return best;
}

ColourMap nearestColourMap(const ColourTable& picture, const ColourTable& current) {
  ColourMap map{};
  for (std::size_t k = 0; k < picture.size(); ++k) {
    map[k] = static_cast<std::uint8_t>(nearestColour(picture[k], current));
  }
  return map;
}

namespace {

// Decodes whole codes (both bytes at hand) into out from *pos while the
// line is short of length. The value and the count are selected with masks:
// a branch on the code mispredicts on every other code of a picture without
// long runs. Kept apart from the stream's members, in locals the stores into
// out cannot alias, so the loop stays in registers.
// Every code stores runRoom bytes of its value, as decodeLine explains.
template <std::size_t runRoom>
void decodeCodes(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t length,
                 std::size_t* posInOut, std::size_t* jInOut, std::uint8_t* valueInOut) {
  std::size_t pos = *posInOut;
  std::size_t j = *jInOut;
  std::uint8_t value = *valueInOut;
  while (j < length && pos + 2 <= size) {
    const std::size_t b = data[pos];
    const std::size_t run = b >= runMark;
    const std::size_t mask = 0 - run;
    value = static_cast<std::uint8_t>(b ^ ((b ^ data[pos + 1]) & mask));
    std::memset(out + j, value, runRoom);
    j += 1 + ((b - runMark - 1) & mask);
    pos += 1 + run;
  }
  *posInOut = pos;
  *jInOut = j;
  *valueInOut = value;
}

}  // namespace

bool RunLengthStream::refill() {
  if (!file_ || nextOffset_ >= file_->size()) return false;
  if (window_.empty()) window_.resize(streamWindowBytes);
  const std::size_t kept = data_.size() - pos_;
  if (kept > 0) std::memmove(window_.data(), data_.data() + pos_, kept);
  const std::size_t room = window_.size() - kept;
  const std::size_t got = file_->readAt(
      nextOffset_,
      std::span(window_).subspan(kept, std::min<std::uint64_t>(room, file_->size() - nextOffset_)));
  if (got == 0) {
    nextOffset_ = file_->size();  // the file ends early: what was read is all
    return false;
  }
  nextOffset_ += got;
  data_ = Bytes(window_.data(), kept + got);
  pos_ = 0;
  return true;
}

void RunLengthStream::decodeLine(std::size_t length, std::span<std::uint8_t> keep) {
  // The line is decoded into line_, which has room for one whole run past its
  // end: every code stores a fixed 64 bytes of its value and moves on by its
  // count, and what lies past the count is overwritten by the codes that
  // follow. What a run puts past the end of the line is carried into the next.
  line_.resize(length + runRoom);
  std::uint8_t* const out = line_.data();
  const std::uint8_t* data = data_.data();
  std::size_t size = data_.size();
  std::size_t pos = pos_;
  std::uint8_t value = runValue_;

  std::size_t j = std::min(runLeft_, length);
  std::memset(out, value, j);
  runLeft_ -= j;
  for (;;) {
    decodeCodes<runRoom>(data, size, out, length, &pos, &j, &value);
    if (j >= length) break;
    pos_ = pos;
    if (!refill()) break;
    data = data_.data();
    size = data_.size();
    pos = pos_;
  }
  // The last byte of the file, then the zeros past its end.
  while (j < length) {
    if (pos >= size) {
      // Past the end every byte is 0, a single pixel of 0: the rest of the
      // line at once, as a line can be 65,535 pixels long.
      std::memset(out + j, 0, length - j);
      value = 0;
      j = length;
      break;
    }
    const std::uint8_t b = data[pos++];
    if (b < runMark) {
      value = b;
      out[j++] = b;
    } else {
      value = pos < size ? data[pos++] : 0;
      std::memset(out + j, value, runRoom);
      j += b - runMark;
    }
  }
  if (j > length) runLeft_ = j - length;
  pos_ = pos;
  runValue_ = value;
  std::memcpy(keep.data(), out, std::min(length, keep.size()));
}

std::vector<std::uint8_t> decodePcx(Bytes file, std::size_t bytesPerLine, std::size_t lines) {
  std::vector<std::uint8_t> pixels(bytesPerLine * lines);
  RunLengthStream stream(file);
  for (std::size_t i = 0; i < lines; ++i) {
    stream.decodeLine(bytesPerLine, std::span(pixels).subspan(i * bytesPerLine, bytesPerLine));
  }
  return pixels;
}

void importPcx(sheet::Workbench& bench, int entry) {
  const std::vector<std::string>& list = bench.chooser.fileList;
  if (entry < 1 || entry > static_cast<int>(list.size())) return;
  const std::string pcxName = list[entry - 1];
  const std::optional<platform::InputFile> file = bench.io->files().open(pcxName);
  std::array<std::uint8_t, pcxHeaderBytes> header{};
  const std::size_t headerRead = file ? file->readAt(0, header) : 0;

  const PcxVerdict verdict =
      file ? checkPcxHeader(Bytes(header).first(headerRead), file->size()) : PcxVerdict::notValid;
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
    const ColourTable picture = pcxPalette(*file);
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
  paintPicture(bench, stream, static_cast<std::size_t>(pcxBytesPerLine(header)), translate);
}

}  // namespace files
