/*
 * Turns the program's arguments into one EditorArguments and holds the help text. Parsing is a
 * single pass from left to right that stops at the first help, version or fault; what remains is
 * either plain sheet words or one placement by --open or --directory. An --open path is then split
 * into a directory and a sheet word, so both ways of naming a sheet end in the same commandTail
 * call.
 */
#include "shell/command_line.h"

#include "platform/command_tail.h"

namespace shell {

EditorArguments parseEditorArguments(const std::vector<std::string>& arguments) {
  EditorArguments out;
  std::vector<std::string> sheetWords;
  bool recording = false, placed = false;
  std::string openPath;
  // Returns a copy of out, so the caller has to return the result at once to end the parse. Fields
  // filled by earlier options stay filled.
  auto refuse = [&](std::string fault) {
    out.action = EditorArguments::Action::refuse;
    out.fault = std::move(fault);
    return out;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Acts at once, without reading the rest: --help --bogus gives help, while --bogus --help is
    // refused.
    if (a == "--help" || a == "-h") {
      out.action = EditorArguments::Action::help;
      return out;
    }
    if (a == "--version") {
      out.action = EditorArguments::Action::version;
      return out;
    }
    // An option with a value: --NAME VALUE or --NAME=VALUE (and -C DIR).
    std::string option = a, value;
    // Only arguments that begin with -- are split, at their first equals sign: --open=a=b.spr
    // gives the value a=b.spr, and a sheet word a=b stays whole.
    const std::size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    if (equals != std::string::npos) {
      option = a.substr(0, equals);
      value = a.substr(equals + 1);
    }
    // Folded in here so that -C shares the checks and messages of --directory.
    if (option == "-C") option = "--directory";
    if (option == "--record" || option == "--directory" || option == "--open") {
      // The next argument is consumed even if it begins with a dash. After an equals sign nothing
      // more is taken, so --record= is refused as empty.
      if (equals == std::string::npos && i + 1 < arguments.size()) value = arguments[++i];
      if (value.empty()) {
        return refuse(option + (option == "--directory" ? " needs a directory"
                                                        : " needs the name of a file"));
      }
      if (option == "--record") {
        if (recording) return refuse("--record is given twice");
        recording = true;
        out.recordFile = value;
      } else {
        if (placed) return refuse("--open and --directory are given more than once");
        placed = true;
        if (option == "--directory") {
          out.directory = value;
        } else {
          openPath = value;
        }
      }
      continue;
    }
    if (!a.empty() && a[0] == '-') return refuse("unknown option " + a);
    sheetWords.push_back(a);
  }
  if (placed && !sheetWords.empty()) {
    return refuse("a sheet is named beside --open or --directory");
  }
  if (!openPath.empty()) {
    // The file's own directory becomes the one the program works in, and
    // its name is the sheet argument there.
    const std::size_t slash = openPath.find_last_of('/');
    if (slash == std::string::npos) {
      sheetWords.push_back(openPath);
    } else {
      out.directory = slash == 0 ? "/" : openPath.substr(0, slash);
      sheetWords.push_back(openPath.substr(slash + 1));
    }
    // A path that ends in a slash leaves an empty word here. back() has a word to return, as both
    // branches above push one.
    if (sheetWords.back().empty())
      return refuse("--open needs the name of a file, not a directory");
  }
  out.tail = platform::commandTail(sheetWords);
  return out;
}

std::string helpText() {
  return std::string(usageLine) +
         "\n"
         "\n"
         "Zorbit edits sprite sheets: frames of 3 to 64 pixels a side in 256 colours,\n"
         "for programs that draw on a 320 x 200 screen. It opens a window of its own;\n"
         "a right click or Esc opens the main menu, a left click or Enter on a frame\n"
         "the edit menu of that frame.\n"
         "\n"
         "SHEET    the sprite file to open from the current directory: its directory\n"
         "         and extension are dropped and .SPR is added, so hero, HERO.SPR and\n"
         "         art/hero.pcx all open HERO.SPR. Without it, or when there is no such\n"
         "         file, the sheet starts empty.\n"
         "\n"
         "Options:\n"
         "  --open PATH          work in the directory of PATH and open its sheet\n"
         "                       there (what the file manager and the menu run)\n"
         "  --directory DIR, -C DIR\n"
         "                       work in DIR, with an empty sheet\n"
         "  --record SCRIPT.txt  write every input of the session to SCRIPT.txt, a\n"
         "                       script that zorbit-replay plays back headless in a\n"
         "                       copy of the starting directory (with the same SHEET)\n"
         "  --help               print this text\n"
         "  --version            print the version\n"
         "\n"
         "Files: every file is read from and written to the current directory, and\n"
         "names are matched without regard to case:\n"
         "  ZORBIT.INI     the settings (palette, frame size for New, cursor colour),\n"
         "                 made on the first run\n"
         "  DEFAULT.PAL    the first palette, made on the first run\n"
         "  *.SPR          sprite sheets;  *.PAL palettes;  *.PCX pictures to import\n"
         "  ZSHOTnnn.PNG   screenshots, taken with F12\n"
         "  RECOVER.SPR    the unsaved sheet, when the system ended the program\n"
         "                 (a logout, a closed terminal); RECOVER1.SPR and so on when\n"
         "                 that name is taken\n";
}

}  // namespace shell
