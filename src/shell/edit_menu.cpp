/*
 * Carries out the edit menu's commands on the current cell, whose pixels on the screen are the
 * working copy. Most commands first copy the cell into undoBlock with saveUndo; the flips then
 * read their source from that block, and the pixel editor works in it. Pastes combine the
 * clipboard with the cell. Animate and Resize, which reach beyond one cell, store the whole sheet
 * first. runEditCommand is entered with the pointer hidden, so the questions asked here show it
 * only while they are open.
 */
#include "shell/edit_menu.h"

#include "dialogs/prompts.h"
#include "editor/colour_replace.h"
#include "editor/mask.h"
#include "editor/pixel_editor.h"
#include "files/sprite_file.h"
#include "screen/input.h"
#include "shell/main_menu.h"
#include "shell/unsaved_changes.h"
#include "transforms/animation.h"
#include "transforms/resample.h"
#include "transforms/sheet_resize.h"
#include "transforms/turn.h"

namespace shell {

using namespace screen;

// The numbers are the positions in editMenuItems, counted from 1, so both lists must keep the same
// order.
enum EditMenuItem : int {
  itemUndo = 1,
  itemEdit,
  itemCopy,
  itemCut,
  itemPaste,
  itemSpecialPaste,
  itemFlipX,
  itemFlipY,
  itemZoomIn,
  itemZoomOut,
  itemSquishX,
  itemSquishY,
  itemStretchX,
  itemStretchY,
  itemTurn90,
  itemRotate,
  itemColor,
  itemAnimate,
  itemResize,
  itemMask,
};

namespace {

void takeCell(const Surface& s, const sheet::Sheet& g, Block& into) {
  getBlock(s, g.cellX1, g.cellY1, g.cellX2, g.cellY2, into);
}

void putOnCell(Surface& s, const sheet::Sheet& g, const Block& block, RasterOp op) {
  putBlock(s, g.cellX1, g.cellY1, block, op);
}

// undoBlock mirrored, left to right or top to bottom, onto the current cell.
void flip(sheet::Workbench& bench, bool leftToRight) {
  const sheet::Sheet& g = bench.sheet;
  const int w = g.frameWidth, h = g.frameHeight;
  // A block of its own, since undoBlock must keep the unmirrored cell for Undo.
  Block mirrored = makeBlock(w, h);
  const std::uint8_t* from = blockPixels(ConstWords(g.undoBlock));
  std::uint8_t* to = blockPixels(Words(mirrored));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      // With w 3, a row read at c 0, 1, 2 takes columns 2, 1, 0; with h 3, row 0 takes row 2. The
      // middle one of an odd count stays in place.
      to[r * w + c] = leftToRight ? from[r * w + (w - 1 - c)] : from[(h - 1 - r) * w + c];
    }
  }
  putOnCell(bench.surface, g, mirrored, opCopy);
}

// Offers to save first, then cuts every frame of the sheet; only a cancelled
// question (Esc, a click outside the box) keeps the sheet as it is. The cell
// box starts again on the first cell.
void resizeCommand(Program& p) {
  showPointer(p);
  int answer = dialogs::askQuestion(
      p, p.prompts.choiceList,
      {" Save images before resize ?", "            Yes ", "             No ", ""}, 2);
  // Lines are numbered from 1 with the title, so Yes is 2 and No is 3.
  if (answer == 2) noteSaved(p, files::saveSpriteFile(p));
  hidePointer(p);
  if (answer == 0) return;
  // Taken before the resize, because the number depends on the present pitches and on the mouse
  // position, which is cleared below.
  int cell = sheet::cellIndexAt(p.sheet, p.mouse.mouseX, p.mouse.mouseY);
  sheet::storeSheet(p.surface, p.sheet);
  transforms::resizeSheet(p, cell);
  p.mouse.mouseX = 0;
  p.mouse.mouseY = 0;
  mouseService(p, mouseSetPosition);
  resetBox(p);
}

}  // namespace

dialogs::ItemList editMenuItems() {
  return {"Undo ",   "Edit ",   "Copy ",    "Cut ",     "Paste ",   "SPaste ",  "Flip x",
          "Flip y",  "Zoom in", "Zoom out", "Squish x", "Squish y", "Strech x", "Strech y",
          "Turn 90", "Rotate",  "Color",    "Animate",  "Resize",   "Mask"};
}

void specialPaste(sheet::Workbench& bench, int mode) {
  Surface& s = bench.surface;
  const sheet::Sheet& g = bench.sheet;
  switch (mode) {
    case pasteFront:
    case pasteBehind: {
      Block cell = makeBlock(g.frameWidth, g.frameHeight);
      takeCell(s, g, cell);
      std::uint8_t* onCell = blockPixels(Words(cell));
      const std::uint8_t* clip = blockPixels(ConstWords(g.clipboard));
      for (int k = 0; k < g.frameWidth * g.frameHeight; ++k) {
        // Clipboard 7 over cell 5 gives 7 in front and 5 behind; over cell 0 both give 7.
        // Clipboard 0 over cell 5 leaves 5 either way.
        bool shows = mode == pasteFront ? clip[k] != 0 : onCell[k] == 0;
        if (shows) onCell[k] = clip[k];
      }
      putOnCell(s, g, cell, opCopy);
      break;
    }
    // These three combine the bits of the colour numbers: 12 with 10 gives 8 for AND, 14 for OR
    // and 6 for XOR.
    case pasteAnd:
      putOnCell(s, g, g.clipboard, opAnd);
      break;
    case pasteOr:
      putOnCell(s, g, g.clipboard, opOr);
      break;
    case pasteXor:
      putOnCell(s, g, g.clipboard, opXor);
      break;
    default:
      break;
  }
}

void flipX(sheet::Workbench& bench) { flip(bench, true); }

void flipY(sheet::Workbench& bench) { flip(bench, false); }

void runEditCommand(Program& p, int choice) {
  Surface& s = p.surface;
  sheet::Sheet& g = p.sheet;
  switch (choice) {
    case itemUndo:
      // undoX 0: nothing recorded in this grid (layoutSheet drops the record).
      if (g.undoX != 0) putBlock(s, g.undoX, g.undoY, g.undoBlock, opCopy);
      break;
    case itemEdit:
      // The editor works on undoBlock and leaves the edited frame there.
      sheet::storeSheet(s, g);
      sheet::saveUndo(s, g);
      editor::pixelEditor(p, p.editor);
      break;
    case itemCopy:
      takeCell(s, g, g.clipboard);
      break;
    case itemCut:
      // The cell put onto itself with XOR is all colour 0.
      takeCell(s, g, g.clipboard);
      sheet::saveUndo(s, g);
      putOnCell(s, g, g.clipboard, opXor);
      break;
    case itemPaste:
      sheet::saveUndo(s, g);
      putOnCell(s, g, g.clipboard, opCopy);
      break;
    case itemSpecialPaste: {
      sheet::saveUndo(s, g);
      showPointer(p);
      int mode =
          dialogs::askQuestion(p, p.prompts.choiceList, {"Front", "Behind", "AND", "OR", "XOR"}, 0);
      hidePointer(p);
      specialPaste(p, mode);
      break;
    }
    case itemFlipX:
      sheet::saveUndo(s, g);
      flipX(p);
      break;
    case itemFlipY:
      sheet::saveUndo(s, g);
      flipY(p);
      break;
    case itemZoomIn:
      sheet::saveUndo(s, g);
      transforms::zoomIn(p);
      break;
    case itemZoomOut:
      sheet::saveUndo(s, g);
      transforms::zoomOut(p);
      break;
    case itemSquishX:
    case itemSquishY:
      sheet::saveUndo(s, g);
      transforms::squashFrame(
          p, choice == itemSquishX ? transforms::Axis::horizontal : transforms::Axis::vertical);
      break;
    case itemStretchX:
    case itemStretchY:
      sheet::saveUndo(s, g);
      transforms::stretchFrame(
          p, choice == itemStretchX ? transforms::Axis::horizontal : transforms::Axis::vertical);
      break;
    case itemTurn90:
    case itemRotate:
      sheet::saveUndo(s, g);
      transforms::turnFrame(
          p, choice == itemTurn90 ? transforms::turnQuarter : transforms::turnByDegrees);
      break;
    case itemColor:
      sheet::storeSheet(s, g);
      sheet::saveUndo(s, g);
      editor::replaceColour(p, p.editor);
      break;
    case itemAnimate:
      // The preview takes over the screen, so the cells wait in sheetStore and are put back with
      // the grid afterwards. The cells are not changed, so no undo is recorded.
      sheet::storeSheet(s, g);
      transforms::animatePreview(p, p.animation,
                                 sheet::cellIndexAt(g, p.mouse.mouseX, p.mouse.mouseY));
      sheet::showSheet(s, g);
      sheet::drawGrid(s, g);
      break;
    case itemResize:
      resizeCommand(p);
      break;
    case itemMask:
      sheet::saveUndo(s, g);
      editor::makeMask(p);
      break;
    default:
      break;
  }
}

}  // namespace shell
