/*
 * Runs two modal boxes that save the screen under them, take input in a loop and put the screen
 * back. chooseFile fills ui.chooser, then on each pass draws the thumb and highlight, waits for an
 * input, removes both, and turns mouse clicks into the codes the keyboard gives, so that one chain
 * of tests moves, scrolls, chooses or cancels. enterFileName edits a blank-padded copy of the name
 * through readFieldKey and eraseBack.
 */
#include "dialogs/file_chooser.h"

#include <algorithm>
#include <cmath>

#include "dialogs/entry_field.h"
#include "dialogs/popup_menu.h"
#include "dialogs/text.h"
#include "screen/rounding.h"
#include "screen/timers.h"

namespace dialogs {

using namespace screen;

namespace {

constexpr int boxX = 10, boxY = 10, boxRight = 135;
constexpr int maxVisibleRows = 16;
constexpr int thumbX = 121, trackTop = 23;

// The names of entries first .. first + rows - 1, one per row of the list.
void drawNames(Surface& s, const ChooserState& c, int first, int rows) {
  for (int r = 1; r <= rows; ++r) {
    drawText(s, c.fileList[first + r - 2], 17, 27 + 8 * (r - 1), 1);
  }
}

// A small raised or sunken frame: top and right in one colour, left and
// bottom in the other.
void drawFrame(Surface& s, int x1, int y1, int x2, int y2, int topRight, int leftBottom) {
  drawLine(s, x1, y1, x2, y1, topRight);
  drawLine(s, x2, y1, x2, y2, topRight);
  drawLine(s, x1, y1, x1, y2, leftBottom);
  drawLine(s, x1, y2, x2, y2, leftBottom);
}

void waitOneTick(Ui& ui) {
  const float start = ui.io->clock();
  // The absolute difference also ends the wait when the clock jumps back by more than a tick.
  while (std::fabs(ui.io->clock() - start) <= chooserTickSeconds) {
    ui.io->wakeBy(screen::firstReadingPast(start, chooserTickSeconds));
    ui.io->idle();
  }
}

}  // namespace

int fileExists(Ui& ui, const std::string& name) { return ui.io->files().exists(name) ? 1 : 0; }

int chooseFile(Ui& ui, const std::string& pattern) {
  Surface& s = ui.surface;
  MouseState& mouse = ui.mouse;

  // The names in the order shown, as the listing keeps them; no file's
  // length is looked up until a loader asks for it.
  std::vector<std::string> found = ui.io->files().sortedNames(pattern);
  if (found.empty()) {
    // The blank cell is where the directory search's terminating zero byte
    // shows in the message.
    popupMenu(ui, {"No " + pattern + " " + " to load"}, 10, 10, 0);
    return 0;
  }
  ChooserState& c = ui.chooser;
  c.fileList = std::move(found);
  // The sizes keep a pointer to c.fileList and its present count, so the new names must already be
  // in place.
  c.fileSizes.lookUpLater(ui.io->files(), c.fileList);

  const int n = static_cast<int>(c.fileList.size());
  const int v = std::min(n, maxVisibleRows);
  const int bottom = 8 * v + 31;
  const bool scrollBar = n > maxVisibleRows;

  hidePointer(ui);
  Block under = makeBlock(boxRight - boxX + 1, bottom - boxY + 1);
  const bool saved = getBlock(s, boxX, boxY, boxRight, bottom, under);

  // The highlight is painted on the screen only to be captured, after the area was saved and
  // before the box covers it.
  fillBox(s, 10, 10, 109, 18, 6);
  Block highlight = makeBlock(100, 9);
  getBlock(s, 10, 10, 109, 18, highlight);

  fillBox(s, boxX, boxY, boxRight, bottom, 7);
  drawText(s, pattern, 18, 15, 4);
  drawFrame(s, boxX, boxY, boxRight, bottom, 15, 8);
  drawFrame(s, 15, 25, 116, bottom - 4, 8, 15);

  Block track = makeBlock(10, 8), thumb = makeBlock(10, 8);
  if (scrollBar) {
    drawFrame(s, 120, 13, 131, 20, 15, 8);
    drawFrame(s, 120, 149, 131, bottom - 3, 15, 8);
    drawText(s, "\x1e", 121, 14, 6);
    drawText(s, "\x1f", 121, 149, 6);
    drawFrame(s, 120, 22, 131, bottom - 12, 8, 15);
    // The empty track is captured before the thumb is drawn over it, so putting it back later
    // wipes the thumb.
    getBlock(s, thumbX, trackTop, thumbX + 9, trackTop + 7, track);
    drawFrame(s, thumbX, trackTop, thumbX + 9, trackTop + 7, 15, 8);
    getBlock(s, thumbX, trackTop, thumbX + 9, trackTop + 7, thumb);
  }
  drawNames(s, c, 1, v);

  mouseService(ui, mouseRead);
  const int homeX = mouse.mouseX, homeY = mouse.mouseY;
  mouse.mouseX = 72;
  mouse.mouseY = roundEven((bottom + 10) / 2.0);
  mouseService(ui, mouseSetPosition);

  int first = 1, row = 1, lastClicked = 1, result = 0;
  for (bool done = false; !done;) {
    // The thumb follows the highlighted entry, not the window: with 61 entries a step is 2 pixels,
    // so entry 1 sits at 23 and entry 11 at 43.
    const int thumbY = roundEven((first + row - 2) * (122.0f / n) + 23);
    if (scrollBar) putBlock(s, thumbX, thumbY, thumb, opCopy);
    // Exclusive-or put twice at one place restores the names, so row must not change before the
    // second put below.
    putBlock(s, 16, 8 * row + 18, highlight, opXor);
    showPointer(ui);
    int code;
    while ((code = readKey(ui)) == 0) {
    }
    waitOneTick(ui);
    hidePointer(ui);
    if (scrollBar) putBlock(s, thumbX, thumbY, track, opCopy);
    putBlock(s, 16, 8 * row + 18, highlight, opXor);

    if (code == 1) {
      const int mx = mouse.mouseX, my = mouse.mouseY;
      if (mx > 15 && mx < 116 && my > 25 && my < bottom - 5) {
        // With 16 rows my runs from 26 to 153, which gives rows 1 to 16, so a click never sets row
        // past v.
        row = (my - 26) / 8 + 1;
        // A second click in succession on one row chooses it; lastClicked starts at 1, so an
        // opening click on the first row chooses at once.
        if (row == lastClicked) {
          code = keyEnter;
        } else {
          lastClicked = row;
          // A press still held would otherwise be read again on the next pass and count as the
          // second click.
          waitRelease(ui);
        }
      }
      if (mx > 120 && mx < 131 && my > 13 && my < 20) code = keyUp;
      if (mx > 120 && mx < 131 && my > 149 && my < bottom - 3) code = keyDown;
      if (mx > boxRight || my > bottom) code = keyEsc;
    }

    bool scrolled = false;
    if (code == keyUp) {
      if (row > 1) {
        --row;
      } else if (first > 1) {
        --first;
        scrolled = true;
      }
    } else if (code == keyDown) {
      if (row < v) {
        ++row;
      } else if (first < n - 15) {
        // n - 15 is where the last full window starts: with 20 files first stops at 5, showing 5
        // to 20. With 16 files or fewer the list never scrolls.
        ++first;
        scrolled = true;
      }
    } else if (code == keyEnter) {
      result = first + row - 1;
      done = true;
    } else if (code == keyEsc) {
      done = true;
    }
    if (scrolled && scrollBar) {
      fillBox(s, 16, 26, 115, bottom - 5, 7);
      drawNames(s, c, first, maxVisibleRows);
    }
  }

  waitRelease(ui);
  if (saved) putBlock(s, boxX, boxY, under, opCopy);
  if (result != 0) {
    mouse.mouseX = homeX;
    mouse.mouseY = homeY;
    mouseService(ui, mouseSetPosition);
  }
  showPointer(ui);
  return result;
}

bool fileNameCharacter(int code) {
  return (code >= 33 && code <= 41) || code == 45 || (code >= 48 && code <= 57) ||
         (code >= 64 && code <= 90) || (code >= 94 && code <= 123) || code == 125 || code == 126;
}

std::string enterFileName(Ui& ui, std::string& currentFileName, int x, int y) {
  constexpr int fieldLength = 8, w = 128, h = 32;
  Surface& s = ui.surface;

  // A name of four characters or fewer gives an empty field; "HERO.SPR" gives HERO with the cursor
  // at 5.
  std::string name = currentFileName.size() > 4
                         ? currentFileName.substr(0, currentFileName.size() - 4)
                         : std::string();
  const std::size_t lead = name.find_first_not_of(' ');
  name = lead == std::string::npos ? std::string() : name.substr(lead);
  currentFileName = name;
  std::string field = name.substr(0, fieldLength);
  const int filled = static_cast<int>(field.size());
  field.resize(fieldLength, ' ');

  Block under = makeBlock(w + 1, h + 1);
  const bool saved = getBlock(s, x, y, x + w, y + h, under);
  drawBevelBox(s, x, y, w, h);
  drawText(s, "Enter file name", x + 5, y + 5, 1);

  const int fx = x + 32, fy = y + 16;
  int p = filled + 1, previous = p;
  for (;;) {
    const int code = readFieldKey(ui, field, fx, fy, p, previous);
    if (code == keyBackspace) {
      eraseBack(field, p);
    } else if (code == keyEnter || code == keyEsc) {
      break;
    } else if (fileNameCharacter(code) && p <= fieldLength) {
      field[p++ - 1] = static_cast<char>(code);
    }
  }
  if (saved) putBlock(s, x, y, under, opCopy);

  for (char& ch : field) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  // For an all-blank field find_last_not_of gives npos, and npos + 1 is 0, so the whole field is
  // erased.
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

}  // namespace dialogs
