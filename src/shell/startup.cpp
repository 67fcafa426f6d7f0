#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "dialogs/file_chooser.h"
#include "dialogs/info_boxes.h"
#include "dialogs/popup_menu.h"
#include "editor/builtin_pictures.h"
#include "files/config_file.h"
#include "files/palette_file.h"
#include "files/sprite_file.h"
#include "screen/timers.h"
#include "shell/edit_menu.h"
#include "shell/main_menu.h"
#include "shell/recovery_copy.h"
#include "shell/unsaved_changes.h"

namespace shell {

using namespace screen;

namespace {

// Opens the sprite file the command line names, if there is one; a name
// that matches no file (or holds a wildcard) or that cannot be loaded leaves
// the sheet empty, and standard error says so. Returns the name of the file opened, or "".
std::string openCommandLineFile(Program& p) {
  std::string name = commandLineFileName(p.io->commandTail());
  if (name.empty()) return "";
  p.currentFileName = name;
  if (name.find_first_of("*?") == std::string::npos && dialogs::fileExists(p, name)) {
    p.chooser.fileList = {name};
    p.chooser.fileSizes = {p.io->files().find(name).front().size};
    if (files::loadSpriteFile(p, 1)) return name;
    // The box has gone by the time anyone looks at the terminal it was
    // started from: the name and the fault stay there.
    p.io->printNote("Zorbit: cannot open " + name.substr(0, name.size() - 4) +
                    ".SPR: " + files::invalidSpriteMessage + " Starting an empty sheet");
  } else {
    p.currentFileName = ".spr";
    p.io->printNote("Zorbit: there is no " + name.substr(0, name.size() - 4) +
                    ".SPR here; starting an empty sheet");
  }
  return "";
}

// While a run is on, the platform's end signals go to it.
class EndHandlerScope {
 public:
  explicit EndHandlerScope(Program& p) : io_(*p.io) {
    io_.setEndHandler([&p](const std::string& reason) { endOnSignal(p, reason); });
  }
  ~EndHandlerScope() { io_.setEndHandler(nullptr); }
  EndHandlerScope(const EndHandlerScope&) = delete;
  EndHandlerScope& operator=(const EndHandlerScope&) = delete;

 private:
  platform::Platform& io_;
};

// The window's close button: with nothing unsaved the program ends at once;
// otherwise Quit's question, with " save! " highlighted. True when the
// program ends.
bool answerCloseRequest(Program& p) {
  if (!hasUnsavedChanges(p)) {
    hidePointer(p);
    p.io->leaveGraphics();
    p.loop.quit = true;
    return true;
  }
  beginCommand(p);
  const bool end = askQuitOnClose(p);
  endCommand(p);
  return end;
}

}  // namespace

std::string commandLineFileName(std::string tail) {
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  tail.erase(tail.find_last_not_of(' ') + 1);
  if (tail.empty()) return "";
  std::size_t directory = tail.find_last_of("\\/:");
  if (directory != std::string::npos) tail.erase(0, directory + 1);
  tail = tail.substr(0, tail.find('.'));
  return tail + ".spr";
}

bool startMachine(Program& program, platform::Platform& io) {
  program = Program{};
  Program& p = program;
  p.io = &io;
  p.mainMenu = mainMenuItems();
  p.editMenu = editMenuItems();
  // The colour table starts as the built-in palette, so that it is a usable
  // one even if no palette file can be loaded.
  fillDefaultPalette(p);

  if (!mouseService(p, mouseReset)) {
    io.printLine(banner);
    io.printLine("No mouse detected");
    return false;
  }
  mouseService(p, mouseRangeX);
  mouseService(p, mouseRangeY);
  setupKeyboard(p);
  io.enterGraphics(p.surface.pixels.data());
  // The boxes that reading the configuration and the palette may show come
  // before any palette file is loaded: they are shown in the built-in colours.
  sendPalette(p);
  clearClip(p.surface);
  clearScreen(p.surface);
  // Saves that a killed run left half done; the window's program reads the
  // directory's listing meanwhile.
  io.files().prepare();
  editor::loadRestoreButton(p.editor.pictures);
  editor::loadToolIcons(p.editor.pictures);
  return true;
}

int run(Program& program, platform::Platform& io, RunOptions options) {
  RecoveryWatch watch(io, program);
  if (!startMachine(program, watch)) return 1;
  Program& p = program;
  if (options.recoveryCopy) {
    startRecovery(p);
    p.recovery.writer->setDelay(std::chrono::milliseconds(options.slowDiskMilliseconds));
  }
  EndHandlerScope endHandler(p);
  files::readConfig(p);
  p.configuredPalette = p.settings.paletteFileName;
  p.editor.drawColour = 15;
  files::loadPalette(p);
  const std::string opened = openCommandLineFile(p);
  intervalElapsed(p, 5, -1.0f);
  // A sprite file opened above is on the screen already; the grid is drawn
  // over it.
  sheet::layoutSheet(p.sheet);
  sheet::drawGrid(p.surface, p.sheet);
  forgetChanges(p, opened);
  updateTitle(p);
  showPointer(p);
  dialogs::infoBox(p, 0);
  dialogs::infoBox(p, 6);
  offerKeptWork(p);

  while (mainLoopPass(p)) {
  }
  endRecovery(p);
  return 0;
}

bool mainLoopPass(Program& p) {
  sheet::Sheet& g = p.sheet;
  LoopState& loop = p.loop;
  MouseState& mouse = p.mouse;

  if (p.io->takeCloseRequest() && answerCloseRequest(p)) return false;

  int code = readKey(p);
  if (sheet::stepByCell(g, code, mouse.mouseX, mouse.mouseY)) mouseService(p, mouseSetPosition);

  loop.prevBoxX = g.boxX;
  loop.prevBoxY = g.boxY;
  sheet::CellCorner corner = sheet::snapToCell(g, mouse.mouseX, mouse.mouseY);
  g.boxX = corner.x;
  g.boxY = corner.y;

  float now = p.io->clock();
  if (std::fabs(now - loop.lastBlink) >= blinkSeconds) {
    loop.lastBlink = now;
    loop.boxStyle = static_cast<std::uint16_t>(~loop.boxStyle);
    loop.redraw = true;
  }
  p.io->wakeBy(screen::firstReadingAfter(loop.lastBlink, blinkSeconds));

  if (g.boxX != loop.prevBoxX || g.boxY != loop.prevBoxY || loop.redraw) {
    loop.redraw = false;
    hidePointer(p);
    drawBox(p.surface, loop.prevBoxX, loop.prevBoxY, loop.prevBoxX + g.pitchX,
            loop.prevBoxY + g.pitchY, 8);
    drawBox(p.surface, g.boxX, g.boxY, g.boxX + g.pitchX, g.boxY + g.pitchY, 0, loop.boxStyle);
    showPointer(p);
    g.cellX1 = g.boxX + 1;
    g.cellY1 = g.boxY + 1;
    g.cellX2 = g.cellX1 + g.frameWidth - 1;
    g.cellY2 = g.cellY1 + g.frameHeight - 1;
  }

  if (code == 2 || code == keyEsc) {
    beginCommand(p);
    int choice = dialogs::popupMenu(p, p.mainMenu, menuLeft, menuTop, 0);
    hidePointer(p);
    drawBox(p.surface, loop.prevBoxX, loop.prevBoxY, loop.prevBoxX + g.pitchX,
            loop.prevBoxY + g.pitchY, 8);
    showPointer(p);
    runMainMenuCommand(p, choice);
    endCommand(p);
    if (loop.quit) return false;
  }

  if (mouse.mouseButtons == 1 || code == keyEnter) {
    waitRelease(p);
    beginCommand(p);
    int choice = dialogs::popupMenu(p, p.editMenu, menuLeft, menuTop, 0);
    hidePointer(p);
    runEditCommand(p, choice);
    showPointer(p);
    endCommand(p);
  }
  return true;
}

}  // namespace shell
