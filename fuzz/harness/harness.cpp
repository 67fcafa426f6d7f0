#include "harness.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <variant>

#include "files/config_file.h"
#include "files/palette_file.h"
#include "files/pcx_import.h"
#include "files/sprite_file.h"
#include "formats/memory_image.h"
#include "platform/headless/script.h"
#include "platform/headless/settle.h"
#include "screen/input.h"
#include "shell/startup.h"

namespace fuzzing {
namespace {

namespace fs = std::filesystem;
using platform::HeadlessPlatform;
using platform::ScriptCommand;

// --- The private directory ---------------------------------------------------

// One temporary directory for the process, emptied before every run. It is
// made in /dev/shm where there is one: the readers that replace a bad file
// save with fsync, which costs nothing there. Its name holds the process id,
// so that the directories of processes that ended without removing theirs
// (a crash, or the children libFuzzer's fork mode kills at the end) are
// removed by the next harness that starts.
class Workspace {
 public:
  Workspace() {
    std::error_code e;
    fs::path base =
        fs::is_directory("/dev/shm", e) ? fs::path("/dev/shm") : fs::temp_directory_path();
    removeAbandoned(base);
    const std::string prefix = "zorbit-fuzz-" + std::to_string(getpid()) + "-";
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "fuzz harness: cannot make a directory in %s\n", base.c_str());
      std::abort();
    }
    path_ = pattern;
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  static void removeAbandoned(const fs::path& base) {
    std::error_code ignored;
    for (const fs::directory_entry& d : fs::directory_iterator(base, ignored)) {
      const std::string name = d.path().filename().string();
      if (name.rfind("zorbit-fuzz-", 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + 12, nullptr, 10);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        fs::remove_all(d.path(), ignored);
      }
    }
  }

  const std::string& path() const { return path_; }

  // Empties the directory and writes the files into it.
  void prepare(const std::vector<std::pair<std::string, Input>>& files) {
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(path_, ignored)) {
      fs::remove_all(e.path(), ignored);
    }
    for (const auto& [name, bytes] : files) {
      std::ofstream out(path_ + "/" + name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
  }

  // Every name in the directory, hidden ones (the saves' temporaries) too.
  std::set<std::string> names() const {
    std::set<std::string> out;
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(path_, ignored)) {
      out.insert(e.path().filename().string());
    }
    return out;
  }

  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// --- The user ----------------------------------------------------------------

// Thrown from an input poll when the reader has had every answer it can get.
struct StillWaiting {
  std::string why;
};

class User final : public platform::HeadlessDriver {
 public:
  explicit User(std::string_view script) {
    auto parsed = platform::parseScript(script);
    if (auto* e = std::get_if<platform::ScriptError>(&parsed)) {
      std::fprintf(stderr, "fuzz harness: its own script, line %d: %s\n", e->line,
                   e->message.c_str());
      std::abort();
    }
    script_ = std::get<std::vector<ScriptCommand>>(std::move(parsed));
  }

  void beforeInput(HeadlessPlatform& m) override {
    if (++polls_ > pollLimit)
      throw StillWaiting{"still polling after " + std::to_string(pollLimit)};
    if (!settle_.poll(m)) return;
    if (next_ < script_.size()) {
      platform::applyCommand(m, script_[next_++], settle_);
    } else if (++enters_ > enterLimit) {
      throw StillWaiting{"still waiting after " + std::to_string(enterLimit) + " Enters"};
    } else {
      platform::applyCommand(m, enter(), settle_);
    }
  }

  // How many times the program waited for input and got an answer.
  int answers() const { return static_cast<int>(next_) + enters_; }
  bool scriptDone() const { return next_ == script_.size(); }

 private:
  static const ScriptCommand& enter() {
    static const ScriptCommand command = [] {
      ScriptCommand c;
      c.kind = ScriptCommand::Kind::key;
      c.keystroke = {13, 0};
      return c;
    }();
    return command;
  }

  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  int enters_ = 0;
  long polls_ = 0;
  platform::SettleDetector settle_;
};

// --- One run of the program's state --------------------------------------------

// The screen the readers start on: a pixel for every position, never the
// grid's 8 or black, different from its neighbours, so that a write shows.
const std::array<std::uint8_t, platform::screenBytes>& background() {
  static const auto pattern = [] {
    std::array<std::uint8_t, platform::screenBytes> out{};
    for (int i = 0; i < platform::screenBytes; ++i) {
      const int x = i % platform::screenWidth, y = i / platform::screenWidth;
      out[i] = static_cast<std::uint8_t>(16 + (x * 7 + y * 13) % 240);
    }
    return out;
  }();
  return pattern;
}

// The program's state; the one object is kept, as fresh memory for every
// run costs more than a run (start-up makes its contents fresh).
shell::Program& theProgram() {
  static const auto program = std::make_unique<shell::Program>();
  return *program;
}

// A fresh program on the headless machine in the workspace, after the
// program's own first half of start-up (mouse reset and ranged, pointer
// hidden, graphics on, the built-in palette shown), with the sheet laid out
// over the background pattern.
struct Run {
  Run(std::string_view script, int frameWidth, int frameHeight)
      : machine(options()), program(theProgram()), user(script) {
    shell::Program& p = program;
    machine.setDriver(&user);
    if (!shell::startMachine(p, machine)) {
      std::fprintf(stderr, "fuzz harness: start-up found no mouse\n");
      std::abort();
    }
    p.surface.pixels = background();
    p.sheet.frameWidth = frameWidth;
    p.sheet.frameHeight = frameHeight;
    sheet::layoutSheet(p.sheet);
    drawGridLines();
    p.currentFileName = "BEFORE.SPR";
  }

  static platform::HeadlessOptions options() {
    platform::HeadlessOptions o;
    o.directory = workspace().path();
    return o;
  }

  // What drawGrid draws, drawn here without the fuzzers' instrumentation,
  // which makes drawGrid the dearest step of a run.
  void drawGridLines() {
    const sheet::Sheet& g = program.sheet;
    const int right = g.lastCellX + g.pitchX, bottom = g.lastCellY + g.pitchY;
    for (int y = 0; y <= bottom; y += g.pitchY) {
      for (int x = 0; x <= right; ++x) pixel(x, y) = 8;
    }
    for (int x = 0; x <= right; x += g.pitchX) {
      for (int y = 0; y <= bottom; ++y) pixel(x, y) = 8;
    }
  }

  std::uint8_t& pixel(int x, int y) {
    return program.surface.pixels[y * platform::screenWidth + x];
  }

  // Runs a reader; false (with the reason among the problems) when it did
  // not come back.
  template <typename Body>
  bool call(Problems& problems, Body body) {
    try {
      body(program);
      return true;
    } catch (const StillWaiting& e) {
      problems.push_back("the reader does not end: " + e.why);
      return false;
    }
  }

  HeadlessPlatform machine;
  shell::Program& program;
  User user;
};

void expect(Problems& problems, bool ok, const std::string& what) {
  if (!ok) problems.push_back(what);
}

// The directory holds exactly these names: nothing was left or added.
void expectFiles(Problems& problems, const std::set<std::string>& expected) {
  std::set<std::string> found = workspace().names();
  if (found == expected) return;
  std::string list;
  for (const std::string& n : found) list += " " + n;
  problems.push_back("the directory holds" + list);
}

// The display's colour table is `palette` (its low 6 bits).
void expectPaletteShown(Problems& problems, Run& r) {
  const auto& table = r.machine.colourTable();
  const auto& palette = r.program.palette.palette;
  for (int i = 0; i < 256; ++i) {
    const screen::PaletteEntry& e = palette[i];
    if (table[i][0] != (e.red & 63) || table[i][1] != (e.green & 63) ||
        table[i][2] != (e.blue & 63)) {
      problems.push_back("colour " + std::to_string(i) + " shown is not the palette's");
      return;
    }
  }
}

// The length field of a memory-image file; a header the file is too short
// for reads as 0.
std::size_t lengthField(Input file) {
  auto byte = [&](std::size_t i) -> std::size_t { return i < file.size() ? file[i] : 0; };
  return byte(5) | byte(6) << 8;
}

// The byte of a memory-image file's data at `at` as the layout defines it:
// 0 beyond the length field and beyond the end of the file.
int dataByte(Input file, std::size_t at) {
  const std::size_t i = formats::memoryImageHeaderBytes + at;
  return at < lengthField(file) && i < file.size() ? file[i] : 0;
}

int dataWord(Input file, std::size_t at) {
  return dataByte(file, at) | dataByte(file, at + 1) << 8;
}

using Snapshot = std::vector<std::uint8_t>;
Snapshot screenOf(Run& r) {
  return {r.program.surface.pixels.begin(), r.program.surface.pixels.end()};
}

// --- Sprite files ------------------------------------------------------------

constexpr const char* spriteName = "FUZZ.SPR";

// Whether a screen pixel lies inside a cell (not on the grid, not outside it).
bool insideCell(const sheet::Sheet& g, int x, int y) {
  return x > 0 && y > 0 && x % g.pitchX != 0 && y % g.pitchY != 0 &&
         x <= g.lastCellX + g.frameWidth && y <= g.lastCellY + g.frameHeight;
}

// Checks the cells against the file: slot k in cell k while its header lies
// within the data, its pixels where the layout puts them, 0 elsewhere.
void expectFramesOfFile(Problems& problems, Run& r, Input file) {
  const sheet::Sheet& g = r.program.sheet;
  const std::size_t slotBytes = 2 * screen::blockWordsFor(g.frameWidth, g.frameHeight);
  const std::size_t length = lengthField(file);
  for (int y = 0; y < platform::screenHeight; ++y) {
    for (int x = 0; x < platform::screenWidth; ++x) {
      if (!insideCell(g, x, y)) continue;
      const int k = y / g.pitchY * g.columns + x / g.pitchX;
      const std::size_t slot = static_cast<std::size_t>(k) * slotBytes;
      const std::size_t at =
          slot + 4 + static_cast<std::size_t>((y % g.pitchY - 1) * g.frameWidth + x % g.pitchX - 1);
      const bool shown = slot + 4 <= (length & ~std::size_t{1});
      if (r.pixel(x, y) != (shown ? dataByte(file, at) : 0)) {
        problems.push_back("cell " + std::to_string(k) + " does not show slot " +
                           std::to_string(k));
        return;
      }
    }
  }
}

}  // namespace

Problems runSpriteFileLoad(Input input) {
  Problems problems;
  workspace().prepare({{spriteName, input}});
  Run r("", 20, 20);
  shell::Program& p = r.program;
  p.chooser.fileList = {spriteName};
  p.chooser.fileSizes = {static_cast<std::int32_t>(input.size())};
  const Snapshot before = screenOf(r);
  if (!r.call(problems, [](shell::Program& q) { files::loadSpriteFile(q, 1); })) return problems;

  expect(problems, p.currentFileName == spriteName, "currentFileName is not the file's name");
  expect(problems, !r.machine.pointerVisible(), "the pointer is shown on return");
  const bool refused = !formats::parseSpriteFile(input);
  expect(problems, refused == (r.user.answers() > 0),
         refused ? "a refused file brought no message" : "a loaded file asked for input");
  if (refused) {
    // The message box was shown and answered: nothing else may change.
    expect(problems, p.sheet.frameWidth == 20 && p.sheet.frameHeight == 20,
           "a refused file changed the frame size");
    expect(problems, screenOf(r) == before, "a refused file changed the screen");
  } else {
    const int w = dataWord(input, 0) / 8, h = dataWord(input, 2);
    expect(problems, p.sheet.frameWidth == w && p.sheet.frameHeight == h,
           "the frame size is not the first block's");
    expect(problems, w >= 3 && w <= 64 && h >= 3 && h <= 64, "a frame size outside 3..64 loaded");
    const std::size_t firstFrame = 4 + static_cast<std::size_t>(w * h);
    expect(problems,
           lengthField(input) >= firstFrame &&
               input.size() >= formats::memoryImageHeaderBytes + firstFrame,
           "a file without a whole first frame loaded");
    if (problems.empty()) {
      expectFramesOfFile(problems, r, input);
      // What a cell command does next: the sheet into its store and back.
      const Snapshot loaded = screenOf(r);
      sheet::storeSheet(p.surface, p.sheet);
      sheet::showSheet(p.surface, p.sheet);
      expect(problems, screenOf(r) == loaded, "the sheet does not come back from its store");
    }
  }
  expectFiles(problems, {spriteName});
  expect(problems,
         workspace().read(spriteName) == std::vector<std::uint8_t>(input.begin(), input.end()),
         "the file was changed");
  return problems;
}

Problems runCopyFrom(Input input) {
  constexpr const char* name = "OTHER.SPR";
  Problems problems;
  workspace().prepare({{name, input}});
  const int w = 3 + static_cast<int>(input.size() % 62);
  const int h = 3 + static_cast<int>(input.size() / 62 % 62);
  // The box to the far corner, back one cell each way, then taken.
  Run r("move 319 199\nkey Left\nkey Up\nkey Enter", w, h);
  shell::Program& p = r.program;
  p.chooser.fileList = {name};
  p.chooser.fileSizes = {static_cast<std::int32_t>(input.size())};
  const Snapshot before = screenOf(r);
  const sheet::Sheet sheetBefore = p.sheet;

  // As the main menu runs it: the sheet into its store, the other file, then
  // the sheet back on a cleared screen.
  sheet::storeSheet(p.surface, p.sheet);
  if (!r.call(problems, [](shell::Program& q) { files::copyFromFile(q, 1); })) return problems;
  expect(problems, !r.machine.pointerVisible(), "the pointer is shown on return");
  const sheet::Sheet& g = p.sheet;
  expect(problems,
         g.frameWidth == w && g.frameHeight == h && g.columns == sheetBefore.columns &&
             g.rows == sheetBefore.rows && g.blockWords == sheetBefore.blockWords &&
             g.sheetStore.size() == sheetBefore.sheetStore.size(),
         "the sheet's geometry changed");
  expect(problems,
         g.clipboard.size() == screen::blockWordsFor(w, h) && g.clipboard[0] == w * 8 &&
             g.clipboard[1] == h,
         "the clipboard is not a block of the sheet's frame size");
  if (!formats::parseSpriteFile(input)) {
    expect(problems, g.clipboard == sheetBefore.clipboard, "a refused file changed the clipboard");
  }
  if (problems.empty()) {
    screen::clearScreen(p.surface);
    sheet::showSheet(p.surface, p.sheet);
    for (int i = 0; i < platform::screenBytes; ++i) {
      const int x = i % platform::screenWidth, y = i / platform::screenWidth;
      if (insideCell(g, x, y) && r.pixel(x, y) != before[i]) {
        problems.push_back("the cells did not come back from the store");
        break;
      }
    }
  }
  expectFiles(problems, {name});
  return problems;
}

Problems runPcxImport(Input input) {
  constexpr const char* name = "FUZZ.PCX";
  struct Treatment {
    int answer;  // the item of the colour question
    int frameWidth, frameHeight;
  };
  static constexpr Treatment treatments[] = {{1, 20, 20}, {2, 3, 3}, {3, 64, 64}};
  Problems problems;
  const formats::PcxVerdict verdict = formats::checkPcx(input);

  for (const Treatment& t : treatments) {
    workspace().prepare({{name, input}});
    // Item k of a box at (10, 10) is the row at y = 10 + 8 k. "Yes" to a
    // picture of many planes, the treatment, and "No" to saving its palette.
    std::string script;
    auto clickItem = [&](int k) { script += "click 20 " + std::to_string(10 + 8 * k) + "\n"; };
    if (verdict != formats::PcxVerdict::notValid) {
      if (verdict == formats::PcxVerdict::manyPlanes) clickItem(3);
      clickItem(t.answer);
      if (t.answer == 1) clickItem(4);
    }
    Run r(script, t.frameWidth, t.frameHeight);
    shell::Program& p = r.program;
    p.chooser.fileList = {name};
    const Snapshot before = screenOf(r);
    const auto paletteBefore = p.palette.palette;
    const std::string label = "treatment " + std::to_string(t.answer) + ": ";
    if (!r.call(problems, [](shell::Program& q) { files::importPcx(q, 1); })) return problems;

    expect(problems, !r.machine.pointerVisible(), label + "the pointer is shown on return");
    expect(problems, r.user.scriptDone(), label + "the questions were not all asked");
    expectPaletteShown(problems, r);
    const sheet::Sheet& g = p.sheet;
    const Snapshot after = screenOf(r);
    if (verdict == formats::PcxVerdict::notValid) {
      expect(problems, after == before, label + "a file that is not valid changed the screen");
      expect(problems, p.currentFileName == "BEFORE.SPR", label + "currentFileName changed");
    } else {
      expect(problems, p.currentFileName == name, label + "currentFileName is not the picture's");
      for (int i = 0; i < 16; ++i) {
        const screen::PaletteEntry &a = p.palette.palette[i], &b = paletteBefore[i];
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) {
          problems.push_back(label + "the program's colour " + std::to_string(i) + " changed");
          break;
        }
      }
      // Grid lines, what lies right of the last cell column and from the
      // bottom grid line down keep their pixels.
      const int lastColumn = g.lastCellX + g.frameWidth, bottomLine = g.lastCellY + g.pitchY;
      std::array<bool, platform::screenWidth> lineX{};
      std::array<bool, platform::screenHeight> lineY{};
      for (int x = 0; x < platform::screenWidth; x += g.pitchX) lineX[x] = true;
      for (int y = 0; y < platform::screenHeight; y += g.pitchY) lineY[y] = true;
      for (int y = 0; y < platform::screenHeight; ++y) {
        for (int x = 0; x < platform::screenWidth; ++x) {
          const bool onLine = lineX[x] || lineY[y];
          const bool kept = x == 0 || y == 0 || x > lastColumn || y >= bottomLine || onLine;
          const std::size_t i = static_cast<std::size_t>(y) * platform::screenWidth + x;
          // The first treatment clears the screen and draws the grid first.
          const bool gridLine = x <= lastColumn + 1 && y <= bottomLine && onLine;
          const int was = t.answer == 1 ? (gridLine ? 8 : 0) : before[i];
          if (kept && after[i] != was) {
            problems.push_back(label + "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") outside the cells changed");
            y = platform::screenHeight;
            break;
          }
        }
      }
    }
    expectFiles(problems, {name});
    if (!problems.empty()) break;
  }
  return problems;
}

Problems runPaletteLoad(Input input) {
  constexpr const char* name = "FUZZ.PAL";
  Problems problems;
  workspace().prepare({{name, input}});
  Run r("", 20, 20);
  shell::Program& p = r.program;
  p.settings.paletteFileName = name;
  const Snapshot before = screenOf(r);
  const auto paletteBefore = p.palette.palette;
  if (!r.call(problems, [](shell::Program& q) { files::loadPalette(q); })) return problems;
  expect(problems, p.settings.paletteFileName == name, "paletteFileName changed");
  if (!formats::wholePaletteFile(input)) {
    // No whole palette: said, and the palette in use kept.
    expect(problems, r.user.answers() > 0, "no box said the palette file is not whole");
    expect(problems,
           std::memcmp(p.palette.palette.data(), paletteBefore.data(), sizeof paletteBefore) == 0,
           "a palette that is not whole was taken");
  } else {
    expect(problems, r.user.answers() == 0, "a box was shown for a palette file that exists");
  }
  for (int i = 0; i < 256 && formats::wholePaletteFile(input); ++i) {
    const screen::PaletteEntry& e = p.palette.palette[i];
    const std::size_t at = 6 * static_cast<std::size_t>(i);
    if (e.red != static_cast<std::int16_t>(dataWord(input, at)) ||
        e.green != static_cast<std::int16_t>(dataWord(input, at + 2)) ||
        e.blue != static_cast<std::int16_t>(dataWord(input, at + 4))) {
      problems.push_back("palette entry " + std::to_string(i) + " is not the file's");
      break;
    }
  }
  expectPaletteShown(problems, r);
  expect(problems, screenOf(r) == before, "the screen changed");
  expectFiles(problems, {name});
  return problems;
}

Problems runConfigRead(Input input) {
  constexpr const char* defaultPalette = "DEFAULT.PAL";
  Problems problems;
  // A well-formed palette, so that only a configuration that is not
  // recognised makes a file: its replacement.
  screen::Screen scratch;
  screen::fillDefaultPalette(scratch);
  const std::vector<std::uint8_t> paletteFile = formats::buildPaletteFile(scratch.palette.palette);
  workspace().prepare({{formats::configFileName, input}, {defaultPalette, paletteFile}});
  Run r("", 20, 20);
  shell::Program& p = r.program;
  p.sheet.frameWidth = p.sheet.frameHeight = 0;
  if (!r.call(problems, [](shell::Program& q) { files::readConfig(q); })) return problems;

  const formats::Settings& s = p.settings;
  expect(problems, s.defaultWidth >= 3 && s.defaultWidth <= 64, "defaultWidth outside 3..64");
  expect(problems, s.defaultHeight >= 3 && s.defaultHeight <= 64, "defaultHeight outside 3..64");
  expect(problems, s.cursorColour >= 1 && s.cursorColour <= 255, "cursorColour outside 1..255");
  expect(problems, formats::configurablePaletteName(s.paletteFileName),
         "paletteFileName could not stand in the file");
  expect(problems, p.sheet.frameWidth == s.defaultWidth && p.sheet.frameHeight == s.defaultHeight,
         "the frame size is not the default");
  const std::vector<std::uint8_t> onDisk = workspace().read(formats::configFileName);
  std::optional<formats::Settings> again = formats::parseConfig(
      std::string_view(reinterpret_cast<const char*>(onDisk.data()), onDisk.size()));
  expect(problems,
         again && again->paletteFileName == s.paletteFileName &&
             again->defaultWidth == s.defaultWidth && again->defaultHeight == s.defaultHeight &&
             again->cursorColour == s.cursorColour,
         "ZORBIT.INI afterwards does not hold the settings in use");
  expect(problems, workspace().read(defaultPalette) == paletteFile, "DEFAULT.PAL was changed");

  // Start-up goes on with the palette the file names; a name that is not
  // there brings the message and the chooser, which Enter answers with
  // DEFAULT.PAL.
  if (problems.empty() && !r.call(problems, [](shell::Program& q) { files::loadPalette(q); })) {
    return problems;
  }
  expectPaletteShown(problems, r);
  expectFiles(problems, {formats::configFileName, defaultPalette});
  return problems;
}

Problems runReplayScript(Input input) {
  Problems problems;
  workspace().prepare({});
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  auto parsed = platform::parseScript(text);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (auto* e = std::get_if<platform::ScriptError>(&parsed)) {
    expect(problems, e->line >= 1 && e->line <= lines, "the error names no line of the script");
    expect(problems, !e->message.empty(), "the error says nothing");
    return problems;
  }
  const auto& commands = std::get<std::vector<ScriptCommand>>(parsed);
  platform::HeadlessOptions o;
  o.directory = workspace().path();
  HeadlessPlatform machine(o);
  // The driver's ranges as start-up sets them (screen::mouseService).
  machine.mouseReset();
  machine.mouseRangeX(0, screen::mouseHalfXMax);
  machine.mouseRangeY(0, screen::mouseYMax);
  platform::SettleDetector settle;
  int lastLine = 1;
  for (const ScriptCommand& c : commands) {
    const std::string at = "line " + std::to_string(c.line) + ": ";
    expect(problems, c.line >= lastLine && c.line <= lines,
           at + "a command out of the script's order");
    lastLine = c.line;
    platform::applyCommand(machine, c, settle);
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
      case Kind::move:
        expect(problems,
               machine.pointerHalfX() >= 0 && machine.pointerHalfX() <= screen::mouseHalfXMax &&
                   machine.pointerY() >= 0 && machine.pointerY() <= screen::mouseYMax,
               at + "the pointer left the driver's range");
        break;
      case Kind::press:
      case Kind::release:
        expect(problems, c.buttons == 1 || c.buttons == 2, at + "a button that is neither");
        break;
      case Kind::key: {
        const platform::Keystroke k = c.keystroke;
        expect(problems,
               (k.character >= 1 && k.character <= 255 && k.scan == 0) ||
                   (k.character == 0 && k.scan >= 1 && k.scan <= 255),
               at + "a keystroke the keyboard cannot give");
        if (machine.keysWaiting() == HeadlessPlatform::keyboardCapacity) machine.flushKeyboard();
        break;
      }
      case Kind::wait:
        expect(problems, std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 86400,
               at + "a wait of no sensible length");
        break;
      case Kind::shot: {
        const std::string& f = c.file;
        std::string ext = f.size() >= 4 ? f.substr(f.size() - 4) : "";
        for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        expect(problems,
               f.size() > 4 && ext == ".png" && f.find_first_of("/\\") == std::string::npos,
               at + "a shot into " + f);
        break;
      }
    }
    if (!problems.empty()) break;
  }
  expectFiles(problems, {});
  return problems;
}

const std::array<Target, 6>& targets() {
  static const std::array<Target, 6> all = {{
      {"sprite_file", runSpriteFileLoad},
      {"copy_from", runCopyFrom},
      {"pcx_import", runPcxImport},
      {"palette_file", runPaletteLoad},
      {"config_file", runConfigRead},
      {"replay_script", runReplayScript},
  }};
  return all;
}

int fuzzOne(Problems (*run)(Input), const std::uint8_t* data, std::size_t size) {
  const Problems problems = run(Input(data, size));
  if (problems.empty()) return 0;
  for (const std::string& p : problems) std::fprintf(stderr, "fuzz harness: %s\n", p.c_str());
  std::abort();
}

}  // namespace fuzzing
