/*
 * Tracks which cells hold work that no file has yet, and derives the window title and the
 * end-signal recovery file from that. beginCommand copies the screen and endCommand compares it
 * with the result, so the two must bracket whatever a command draws. Loading and saving clear
 * marks instead.
 */
#include "shell/unsaved_changes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "shell/recovery_copy.h"

namespace shell {

namespace {

void clearMarks(Program& p) {
  p.changes.marked.assign(static_cast<std::size_t>(p.sheet.frameCount), 0);
}

// Whether cell k's frame differs between two screens of the same grid.
bool cellDiffers(const sheet::Sheet& g, const std::uint8_t* a, const std::uint8_t* b, int k) {
  const auto [x, y] = sheet::frameOrigin(g, k);
  for (int row = y; row < y + g.frameHeight; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * platform::screenWidth + x;
    if (std::memcmp(a + at, b + at, static_cast<std::size_t>(g.frameWidth)) != 0) return true;
  }
  return false;
}

// The cast matters: toupper is undefined for a negative char other than EOF.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void forgetChanges(Program& p, const std::string& sheetFile) {
  clearMarks(p);
  p.changes.sheetFile = sheetFile;
  // Tells endCommand to skip its comparison, which would otherwise mark the cells of a sheet just
  // loaded as changed.
  p.changes.marksSet = true;
}

void noteSaved(Program& p, const files::SavedCells& saved) {
  if (saved.count <= 0) return;
  std::vector<std::uint8_t>& marked = p.changes.marked;
  // A save covers the first saved.count cells: after saving 3 of 10, cells 3 to 9 keep their marks
  // and the sheet can still count as unsaved.
  std::fill(marked.begin(), marked.begin() + std::min<std::size_t>(saved.count, marked.size()), 0);
  p.changes.sheetFile = saved.file;
}

void beginCommand(Program& p) {
  ChangeState& c = p.changes;
  // The recovery copy also reads the cells from here while the command runs, so menus drawn over
  // the sheet stay out of it.
  c.before.assign(p.surface.pixels.begin(), p.surface.pixels.end());
  c.beforeWidth = p.sheet.frameWidth;
  c.beforeHeight = p.sheet.frameHeight;
  c.marksSet = false;
  c.inCommand = true;
  ++c.commandsBegun;
}

void endCommand(Program& p) {
  ChangeState& c = p.changes;
  if (!c.inCommand) return;
  c.inCommand = false;
  const sheet::Sheet& g = p.sheet;
  if (c.marksSet) {
    c.marksSet = false;
  } else if (g.frameWidth != c.beforeWidth || g.frameHeight != c.beforeHeight ||
             c.marked.size() != static_cast<std::size_t>(g.frameCount)) {
    // Every frame was cut to the new size: the whole new grid is new work.
    c.marked.assign(static_cast<std::size_t>(g.frameCount), 1);
  } else {
    // Marks only accumulate here: a cell drawn back to its earlier look in a later command stays
    // marked.
    for (int k = 0; k < g.frameCount; ++k) {
      if (!c.marked[k] && cellDiffers(g, c.before.data(), p.surface.pixels.data(), k))
        c.marked[k] = 1;
    }
  }
  updateTitle(p);
}

bool cellChanged(const Program& p, int cell) {
  return cell >= 0 && static_cast<std::size_t>(cell) < p.changes.marked.size() &&
         p.changes.marked[cell] != 0;
}

bool hasUnsavedChanges(const Program& p) {
  const std::vector<std::uint8_t>& m = p.changes.marked;
  return std::find(m.begin(), m.end(), 1) != m.end();
}

std::string windowTitle(const Program& p) {
  const std::string& file = p.changes.sheetFile;
  std::string name = file.empty() ? "untitled" : upper(file);
  return std::string(hasUnsavedChanges(p) ? "*" : "") + "Zorbit - " + name;
}

void updateTitle(Program& p) {
  std::string title = windowTitle(p);
  if (title == p.changes.title) return;
  p.changes.title = title;
  p.io->setTitle(title);
}

std::string freeRecoveryName(Program& p) {
  for (int n = 0; n <= 99999; ++n) {
    std::string digits = n == 0 ? "" : std::to_string(n);
    // The stem is cut so that stem and digits fit in eight characters: RECOVER, RECOVER1,
    // RECOVE12, up to REC99999.
    std::string name = std::string("RECOVER").substr(0, 8 - digits.size()) + digits + ".SPR";
    if (!p.io->files().taken(name)) return name;
  }
  return "";
}

std::string writeRecoveryFile(Program& p) {
  if (!workUnsaved(p)) return "";
  std::string name = freeRecoveryName(p);
  if (name.empty()) return "";
  return p.io->files().write(name, workFileBytes(p)) ? name : "";
}

void endOnSignal(Program& p, const std::string& reason) {
  // With this check first, an empty name below can only mean that no name was free or the write
  // failed.
  if (!workUnsaved(p)) return;
  std::string name = writeRecoveryFile(p);
  if (!name.empty()) {
    // Done only once the new file is written; after a failure any hidden copy stays for the next
    // start to find.
    dropRecoveryCopy(p);
    p.io->printNote("Zorbit: ended by " + reason + "; the unsaved sheet is in " + name +
                    " (open it with load... Sprite)");
  } else {
    p.io->printNote("Zorbit: ended by " + reason +
                    "; the unsaved sheet could not be written to a recovery file");
  }
}

}  // namespace shell
