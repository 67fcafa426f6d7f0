// The editor's command line: the one sheet argument, and the few options a
// desktop program is expected to have (help, version, recording a session).
#pragma once

#include <string>
#include <vector>

namespace shell {

inline constexpr const char* programVersion = "2.0";
inline constexpr const char* usageLine =
    "usage: zorbit [--record SCRIPT.txt] [--directory DIR | --open PATH | SHEET]";

struct EditorArguments {
  enum class Action { edit, help, version, refuse };
  Action action = Action::edit;
  // The sheet argument as the program takes it (every argument that is not
  // an option, joined by blanks), in upper case without leading blanks.
  std::string tail;
  std::string recordFile;  // --record FILE: where to write the session
  // The directory to work in (--directory DIR, -C DIR, or the directory of
  // --open's file); empty for the current one.
  std::string directory;
  std::string fault;  // for refuse: what was wrong
};

// Reads the arguments after the program's name. Anything starting with "-"
// other than --help (-h), --version, --record FILE, --directory DIR (-C DIR)
// and --open PATH (each also as --NAME=VALUE) is refused; so is an option
// given twice, and --open or --directory beside a sheet argument or each
// other. --open PATH works in PATH's directory and opens the file by its
// name there, as the sheet argument would.
EditorArguments parseEditorArguments(const std::vector<std::string>& arguments);

// What `zorbit --help` prints: what the editor does, its argument, its
// options and where its files go.
std::string helpText();

}  // namespace shell
