/*
 * Moves frames between sprite files and the sheet. Loading and copying share one path: a list
 * entry becomes a name, the file is read and parsed, and its frames are put on a grid laid out for
 * their size. Loading changes the sheet itself, while copying uses a local grid and hands over
 * only the clipboard. Saving writes from the cell store, which it fills on entry, not from the
 * screen. Both interactive loops hide the pointer around their drawing and blink their outlines by
 * one shared timer.
 */
#include "files/sprite_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/file_chooser.h"
#include "dialogs/info_boxes.h"
#include "dialogs/popup_menu.h"
#include "files/file_messages.h"
#include "formats/memory_image.h"
#include "screen/rounding.h"
#include "screen/timers.h"

namespace files {

using namespace screen;
using formats::SpriteImage;

namespace {

constexpr float blinkSeconds = 0.4f;
constexpr std::uint16_t firstDashes = 0xF0F0;

// The chosen entry's name, or nothing for an entry the list does not hold.
const std::string* entryName(const sheet::Workbench& bench, int entry) {
  const std::vector<std::string>& list = bench.chooser.fileList;
  if (entry < 1 || entry > static_cast<int>(list.size())) return nullptr;
  // Entries count from 1, so entry 1 is fileList[0]. The pointer leads into the list itself and
  // holds only as long as the list is not changed.
  return &list[entry - 1];
}

std::optional<SpriteImage> readSpriteFile(sheet::Workbench& bench, const std::string& name,
                                          platform::ReadFailure& why) {
  std::optional<std::vector<std::uint8_t>> bytes =
      bench.io->files().read(name, formats::memoryImageMaxBytes, &why);
  // A failed read and a file that does not parse both give nothing; reportUnloadable tells them
  // apart by why.
  if (!bytes) return std::nullopt;
  return formats::parseSpriteFile(*bytes);
}

// The message for a chosen file that could not be loaded, with the pointer
// shown while it is open; called with the pointer hidden. A file that went,
// or became a directory or a FIFO, since the list was made says so; any
// other is an invalid sprite file.
void reportUnloadable(sheet::Workbench& bench, const std::string& name, platform::ReadFailure why) {
  showPointer(bench);
  if (why == platform::ReadFailure::noSuchFile || why == platform::ReadFailure::notAFile) {
    reportReadFailure(bench, name, why);
  } else {
    dialogs::popupMenu(bench, {invalidSpriteMessage}, 10, 10, 0);
  }
  hidePointer(bench);
}

// Whether the blink interval has run out; restarts it when it has.
bool blinkDue(sheet::Workbench& bench, float& blinkClock) {
  const float now = bench.io->clock();
  // The absolute difference makes a clock that has jumped back count as due too, instead of
  // stopping the blink until it catches up.
  const bool due = std::fabs(now - blinkClock) >= blinkSeconds;
  if (due) blinkClock = now;
  // Requested on every call, after a possible restart, so that the wait for input ends in time for
  // the next blink even when the user does nothing.
  bench.io->wakeBy(screen::firstReadingAfter(blinkClock, blinkSeconds));
  return due;
}

// The position travels in bench.mouse, so mouseX and mouseY must be set before the call.
void movePointer(sheet::Workbench& bench) { mouseService(bench, mouseSetPosition); }

}  // namespace

void putFrames(Surface& s, const SpriteImage& image, const sheet::Sheet& grid) {
  const int shown = std::min(image.slotCount, grid.frameCount);
  for (int k = 0; k < shown; ++k) {
    const sheet::CellCorner at = sheet::frameOrigin(grid, k);
    // Frame k starts k * blockWords into the words: with 70 words a block, frame 3 starts at word
    // 210.
    putBlock(s, at.x, at.y, image.words, static_cast<std::size_t>(k) * image.blockWords, opCopy);
  }
}

bool loadSpriteFile(sheet::Workbench& bench, int entry) {
  const std::string* name = entryName(bench, entry);
  if (!name) return false;
  // Set before the file is read, so the name stays changed even when the load fails.
  bench.currentFileName = *name;
  platform::ReadFailure why = platform::ReadFailure::none;
  std::optional<SpriteImage> image = readSpriteFile(bench, *name, why);
  if (!image) {
    reportUnloadable(bench, *name, why);
    return false;
  }
  sheet::Sheet& g = bench.sheet;
  // Reached only with a parsed image, so a bad file leaves the geometry and the screen alone. The
  // frame size must be set before layoutSheet, and the grid laid out before it is drawn and
  // filled.
  g.frameWidth = image->frameWidth;
  g.frameHeight = image->frameHeight;
  sheet::layoutSheet(g);
  clearScreen(bench.surface);
  sheet::drawGrid(bench.surface, g);
  putFrames(bench.surface, *image, g);
  return true;
}

void copyFromFile(sheet::Workbench& bench, int entry) {
  const std::string* name = entryName(bench, entry);
  if (!name) return;
  platform::ReadFailure why = platform::ReadFailure::none;
  std::optional<SpriteImage> image = readSpriteFile(bench, *name, why);
  if (!image) {
    reportUnloadable(bench, *name, why);
    return;
  }
  Surface& s = bench.surface;
  MouseState& mouse = bench.mouse;
  sheet::Sheet& g = bench.sheet;

  // The other file's grid, with its origin at (0, 0).
  sheet::Sheet other = sheet::laidOutSheet(image->frameWidth, image->frameHeight);
  clearScreen(s);
  sheet::drawGrid(s, other);
  putFrames(s, *image, other);

  // The pick box outlines one frame of the sheet's size; under it the clean
  // picture is kept, so the box can move without leaving a trace.
  const int boxW = g.frameWidth + 1, boxH = g.frameHeight + 1;
  // The box edges lie just outside the frame: at width 16, boxW is 17, the edges are at x and x +
  // 17, and the 16 columns between them are the ones copied.
  const int rightLine = other.lastCellX + other.pitchX, bottomLine = other.lastCellY + other.pitchY;
  mouse.mouseX = mouse.mouseY = 0;
  Block under = makeBlock(g.pitchX + 1, g.pitchY + 1);
  int underX = 0, underY = 0;
  // Filled before the loop because the first redraw puts this block back before it takes a new
  // one.
  getBlock(s, 0, 0, g.pitchX, g.pitchY, under);
  movePointer(bench);
  showPointer(bench);
  std::uint16_t dashes = firstDashes;
  float blinkClock = 0;
  int snapX = 0, snapY = 0;

  for (;;) {
    // Noted before the input is read, so a move by arrow key or by the clamping below also
    // triggers a redraw.
    const int prevX = mouse.mouseX, prevY = mouse.mouseY;
    const int code = readKey(bench);
    if (code == keyEsc) break;
    if (sheet::stepByCell(g, code, mouse.mouseX, mouse.mouseY)) movePointer(bench);
    // The box stays on the other grid: never past its right and bottom
    // lines, nor left of or above the screen.
    const int clampedX = std::max(0, std::min(mouse.mouseX, rightLine - boxW));
    // The outer max decides when the box is larger than the other grid: bottomLine 50 and boxH 65
    // give -15, which becomes 0.
    const int clampedY = std::max(0, std::min(mouse.mouseY, bottomLine - boxH));
    if (clampedX != mouse.mouseX || clampedY != mouse.mouseY) {
      mouse.mouseX = clampedX;
      mouse.mouseY = clampedY;
      movePointer(bench);
    }
    const int prevSnapX = snapX, prevSnapY = snapY;
    // Integer division drops the remainder and so finds the corner of the cell the box starts in:
    // at pitch 17, x = 40 gives 2 * 17 = 34.
    snapX = std::min(mouse.mouseX / other.pitchX * other.pitchX, other.lastCellX);
    snapY = std::min(mouse.mouseY / other.pitchY * other.pitchY, other.lastCellY);
    bool redraw = false;
    if (blinkDue(bench, blinkClock)) {
      // The complement of 0xF0F0 is 0x0F0F, so dashes and gaps change places at each blink.
      dashes = static_cast<std::uint16_t>(~dashes);
      redraw = true;
    }
    if (mouse.mouseX != prevX || mouse.mouseY != prevY || redraw) {
      hidePointer(bench);
      // The order matters: both old outlines are removed before the new block is taken, and the
      // new ones are drawn after it. Otherwise dashes would get into under and be put back as part
      // of the picture.
      drawBox(s, prevSnapX, prevSnapY, prevSnapX + other.pitchX, prevSnapY + other.pitchY, 8);
      putBlock(s, underX, underY, under, opCopy);
      underX = mouse.mouseX;
      underY = mouse.mouseY;
      getBlock(s, underX, underY, underX + g.pitchX, underY + g.pitchY, under);
      drawBox(s, underX, underY, underX + boxW, underY + boxH, 14, dashes);
      drawBox(s, snapX, snapY, snapX + other.pitchX, snapY + other.pitchY, 0, dashes);
      showPointer(bench);
    }
    if (mouse.mouseButtons == 1 || code == keyEnter) {
      waitRelease(bench);
      // Take the picture inside the box from the clean screen.
      hidePointer(bench);
      drawBox(s, snapX, snapY, snapX + other.pitchX, snapY + other.pitchY, 8);
      putBlock(s, underX, underY, under, opCopy);
      // The copy uses underX and underY, where the box was last drawn, so moving the mouse while
      // the button is held does not shift the area. The + 1 leaves out the box's own edge.
      getBlock(s, underX + 1, underY + 1, underX + g.frameWidth, underY + g.frameHeight,
               g.clipboard);
      showPointer(bench);
      break;
    }
    if (mouse.mouseButtons == 2) break;
  }
  // Waiting for the release and emptying the keyboard keep the closing click or key from acting on
  // the next screen.
  waitRelease(bench);
  flushKeyboard(bench);
  hidePointer(bench);
}

SavedCells saveSpriteFile(sheet::Workbench& bench) {
  Surface& s = bench.surface;
  MouseState& mouse = bench.mouse;
  sheet::Sheet& g = bench.sheet;

  dialogs::infoBox(bench, 2);
  hidePointer(bench);
  // The cells are stored before any outline is drawn, with the pointer hidden, so neither can end
  // up in the saved file.
  sheet::storeSheet(s, g);
  showPointer(bench);

  const int maxX = g.lastCellX + g.pitchX, maxY = g.lastCellY + g.pitchY;
  // Starts with just the first cell outlined: for width 16, pitch 17 and gridX 0, x is 24, and (24
  // - 8) / 17 below gives column 0.
  mouse.mouseX = roundEven(g.frameWidth + g.gridX + g.frameWidth / 2.0);
  mouse.mouseY = roundEven(g.gridY + g.frameHeight / 2.0);
  movePointer(bench);
  std::uint16_t dashes = firstDashes;
  float blinkClock = 0;
  bool redraw = true;
  int drawnX = -1, drawnY = -1, col = 0, row = 0;

  for (;;) {
    if (blinkDue(bench, blinkClock)) {
      dashes = static_cast<std::uint16_t>(~dashes);
      redraw = true;
    }
    const int code = readKey(bench);
    sheet::stepByCell(g, code, mouse.mouseX, mouse.mouseY);
    // Enter counts as a left click, but the loop ends only at its bottom, so col and row are still
    // worked out for the final position.
    if (code == keyEnter) mouse.mouseButtons = 1;
    if (code == keyEsc) {
      hidePointer(bench);
      sheet::drawGrid(s, g);
      showPointer(bench);
      flushKeyboard(bench);
      return {};
    }
    mouse.mouseY = std::min(mouse.mouseY, maxY);
    mouse.mouseX = std::min(mouse.mouseX, maxX);
    movePointer(bench);

    // Half a frame is taken off, so the outline grows when the pointer passes the middle of a
    // cell. Left of the first middle the difference is negative, but the division truncates
    // towards zero and still gives column 0.
    col = roundEven(mouse.mouseX - g.frameWidth / 2.0 - g.gridX) / g.pitchX;
    row = roundEven(mouse.mouseY - g.frameHeight / 2.0 - g.gridY) / g.pitchY;
    const int ex = std::min((col + 1) * g.pitchX + g.gridX, maxX);
    const int ey = std::min((row + 1) * g.pitchY + g.gridY, maxY);
    if (ex != drawnX || ey != drawnY || redraw) {
      hidePointer(bench);
      redraw = false;
      // Redrawing the grid wipes the previous outline.
      sheet::drawGrid(s, g);
      drawLine(s, g.gridX, g.gridY, g.gridX, ey, 14, dashes);
      drawLine(s, g.gridX, ey, ex, ey, 14, dashes);
      // Cells are counted row by row, so past the first row the outline is a stepped shape: all
      // rows above at full width, then the last row as far as ex. In row 0 it is a plain
      // rectangle.
      if (row != 0) {
        drawLine(s, g.gridX, g.gridY, maxX, g.gridY, 14, dashes);
        drawLine(s, ex, ey - g.pitchY, maxX, ey - g.pitchY, 14, dashes);
        drawLine(s, ex, ey - g.pitchY, ex, ey, 14, dashes);
        drawLine(s, maxX, g.gridY, maxX, ey - g.pitchY, 14, dashes);
      } else {
        drawLine(s, g.gridX, g.gridY, ex, g.gridY, 14, dashes);
        drawLine(s, ex, g.gridY, ex, ey, 14, dashes);
      }
      drawnX = ex;
      drawnY = ey;
      showPointer(bench);
    }
    if (mouse.mouseButtons == 1) break;
  }

  waitRelease(bench);
  hidePointer(bench);
  sheet::drawGrid(s, g);
  // Full rows above plus the cells up to col: with 18 columns, row 2 and col 3 give 36 + 3 + 1 =
  // 40. The clamp keeps the count within the cells the sheet has.
  const int count = std::clamp(g.columns * row + col + 1, 1, g.frameCount);
  flushKeyboard(bench);
  const std::string name = dialogs::enterFileName(bench, bench.currentFileName, 80, 70);
  showPointer(bench);
  SavedCells saved;
  if (!name.empty()) {
    const std::string target = name + ".spr";
    std::vector<platform::DirEntry> existing = bench.io->files().find(target);
    bool write = true;
    // An existing file of size 0 is replaced without asking. Only the first menu row, answer 1,
    // allows overwriting; any other answer writes nothing.
    if (!existing.empty() && existing.front().size > 0) {
      write = dialogs::popupMenu(bench, {" Overwrite existing file ?   ", "        Cancel ? "}, 24,
                                 60, 2) == 1;
    }
    // Filled in only after a successful write, so a count of 0 tells the caller that nothing was
    // saved.
    if (write &&
        saveOrReport(bench, target, formats::buildSpriteFile(g.sheetStore, g.blockWords, count)))
      saved = {count, target};
  }
  flushKeyboard(bench);
  return saved;
}

}  // namespace files
