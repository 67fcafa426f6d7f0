/*
 * Checks how the editor's arguments become an action, a sheet name, a record file and a working
 * directory, and what the help text promises. The parsing is a plain function from a list of
 * strings to a result, so one table covers it without starting the editor.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::EditorArguments;
using Action = EditorArguments::Action;

TEST(EditorArguments, OptionsAndTheSheetArgument) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* tail;
    const char* record;
    const char* directory = "";
  };
  // The sheet name is put in upper case, while the record file and directory keep theirs. The path
  // given to --open is split at its last slash, so "/hero.spr" yields the directory "/" and "art/"
  // is refused for want of a file name. A sheet argument, --open and a directory option exclude
  // one another.
  const Case cases[] = {
      {{}, Action::edit, "", ""},
      {{"hero"}, Action::edit, "HERO", ""},
      {{"  art/Hero.pcx"}, Action::edit, "ART/HERO.PCX", ""},
      {{"my", "hero"}, Action::edit, "MY HERO", ""},
      {{"--record", "bug.txt", "hero"}, Action::edit, "HERO", "bug.txt"},
      {{"hero", "--record", "bug.txt"}, Action::edit, "HERO", "bug.txt"},
      {{"--record=Bug.txt"}, Action::edit, "", "Bug.txt"},
      // A file manager's --open: the file's directory is worked in.
      {{"--open", "/home/ann/art/hero.spr"}, Action::edit, "HERO.SPR", "", "/home/ann/art"},
      {{"--open=art/Hero.SPR"}, Action::edit, "HERO.SPR", "", "art"},
      {{"--open", "hero.spr"}, Action::edit, "HERO.SPR", "", ""},
      {{"--open", "/hero.spr"}, Action::edit, "HERO.SPR", "", "/"},
      {{"--open", "my art/my hero.spr", "--record", "b.txt"},
       Action::edit,
       "MY HERO.SPR",
       "b.txt",
       "my art"},
      {{"--directory", "art"}, Action::edit, "", "", "art"},
      {{"-C", "/tmp/x y"}, Action::edit, "", "", "/tmp/x y"},
      {{"--directory=art"}, Action::edit, "", "", "art"},
      {{"--open", "art/"}, Action::refuse, "", ""},
      {{"--open"}, Action::refuse, "", ""},
      {{"-C"}, Action::refuse, "", ""},
      {{"--directory="}, Action::refuse, "", ""},
      {{"--open", "a.spr", "hero"}, Action::refuse, "", ""},
      {{"-C", "art", "hero"}, Action::refuse, "", ""},
      {{"-C", "art", "--open", "b/a.spr"}, Action::refuse, "", ""},
      {{"--help"}, Action::help, "", ""},
      {{"-h", "--bogus"}, Action::help, "", ""},
      {{"hero", "--version"}, Action::version, "", ""},
      {{"-x"}, Action::refuse, "", ""},
      {{"--helpme"}, Action::refuse, "", ""},
      {{"-"}, Action::refuse, "", ""},
      {{"--record"}, Action::refuse, "", ""},
      {{"--record="}, Action::refuse, "", ""},
      {{"--record", "a.txt", "--record", "b.txt"}, Action::refuse, "", ""},
  };
  for (const Case& c : cases) {
    std::string name;
    // Brackets keep the arguments apart in a failure message: [my][hero] is two arguments, [my
    // hero] would be one.
    for (const std::string& a : c.args) name += "[" + a + "]";
    EditorArguments got = shell::parseEditorArguments(c.args);
    EXPECT_EQ(got.action, c.action) << name;
    // The other fields count only when the editor is to start; in the help, version and refuse
    // rows they are mere fillers.
    if (c.action == Action::edit) {
      EXPECT_EQ(got.tail, c.tail) << name;
      EXPECT_EQ(got.recordFile, c.record) << name;
      EXPECT_EQ(got.directory, c.directory) << name;
    }
    if (c.action == Action::refuse) {
      EXPECT_FALSE(got.fault.empty()) << name;
    }
  }
}

TEST(EditorArguments, TheHelpSaysWhatTheArgumentIsAndWhereTheFilesGo) {
  const std::string help = shell::helpText();
  // A search backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(help.rfind(shell::usageLine, 0), 0u) << "it opens with the usage line";
  for (const char* word : {"SHEET", "current directory", "ZORBIT.INI", "DEFAULT.PAL", "--record",
                           "--open", "--directory", "RECOVER.SPR", "F12"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  std::size_t start = 0;
  // Each pass measures one line without its newline; text after the last newline would not be
  // measured.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << "a line fits a terminal: " << help.substr(start, end - start);
  }
}

}  // namespace
