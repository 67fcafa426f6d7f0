/*
 * Tests the script language and the recorder that writes it. The first tests pass single key names
 * and script lines through the parser and compare the commands or error messages that come out;
 * one of them also runs waits against the headless machine's clock. The last test closes the
 * circle: a scripted session of the editor is recorded to a temporary file, the recorded lines are
 * compared with the inputs given, and the same lines are then run in a second editor whose picture
 * must match the first.
 */
#include "platform/headless/recording_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/headless/session.h"
#include "shell/startup.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace {

using platform::Keystroke;

// Tries characters 1 to 126 with scan 0 and scans 1 to 255 with character 0, skipping those
// without a name. A name leads back to a single keystroke, so two keys sharing one name would fail
// the comparison for at least one of them.
TEST(ScriptLanguage, EveryKeystrokeWithANameGivesThatNameBack) {
  std::vector<Keystroke> keys;
  for (int c = 1; c <= 126; ++c) keys.push_back({c, 0});
  for (int scan = 1; scan <= 255; ++scan) keys.push_back({0, scan});
  int named = 0;
  for (Keystroke k : keys) {
    std::optional<std::string> name = platform::keystrokeName(k);
    if (!name) continue;
    // The Ctrl letters are characters 1 to 26, but 8, 9 and 13 go by Backspace, Tab and Enter,
    // which leaves the 23 in the sum below. A key that gains or loses a name changes the total.
    ++named;
    std::optional<Keystroke> back = platform::keystrokeNamed(*name);
    ASSERT_TRUE(back) << *name;
    EXPECT_EQ(back->character, k.character) << *name;
    EXPECT_EQ(back->scan, k.scan) << *name;
  }
  // Ctrl+A..Z less the three with keys of their own, 94 printable characters
  // and Space, Enter Esc Backspace Tab, 10 navigation keys and F1..F12.
  EXPECT_EQ(named, 23 + 94 + 1 + 4 + 10 + 12);
  EXPECT_EQ(platform::keystrokeName({2, 0}), "Ctrl+B");
  EXPECT_EQ(platform::keystrokeName({0, 76}), std::nullopt) << "the keypad's 5 has no name";
}

// A shot goes into the session's own directory: a plain name ending in .png
// in any case, never a path with either separator.
TEST(ScriptLanguage, AShotIsAPlainNameEndingInPng) {
  struct Case {
    const char* line;
    bool parses;
  };
  const Case cases[] = {
      {"shot A.png", true},        {"shot ZSHOT000.PNG", true},
      {"shot sub/A.png", false},   {"shot sub\\A.png", false},
      {"shot /A.png", false},      {"shot .png", false},
      {"shot A.gif", false},       {"shot", false},
      {"shot A.png B.png", false},
  };
  for (const Case& c : cases) {
    auto parsed = platform::parseScript(c.line);
    if (auto* e = std::get_if<platform::ScriptError>(&parsed)) {
      EXPECT_FALSE(c.parses) << c.line << ": " << e->message;
      EXPECT_EQ(e->line, 1) << c.line;
      EXPECT_EQ(e->message.rfind("shot: ", 0), 0u) << c.line << ": " << e->message;
      continue;
    }
    ASSERT_TRUE(c.parses) << c.line;
    const auto& commands = std::get<std::vector<platform::ScriptCommand>>(parsed);
    ASSERT_EQ(commands.size(), 1u) << c.line;
    EXPECT_EQ(commands[0].kind, platform::ScriptCommand::Kind::shot) << c.line;
    // Five characters are "shot ", so "shot ZSHOT000.PNG" must give "ZSHOT000.PNG" with its case
    // kept.
    EXPECT_EQ(commands[0].file, std::string(c.line).substr(5)) << c.line;
  }
}

// A wait beyond what a script may ask for says where the limit is.
TEST(ScriptLanguage, AWaitTooLongOrNotANumberSaysWhy) {
  struct Case {
    const char* line;
    const char* message;  // empty when it parses
  };
  // The limit itself is allowed and anything above it is not: 86400 parses, 86400.5 does not. Both
  // forms of wait share the limit and its message.
  const Case cases[] = {
      {"wait 86400", ""},
      {"wait until 86400", ""},
      {"wait 86400.5", "wait: at most 86400 seconds (a day)"},
      {"wait until 100000", "wait: at most 86400 seconds (a day)"},
      {"wait 1e9", "wait: at most 86400 seconds (a day)"},
      {"wait -1", "wait: needs seconds, 0 or more"},
      {"wait soon", "wait: needs seconds, 0 or more"},
  };
  for (const Case& c : cases) {
    auto parsed = platform::parseScript(c.line);
    const auto* e = std::get_if<platform::ScriptError>(&parsed);
    EXPECT_EQ(e ? e->message : std::string(), c.message) << c.line;
  }
}

TEST(ScriptLanguage, WaitUntilCountsFromTheFirstInputPoll) {
  struct Case {
    const char* line;
    bool parses;
    bool fromStart;
    double seconds;
  };
  const Case cases[] = {
      {"wait until 2.5", true, true, 2.5}, {"WAIT UNTIL 0.001", true, true, 0.001},
      {"wait 0.25", true, false, 0.25},    {"wait until", false, false, 0},
      {"wait until -1", false, false, 0},  {"wait soon 2", false, false, 0},
      {"wait until 2 3", false, false, 0},
  };
  for (const Case& c : cases) {
    auto parsed = platform::parseScript(c.line);
    ASSERT_EQ(std::holds_alternative<std::vector<platform::ScriptCommand>>(parsed), c.parses)
        << c.line;
    // A refused line holds a ScriptError, and taking the commands out of it would throw.
    if (!c.parses) continue;
    const platform::ScriptCommand& w = std::get<0>(parsed).front();
    EXPECT_EQ(w.fromStart, c.fromStart) << c.line;
    EXPECT_DOUBLE_EQ(w.seconds, c.seconds) << c.line;
  }

  const testing_support::ScratchDirectory directory("wait-until");
  platform::HeadlessOptions options;
  options.directory = directory.path();
  platform::Session session(
      [](platform::Platform& io) {
        // The program only polls the mouse and never ends by itself. The return after the loop is
        // not reached, but it gives the lambda its int result.
        for (;;) io.mouseRead();
        return 0;
      },
      options);
  session.start();
  const std::int64_t first = session.machine().firstPollMs();
  // The first wait ends about 300 ms after the first poll, when 0.2 s from the start is already
  // past, so the second must add nothing. Counted from its own beginning it would end near 500 ms
  // and miss the 320 limit.
  ASSERT_FALSE(session.run("wait 0.3\nwait until 0.2"));
  EXPECT_LT(session.machine().clockMs() - first, 320) << "0.2 s from the start had passed";
  // From about 300 ms this must stop at 1500 ms, with 20 ms of slack; a wait counted from here
  // would end near 1800.
  ASSERT_FALSE(session.run("wait until 1.5"));
  EXPECT_GE(session.machine().clockMs() - first, 1500);
  EXPECT_LT(session.machine().clockMs() - first, 1520) << "not 1.5 s after the earlier waits";
}

// The editor on the headless machine in a fresh directory holding HERO.SPR,
// its input recorded when `out` is given.
class Editor {
 public:
  explicit Editor(std::FILE* out = nullptr) {
    directory_.write("HERO.SPR", testing_support::spriteFileBytes(20, 20, 3));
    platform::HeadlessOptions options;
    options.directory = directory_.path();
    options.commandTail = "HERO";
    session_ = std::make_unique<platform::Session>(
        [this, out](platform::Platform& io) {
          if (!out) return shell::run(program_, io);
          // The recorder lives on this lambda's stack for as long as the program runs and stands
          // between it and the real platform. The file stays the caller's to close.
          platform::RecordingPlatform recorder(io, out, "a test\nof two lines");
          return shell::run(program_, recorder);
        },
        options);
  }
  // The session is stopped while program_ and directory_ still exist, since the running lambda
  // uses program_ through this.
  ~Editor() { session_->stop(); }
  platform::Session& session() { return *session_; }
  shell::Program& program() { return program_; }

 private:
  testing_support::ScratchDirectory directory_{"recording"};
  shell::Program program_;
  // Declared last so that it is destroyed first, before the program and the directory it works on.
  std::unique_ptr<platform::Session> session_;
};

// Goes back to the start of the file first, so the writer must be finished. A final line without a
// newline is still returned.
std::vector<std::string> linesOf(std::FILE* f) {
  std::rewind(f);
  std::vector<std::string> out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, f)) {
    std::string s = buffer;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  return out;
}

TEST(RecordingPlatform, WritesTheInputsTheProgramTookAndReplaysToTheSameSheet) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The info boxes, Flip x on cell 1, the main menu by Ctrl+B and Esc, two
  // characters the sheet ignores, and a move with the right button held.
  const std::string input =
      "key Enter\nkey Enter\nclick 30 10\nclick 40 66\nkey Ctrl+B\nkey Esc\ntype a#\n"
      "move 100 100\npress right\nmove 120 100\nrelease right\nkey Esc";
  std::vector<std::uint8_t> flipped;
  {
    Editor e(out);
    e.session().start();
    ASSERT_FALSE(e.session().run(input));
    // Copied out because the program and its surface end with this block, which also stops the
    // session before the recording is read.
    flipped.assign(e.program().surface.pixels.begin(), e.program().surface.pixels.end());
  }
  std::vector<std::string> lines = linesOf(out);
  std::fclose(out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "# a test");
  EXPECT_EQ(lines[1], "# of two lines");
  std::string recorded;
  std::string script;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    script += lines[i] + "\n";
    // The times stay in the script, which needs them to replay at the same pace, but are left out
    // of the comparison with the inputs.
    if (lines[i].rfind("wait until ", 0) != 0) recorded += lines[i] + "\n";
  }
  // The pointer the boxes move onto their rows, and back, is not the user's.
  EXPECT_EQ(recorded,
            "key Enter\nkey Enter\nmove 30 10\npress left\nrelease left\nmove 40 66\n"
            "press left\nrelease left\nkey Ctrl+B\nkey Esc\nkey a\nkey #\nmove 100 100\n"
            "press right\nmove 120 100\nrelease right\nkey Esc\n");

  Editor again;
  again.session().start();
  ASSERT_FALSE(again.session().run(script));
  const sheet::Sheet& g = again.program().sheet;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The cell box blinks on its own time; the frames do not.
      const bool gridLine = x % g.pitchX == 0 || y % g.pitchY == 0;
      if (gridLine) continue;
      // Pixels lie row by row, 320 to a row: (5, 2) is at 2 * 320 + 5 = 645. The assertion stops
      // at the first difference instead of reporting up to 64000 of them.
      ASSERT_EQ(again.program().surface.pixels[y * 320 + x], flipped[y * 320 + x])
          << "(" << x << ", " << y << ")";
    }
  }
}

}  // namespace
