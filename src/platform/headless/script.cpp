/*
 * Turns script text into a list of commands, and keystrokes into names and back. parseScript takes
 * the text line by line, splits off the verb, checks the remaining words with the small helpers
 * and gives up at the first bad line, returning its number and a message instead of the list. Both
 * naming functions use the same key table, so a name that keystrokeName gives is read back by
 * keystrokeNamed as the same keystroke.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/keys.h"

namespace platform {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a number that fits an int: "-5" passes, while "12x", "+5" and an
// overflowing value give nothing.
std::optional<int> integer(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// std::stod throws on a word that is no number or is out of range, hence the catch. It also
// accepts "inf" and "nan", which the finite test turns away, and stops early at "1.5s", which the
// length test catches.
std::optional<double> number(const std::string& s) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// The button word at index at is optional and stands for left when missing; a further word after
// it is refused. The results are the button bits, 1 for left and 2 for right.
std::optional<int> buttonNamed(const std::vector<std::string>& w, std::size_t at) {
  if (w.size() <= at) return 1;
  if (w.size() > at + 1) return std::nullopt;
  std::string name = lower(w[at]);
  if (name == "left") return 1;
  if (name == "right") return 2;
  return std::nullopt;
}

// keystrokeName returns the first entry that matches, so "Esc" has to stay ahead of "Escape" to be
// the name written.
struct Named {
  const char* name;
  Keystroke key;
};
// As the recorder writes them; a script may spell them in any case.
const Named namedKeys[] = {
    {"Enter", {13, 0}},
    {"Esc", {27, 0}},
    {"Escape", {27, 0}},
    {"Backspace", {8, 0}},
    {"Tab", {9, 0}},
    {"Space", {32, 0}},
    {"Up", {0, scanUp}},
    {"Down", {0, scanDown}},
    {"Left", {0, scanLeft}},
    {"Right", {0, scanRight}},
    {"Home", {0, scanHome}},
    {"End", {0, scanEnd}},
    {"PageUp", {0, scanPageUp}},
    {"PageDown", {0, scanPageDown}},
    {"Insert", {0, scanInsert}},
    {"Delete", {0, scanDelete}},
};

}  // namespace

std::optional<Keystroke> keystrokeNamed(std::string_view name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // A blank (32) is left out, as it has the name "Space".
    if (c >= 33 && c <= 126) return Keystroke{c, 0};
    return std::nullopt;
  }
  std::string n = lower(name);
  for (const Named& entry : namedKeys) {
    if (n == lower(entry.name)) return entry.key;
  }
  // A lone "f" was taken above as a character. "F5" gives 5, while "F13" falls through to no key.
  if (n.size() >= 2 && n[0] == 'f') {
    std::optional<int> f = integer(n.substr(1));
    if (f && *f >= 1 && *f <= 12) return Keystroke{0, functionKeyScan(*f)};
  }
  // Letters map to 1 to 26: "Ctrl+C" gives 3.
  if (n.size() == 6 && n.rfind("ctrl+", 0) == 0 && n[5] >= 'a' && n[5] <= 'z') {
    return Keystroke{n[5] - 'a' + 1, 0};
  }
  return std::nullopt;
}

std::optional<std::string> keystrokeName(Keystroke k) {
  if (k.scan == 0 && k.character >= 33 && k.character <= 126) {
    return std::string(1, static_cast<char>(k.character));
  }
  // Looked up before the Ctrl names, because the codes overlap: 13 is written as "Enter" and not
  // as "Ctrl+M".
  for (const Named& entry : namedKeys) {
    if (entry.key.character == k.character && entry.key.scan == k.scan) return entry.name;
  }
  if (k.character == 0) {
    for (int f = 1; f <= 12; ++f) {
      if (k.scan == functionKeyScan(f)) return "F" + std::to_string(f);
    }
  }
  if (k.scan == 0 && k.character >= 1 && k.character <= 26) {
    return std::string("Ctrl+") + static_cast<char>('A' + k.character - 1);
  }
  return std::nullopt;
}

std::variant<std::vector<ScriptCommand>, ScriptError> parseScript(std::string_view text) {
  std::vector<ScriptCommand> out;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <=, empty text or text after a final line feed still gets one pass, as an empty line that
  // adds no command.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Drops the carriage return of a CR LF ending, which would otherwise stick to the last word or
    // be refused by type.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::string_view body = raw.substr(first);
    std::size_t space = body.find_first_of(" \t");
    std::string verb = lower(body.substr(0, space));
    // Just one blank after the verb is removed, so "type  a" with two blanks types a blank and
    // then "a".
    std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);
    auto error = [&](const std::string& message) { return ScriptError{lineNo, message}; };

    ScriptCommand c;
    c.line = lineNo;
    if (verb == "type") {
      // The rest of the line is the text, blanks and "#" included.
      for (char ch : rest) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 32 || u > 126) return error("type: only printable characters can be typed");
        // One key command for each character, all with the same line number; "type" with no text
        // adds none.
        c.kind = ScriptCommand::Kind::key;
        c.keystroke = {u, 0};
        out.push_back(c);
      }
      if (end == text.size()) break;
      continue;
    }
    // A comment needs a blank before its "#". The blank after the verb is already gone from rest,
    // so "key #" still names that key.
    std::size_t hash = rest.find(" #");
    if (hash != std::string_view::npos) rest = rest.substr(0, hash);
    std::vector<std::string> w = words(rest);

    if (verb == "move" || verb == "click") {
      if (w.size() < 2) return error(verb + ": needs X and Y");
      std::optional<int> x = integer(w[0]), y = integer(w[1]);
      if (!x || !y) return error(verb + ": X and Y must be whole numbers");
      c.kind = ScriptCommand::Kind::move;
      c.x = *x;
      c.y = *y;
      if (verb == "move") {
        if (w.size() != 2) return error("move: takes only X and Y");
        out.push_back(c);
      } else {
        // A click becomes three commands: "click 10 20 right" gives a move to 10, 20, then a press
        // and a release of button 2. push_back copies c, so it can be changed and added again.
        std::optional<int> b = buttonNamed(w, 2);
        if (!b) return error("click: the button is left or right");
        out.push_back(c);
        c.kind = ScriptCommand::Kind::press;
        c.buttons = *b;
        out.push_back(c);
        c.kind = ScriptCommand::Kind::release;
        out.push_back(c);
      }
    } else if (verb == "press" || verb == "release") {
      std::optional<int> b = buttonNamed(w, 0);
      if (!b) return error(verb + ": the button is left or right");
      c.kind = verb == "press" ? ScriptCommand::Kind::press : ScriptCommand::Kind::release;
      c.buttons = *b;
      out.push_back(c);
    } else if (verb == "key") {
      if (w.size() != 1) return error("key: needs one key name");
      std::optional<Keystroke> k = keystrokeNamed(w[0]);
      if (!k) return error("key: unknown key " + w[0]);
      c.kind = ScriptCommand::Kind::key;
      c.keystroke = *k;
      out.push_back(c);
    } else if (verb == "wait") {
      // "wait 2.5" has one word and "wait until 2.5" two. The count is tested before w.back() is
      // read, as a bare "wait" leaves w empty.
      c.fromStart = w.size() == 2 && lower(w[0]) == "until";
      std::optional<double> s =
          w.size() == (c.fromStart ? 2u : 1u) ? number(w.back()) : std::nullopt;
      if (!s || *s < 0) return error("wait: needs seconds, 0 or more");
      if (*s > maxWaitSeconds) {
        return error("wait: at most " + std::to_string(static_cast<int>(maxWaitSeconds)) +
                     " seconds (a day)");
      }
      c.kind = ScriptCommand::Kind::wait;
      c.seconds = *s;
      out.push_back(c);
    } else if (verb == "shot") {
      if (w.size() != 1) return error("shot: needs one file name");
      const std::string& f = w[0];
      bool plain = f.find('/') == std::string::npos && f.find('\\') == std::string::npos;
      // The size test comes before substr, where size() - 4 would wrap round for a shorter name.
      // It also asks for something ahead of the ending: ".png" is refused, "a.PNG" passes.
      if (!plain || f.size() < 5 || lower(f.substr(f.size() - 4)) != ".png")
        return error("shot: the file is a plain name ending in .png");
      c.kind = ScriptCommand::Kind::shot;
      c.file = f;
      out.push_back(c);
    } else {
      return error("unknown command " + verb);
    }
    if (end == text.size()) break;
  }
  return out;
}

}  // namespace platform
