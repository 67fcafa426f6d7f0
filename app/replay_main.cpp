// zorbit-replay [--window WxH] SCRIPT [FILE.spr]: runs the editor headless in
// the current directory with a script of user input; exits 0, 1 when a shot
// could not be written, or 2 for a bad script. With --window each shot is the
// picture as a window of that size shows it, instead of the indexed 320 x 200
// screen.
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/headless/session.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

constexpr const char* usage = "usage: zorbit-replay [--window WxH] SCRIPT [FILE.spr]";

// "WxH" with each side 1 to 16384 (a window of a few screens at most).
bool parseSize(const std::string& text, int& width, int& height) {
  // Keeps the larger side at 16384, so even the largest picture has 268,435,456 pixels, a count
  // that still fits an int.
  constexpr int largest = 16384;
  int w = 0, h = 0;
  char x = 0, rest = 0;
  // The fourth conversion is there to fail: "960x720" fills three values and passes, while
  // "960x720p" fills four and "960" only one, so both are refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x') return false;
  if (w < 1 || h < 1 || w > largest || h > largest) return false;
  // The outputs are written only once the whole text has passed; a refused size leaves the
  // caller's values alone.
  width = w;
  height = h;
  return true;
}

}  // namespace

// The leading newline puts a blank line between the usage line and this text when --help prints
// them together.
constexpr const char* helpText =
    "\n"
    "Plays a script of user input to the editor without a window, in the current\n"
    "directory, as zorbit --record writes one: the same screens and the same files\n"
    "as the session it was recorded from, when run in a copy of the directory the\n"
    "session started in. FILE.spr is the sheet to open, as on zorbit's command\n"
    "line. One command a line; # starts a comment:\n"
    "  move X Y               the pointer to screen pixel (X, Y)\n"
    "  press [left|right]     a button goes down;  release [left|right]  up\n"
    "  click X Y [left|right] move, press, release\n"
    "  key NAME               one keystroke: a character, Enter, Esc, Backspace,\n"
    "                         Tab, Space, Up, Down, Left, Right, Home, End, PageUp,\n"
    "                         PageDown, Insert, Delete, F1..F12\n"
    "  type TEXT              each character of the rest of the line\n"
    "  wait SECONDS           time passes with no input\n"
    "  shot FILE.png          the screen as an indexed PNG\n"
    "\n"
    "  --window WxH  each shot as a window of that size shows the picture\n"
    "  --help        print this text;  --version  print the version\n"
    "\n"
    "Exit status: 0 done, 1 a shot that could not be written, 2 a bad script.\n";

// Each return of 2 comes before the session is made, so that status means no command of the script
// was played.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("%s\n%s", usage, helpText);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("zorbit-replay %s\n", shell::programVersion);
    return 0;
  }
  // Without --window both stay 0 and are still handed to setShotWindow below.
  int windowWidth = 0, windowHeight = 0;
  if (argc >= 2 && std::string(argv[1]) == "--window") {
    // The count is tested first because argv[2] is null when --window is the last argument, and a
    // string can't be built from null.
    if (argc < 3 || !parseSize(argv[2], windowWidth, windowHeight)) {
      std::fprintf(stderr, "zorbit-replay: --window needs a size such as 960x720\n%s\n", usage);
      return 2;
    }
    // Shifts the script to argv[1] and the sheet to argv[2], as without the option: five arguments
    // become three. From here argv[0] is the size text, not the program's name.
    argv += 2;
    argc -= 2;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "%s\n", usage);
    return 2;
  }
  // Far more than a recorded session of hours; a longer file is refused
  // unread.
  constexpr std::size_t longestScriptBytes = std::size_t{16} << 20;
  std::string why;
  const auto bytes = platform::readFileAt(argv[1], longestScriptBytes, why);
  if (!bytes) {
    std::fprintf(stderr, "%s: cannot read the script: %s\n", argv[1], why.c_str());
    return 2;
  }
  const std::string text(bytes->begin(), bytes->end());

  // The whole script is parsed before anything runs, so a mistake on its last line leaves the
  // directory untouched.
  auto parsed = platform::parseScript(text);
  if (auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], error->line, error->message.c_str());
    return 2;
  }

  platform::HeadlessOptions options;
  if (argc == 3) {
    std::string tail = argv[2];
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast. "hero.spr" becomes "HERO.SPR".
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    options.commandTail = tail;
  }
  // Declared before the session, whose callback holds a reference to it, so that it is destroyed
  // after the session.
  auto program = std::make_unique<shell::Program>();
  platform::Session session([&](platform::Platform& io) { return shell::run(*program, io); },
                            options);
  session.setShotWindow(windowWidth, windowHeight);
  session.start();
  for (const platform::ScriptCommand& c : std::get<std::vector<platform::ScriptCommand>>(parsed)) {
    // A false result with no shot failure ends the replay early, skips the remaining commands and
    // still exits 0.
    if (session.apply(c)) continue;
    if (const std::optional<std::string>& why = session.shotFailure()) {
      std::fprintf(stderr, "%s:%d: shot %s not written: %s\n", argv[1], c.line, c.file.c_str(),
                   why->c_str());
      session.stop();
      return 1;
    }
    break;
  }
  session.stop();
  return 0;
}
