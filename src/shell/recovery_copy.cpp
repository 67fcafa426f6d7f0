#include "shell/recovery_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/prompts.h"
#include "editor/editor_state.h"
#include "files/palette_file.h"
#include "files/sprite_file.h"
#include "formats/memory_image.h"
#include "shell/main_menu.h"
#include "shell/unsaved_changes.h"

namespace shell {

using namespace screen;

namespace {

constexpr std::string_view paletteLinePrefix = "PALETTE ";
// The most of a kept copy that is read back: the sprite file at its largest
// and a palette line naming a file (whose name holds at most 255 bytes).
constexpr std::size_t keptCopyMaxBytes =
    formats::memoryImageMaxBytes + paletteLinePrefix.size() + 255 + 2;

// The screen that holds the work's cells, and the frame size they have.
struct WorkScreen {
  const std::uint8_t* pixels;
  int frameWidth, frameHeight;
};

WorkScreen workScreen(const Program& p) {
  const ChangeState& c = p.changes;
  if (c.inCommand && c.before.size() == platform::screenBytes)
    return {c.before.data(), c.beforeWidth, c.beforeHeight};
  return {p.surface.pixels.data(), p.sheet.frameWidth, p.sheet.frameHeight};
}

// Whether the small image differs from the cell it was taken from.
bool openFrameDiffers(const Program& p) {
  const sheet::Sheet& g = p.sheet;
  const std::uint8_t* before = p.changes.before.data();
  const std::uint8_t* now = p.surface.pixels.data();
  for (int row = 0; row < g.frameHeight; ++row) {
    const std::size_t cell = static_cast<std::size_t>(g.cellY1 + row) * platform::screenWidth;
    const std::size_t small =
        static_cast<std::size_t>(editor::smallY + row) * platform::screenWidth;
    if (std::memcmp(before + cell + g.cellX1, now + small + editor::smallX,
                    static_cast<std::size_t>(g.frameWidth)) != 0) {
      return true;
    }
  }
  return false;
}

bool frameOpen(const Program& p) {
  return p.changes.inCommand && p.editor.frameOnScreen &&
         p.changes.before.size() == platform::screenBytes;
}

// The part of the screen the work is read from now: between commands the
// sheet's cells; during a command only the small image of a frame open in
// the pixel editor or the colour view, as the cells are then those the
// command began with, which only the next command changes.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

Area watchedArea(const Program& p) {
  const sheet::Sheet& g = p.sheet;
  const ChangeState& c = p.changes;
  if (c.inCommand && c.before.size() == platform::screenBytes) {
    if (!frameOpen(p)) return {};
    return {editor::smallX, editor::smallY, g.frameWidth, g.frameHeight};
  }
  if (g.frameCount <= 0) return {};
  const sheet::CellCorner first = sheet::frameOrigin(g, 0);
  const sheet::CellCorner right = sheet::frameOrigin(g, g.columns - 1);
  const sheet::CellCorner bottom = sheet::frameOrigin(g, g.frameCount - 1);
  return {first.x, first.y, right.x + g.frameWidth - first.x, bottom.y + g.frameHeight - first.y};
}

const std::uint8_t* areaRow(const Program& p, const Area& a, int row) {
  return p.surface.pixels.data() + static_cast<std::size_t>(a.y + row) * platform::screenWidth +
         a.x;
}

RecoveryState::Look lookNow(const Program& p, bool unsaved) {
  const ChangeState& c = p.changes;
  const sheet::Sheet& g = p.sheet;
  return {c.commandsBegun, c.inCommand,  p.editor.frameOnScreen,
          unsaved,         g.frameWidth, g.frameHeight,
          g.cellX1,        g.cellY1,     p.settings.paletteFileName};
}

// Whether nothing the work is made of has changed since the last look;
// this look is then the last one.
bool lookedAtAlready(Program& p, bool unsaved) {
  RecoveryState& r = p.recovery;
  const RecoveryState::Look look = lookNow(p, unsaved);
  const Area a = watchedArea(p);
  const auto width = static_cast<std::size_t>(a.width);
  bool same = look == r.seen && r.seenPixels.size() == width * static_cast<std::size_t>(a.height);
  for (int row = 0; same && row < a.height; ++row)
    same = std::memcmp(r.seenPixels.data() + row * width, areaRow(p, a, row), width) == 0;
  if (same) return true;
  r.seen = look;
  r.seenPixels.resize(width * static_cast<std::size_t>(a.height));
  for (int row = 0; row < a.height; ++row)
    std::memcpy(r.seenPixels.data() + row * width, areaRow(p, a, row), width);
  return false;
}

void handOver(Program& p, std::vector<std::uint8_t> bytes, float now) {
  RecoveryState& r = p.recovery;
  r.held = bytes;
  r.writer->write(r.copyName, std::move(bytes));
  r.copyKept = true;
  r.written = true;
  r.lastWrite = now;
  r.due.reset();
  if (p.io->waitsForBackgroundWrites()) r.writer->finish();
}

void removeCopy(Program& p) {
  RecoveryState& r = p.recovery;
  r.held.clear();
  r.due.reset();
  if (!r.copyKept) return;
  r.copyKept = false;
  r.writer->remove(r.copyName);
  if (p.io->waitsForBackgroundWrites()) r.writer->finish();
}

// What the writer has done since the last poll: the first failed write of
// a run of failures is told on the terminal; the next change writes again.
void takeOutcomes(Program& p) {
  RecoveryState& r = p.recovery;
  for (const platform::WriteOutcome& o : r.writer->takeOutcomes()) {
    if (o.removal) continue;
    if (o.done) {
      r.failureReported = false;
    } else if (!r.failureReported) {
      r.failureReported = true;
      p.io->printNote(std::string("Zorbit: the recovery copy ") + o.name +
                      " could not be written (" + platform::describe(o.failure) +
                      "); it is tried again at the next change");
    }
  }
}

// Whether a second has passed since the last write (a clock that went back
// past midnight counts as one).
bool intervalOver(const RecoveryState& r, float now) {
  return !r.written || now - r.lastWrite >= recoveryIntervalSeconds || now < r.lastWrite;
}

}  // namespace

std::vector<std::uint8_t> workFileBytes(const Program& p) {
  const WorkScreen work = workScreen(p);
  // The cells as a screen of their own, so that nothing drawn over them
  // now (a box, another screen) gets into the file.
  screen::Surface cells;
  std::memcpy(cells.pixels.data(), work.pixels, platform::screenBytes);
  sheet::Sheet grid;
  grid.frameWidth = work.frameWidth;
  grid.frameHeight = work.frameHeight;
  sheet::layoutSheet(grid);
  if (frameOpen(p)) {
    const sheet::Sheet& g = p.sheet;
    for (int row = 0; row < g.frameHeight; ++row) {
      std::memcpy(
          &cells
               .pixels[static_cast<std::size_t>(g.cellY1 + row) * platform::screenWidth + g.cellX1],
          &p.surface.pixels[static_cast<std::size_t>(editor::smallY + row) * platform::screenWidth +
                            editor::smallX],
          static_cast<std::size_t>(g.frameWidth));
    }
  }
  sheet::storeSheet(cells, grid);
  std::vector<std::uint8_t> bytes =
      formats::buildSpriteFile(grid.sheetStore, grid.blockWords, grid.frameCount);
  const std::string line = std::string(paletteLinePrefix) + p.settings.paletteFileName + "\r\n";
  bytes.insert(bytes.end(), line.begin(), line.end());
  return bytes;
}

std::optional<std::string> recoveredPalette(std::span<const std::uint8_t> file) {
  const formats::MemoryImage m = formats::parseMemoryImage(file);
  const std::size_t end = formats::memoryImageHeaderBytes + m.length;
  if (file.size() <= end) return std::nullopt;
  std::string rest(file.begin() + static_cast<std::ptrdiff_t>(end), file.end());
  if (rest.compare(0, paletteLinePrefix.size(), paletteLinePrefix) != 0) return std::nullopt;
  rest.erase(0, paletteLinePrefix.size());
  rest = rest.substr(0, rest.find_first_of("\r\n"));
  if (rest.empty()) return std::nullopt;
  return rest;
}

bool workUnsaved(const Program& p) {
  return hasUnsavedChanges(p) || (frameOpen(p) && openFrameDiffers(p));
}

void startRecovery(Program& p) {
  RecoveryState& r = p.recovery;
  const std::string& directory = p.io->files().directory();
  r.writer = std::make_unique<platform::BackgroundWriter>(directory);
  r.copyName = platform::recoveryCopyName(platform::currentProcessId());
  // Each copy's lock is held until it has its new name.
  for (const platform::LeftCopy& copy : platform::endedRecoveryCopies(directory)) {
    // The name found free may be taken by the time of the rename (another
    // program starting here): then the next one is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string name = freeRecoveryName(p);
      if (name.empty()) break;
      if (platform::renameUnlessTaken(directory, copy.name, name)) {
        r.kept.push_back(name);
        break;
      }
    }
  }
  for (const std::string& name : r.kept) {
    p.io->printNote("Zorbit: unsaved work of an earlier run is kept in " + name);
  }
}

void keepRecoveryCopy(Program& p) {
  RecoveryState& r = p.recovery;
  if (!r.writer) return;
  takeOutcomes(p);
  // The clock is read only when a write is pending or may be: reading it
  // moves the headless machine's clock on.
  std::optional<float> now;
  if (r.due) {
    now = p.io->clock();
    if (*now < *r.due && *now >= r.lastWrite) {
      // A write is due: the bytes are taken when it is.
      p.io->wakeBy(*r.due);
      return;
    }
  }
  const bool unsaved = workUnsaved(p);
  if (lookedAtAlready(p, unsaved) && !r.due) return;
  if (!unsaved) {
    removeCopy(p);
    return;
  }
  std::vector<std::uint8_t> bytes = workFileBytes(p);
  if (bytes == r.held) {
    r.due.reset();
    return;
  }
  if (!now) now = p.io->clock();
  if (intervalOver(r, *now)) {
    handOver(p, std::move(bytes), *now);
  } else {
    r.due = r.lastWrite + recoveryIntervalSeconds;
    p.io->wakeBy(*r.due);
  }
}

void endRecovery(Program& p) {
  RecoveryState& r = p.recovery;
  if (!r.writer) return;
  removeCopy(p);
  r.writer->finish();
  r.writer.reset();
}

void dropRecoveryCopy(Program& p) {
  RecoveryState& r = p.recovery;
  if (!r.writer) return;
  r.copyKept = true;  // whatever the writer was doing, nothing is left
  removeCopy(p);
  r.writer->finish();
}

void offerKeptWork(Program& p) {
  RecoveryState& r = p.recovery;
  if (r.kept.empty()) return;
  const std::string name = r.kept.back();
  const int answer =
      dialogs::askQuestion(p, p.prompts.promptList,
                           {" Unsaved work of an ", " earlier run is kept ", " in " + name + " ",
                            "   Open it now ", "   Keep it for later "},
                           4);
  if (answer != 4) return;
  std::vector<platform::DirEntry> found = p.io->files().find(name);
  if (found.empty()) return;
  p.chooser.fileList = {name};
  p.chooser.fileSizes = {found.front().size};
  hidePointer(p);
  if (files::loadSpriteFile(p, 1)) {
    if (std::optional<std::vector<std::uint8_t>> bytes =
            p.io->files().read(name, keptCopyMaxBytes)) {
      if (std::optional<std::string> palette = recoveredPalette(*bytes)) {
        if (p.io->files().exists(*palette)) p.settings.paletteFileName = *palette;
      }
    }
    forgetChanges(p, name);
    updateTitle(p);
  }
  files::loadPalette(p);
  resetBox(p);
  showPointer(p);
}

}  // namespace shell
