/*
 * Turns the words of a command line into one call of a command function and an exit status. A
 * table gives, for each command, its options, its number of files and a small function that runs
 * it. runConvert looks the command up, answers requests for help, splits the words into files and
 * options, and hands them to that function through an OptionReader. The reader checks values as
 * they are asked for and keeps the first fault, and a command that reads options starts its work
 * only when there is none. runConvert prints that fault; what goes wrong later is left to the
 * command to report.
 */
#include "convert/cli.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "convert/cli_help.h"
#include "convert/commands.h"
#include "convert/describe.h"
#include "convert/file_io.h"
#include "convert/frame_selection.h"
#include "formats/image_block.h"
#include "formats/rounding.h"

namespace convert {
namespace {

// Names are kept without the leading dashes. An option that takes no value is stored with an empty
// one, so that its presence is what counts.
struct OptionDef {
  std::string_view name;
  bool takesValue;
  bool repeatable = false;  // may be given more than once
};

// An option goes to one of the two maps by its repeatable mark: a repeatable one is found in
// repeated even when given once. std::less<> lets the maps be searched with a string_view without
// building a string.
struct Arguments {
  std::vector<std::string> files;
  std::map<std::string, std::string, std::less<>> options;
  std::map<std::string, std::vector<std::string>, std::less<>> repeated;
};

// Reads the options of one command, collecting the first fault.
class OptionReader {
 public:
  // Keeps a reference, so the Arguments must outlive the reader.
  explicit OptionReader(const Arguments& a) : args_(a) {}

  // Looks at the options given once at most; for a repeatable one, such as --tag, test whether
  // all() is empty.
  bool has(std::string_view name) const { return args_.options.count(name) != 0; }

  // A required option. When it is missing the fault is noted and an empty string stands in, so the
  // caller can go on reading but must look at fault() before it uses anything.
  std::string text(std::string_view name) {
    const auto it = args_.options.find(name);
    if (it != args_.options.end()) return it->second;
    fail("--" + std::string(name) + " is needed");
    return "";
  }

  // Every value of a repeatable option, in the order given.
  std::vector<std::string> all(std::string_view name) const {
    const auto it = args_.repeated.find(name);
    return it == args_.repeated.end() ? std::vector<std::string>{} : it->second;
  }

  // A frame selection (frame_selection.h); none when absent.
  FrameSelection frames(std::string_view name) {
    const auto it = args_.options.find(name);
    if (it == args_.options.end()) return {};
    FrameSelection s = parseFrameSelection(it->second);
    if (!s.fault.empty()) fail("--" + std::string(name) + ": " + s.fault);
    return s;
  }

  // Absent and empty differ here: --data= yields an empty string, not nullopt.
  std::optional<std::string> optionalText(std::string_view name) const {
    const auto it = args_.options.find(name);
    if (it == args_.options.end()) return std::nullopt;
    return it->second;
  }

  // A whole number low..high; fallback when the option is absent and not
  // required.
  std::optional<int> number(std::string_view name, int low, int high, bool required = false) {
    const auto it = args_.options.find(name);
    if (it == args_.options.end()) {
      if (required) fail("--" + std::string(name) + " is needed");
      return std::nullopt;
    }
    // The whole text must be a number in range: 12x, +3 and an empty value are faults, and so is a
    // number too large for an int.
    int v = 0;
    if (!parseWhole(it->second, v) || v < low || v > high) {
      fail("--" + std::string(name) + " wants a whole number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + it->second + "\"");
      return std::nullopt;
    }
    return v;
  }

  // WxH with both sides 3..64.
  void frameSize(std::string_view name, int& width, int& height) {
    // Width and height are written only when both are good, so a fault leaves the caller's values
    // as they were. A fault noted earlier by another option ends the work here too.
    const std::string value = text(name);
    if (!fault_.empty()) return;
    // Splits at the first x: 20x20 gives 20 and 20, while 20x20x3 leaves 20x3 as the height, which
    // is not a whole number.
    const std::size_t x = value.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !parseWhole(value.substr(0, x), w) ||
        !parseWhole(value.substr(x + 1), h) || !formats::validSide(w) || !formats::validSide(h)) {
      fail("--" + std::string(name) + " wants WxH with both sides 3..64, as 20x20, not \"" + value +
           "\"");
      return;
    }
    width = w;
    height = h;
  }

  // A comma list of durations in seconds, each as a whole number of
  // `unit`ths of a second (rounded half to even) from low to high; none when
  // the option is absent. `range` says the limits in the fault.
  std::optional<std::vector<int>> durations(std::string_view name, int unit, int low, int high,
                                            std::string_view range) {
    const auto it = args_.options.find(name);
    if (it == args_.options.end()) return std::nullopt;
    std::vector<int> values;
    // Takes the text up to the next comma on each turn. With a unit of 1000, 0.1,0.25 gives 100
    // and 250.
    std::string_view rest = it->second;
    while (true) {
      const std::string_view item = rest.substr(0, rest.find(','));
      double seconds = 0;
      const char* end = item.data() + item.size();
      const auto [ptr, ec] = std::from_chars(item.data(), end, seconds);
      // The bound of 1e6 seconds keeps the product within an int (1e6 x 1000 is 1e9) and turns
      // infinity away; NaN fails the comparison with 0. What is not a usable number becomes -1,
      // below the low limit of 1 that the callers pass. With a unit of 100, 0.125 is 12.5 and
      // rounds to 12.
      const int v =
          !item.empty() && ec == std::errc() && ptr == end && seconds >= 0 && seconds < 1e6
              ? formats::roundEven(seconds * unit)
              : -1;
      if (v < low || v > high) {
        fail("--" + std::string(name) + " wants seconds from " + std::string(range) +
             ", or a comma list of them, not \"" + std::string(item) + "\"");
        return std::nullopt;
      }
      values.push_back(v);
      // An item as long as what remains had no comma after it, so it was the last. After a
      // trailing comma the next item is empty, and is refused.
      if (item.size() == rest.size()) break;
      rest.remove_prefix(item.size() + 1);
    }
    return values;
  }

  // Later faults are dropped, as the user is shown one line. Which fault comes first depends on
  // the order in which the command reads its options, not on their order in the command line.
  void fail(const std::string& fault) {
    if (fault_.empty()) fault_ = fault;
  }
  const std::string& fault() const { return fault_; }

 private:
  // from_chars stops at the first character it cannot use, so ptr must have reached the end. It
  // takes a minus sign, but neither a plus nor leading blanks.
  static bool parseWhole(std::string_view s, int& v) {
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    return !s.empty() && ec == std::errc() && ptr == end;
  }

  const Arguments& args_;
  std::string fault_;
};

constexpr int maximumScale = 64;
constexpr int maximumSpacing = 4096;
constexpr int maximumCount = 65535;
// The same 655.35 seconds as the 65535 hundredths that runGif allows.
constexpr int maximumMilliseconds = 655350;

// "NAME:A-B[:MS][:DIRECTION]": a tag's name, its run of frames, and
// optionally its frames' duration in milliseconds and the direction it plays
// in. The name may hold colons; the fields are taken from the right.
std::optional<TagOption> tagOption(const std::string& text) {
  // Splits at every colon, then takes fields off the end. From walk:0-3:150:pingpong go pingpong,
  // then 150, then 0-3, and walk is left as the name. In a:b:0-3 the run is already last, and the
  // two fields before it are joined again as a:b.
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string::npos ? colon : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  TagOption tag;
  constexpr std::pair<std::string_view, TagDirection> directions[] = {
      {"forward", TagDirection::forward},
      {"reverse", TagDirection::reverse},
      {"pingpong", TagDirection::pingpong}};
  // A direction counts only among more than two fields, so that a name and a run can still stand
  // before it: in walk:forward the last word is taken for the run.
  for (const auto& [word, direction] : directions) {
    if (fields.size() > 2 && fields.back() == word) tag.direction = direction;
  }
  if (tag.direction) fields.pop_back();
  // A run is a selection of exactly one range; one with several does not count.
  const auto run = [](const std::string& f) {
    FrameSelection s = parseFrameSelection(f);
    return s.fault.empty() && s.ranges.size() == 1 ? std::optional(s.ranges[0]) : std::nullopt;
  };
  // A last field of digits after a run is the duration.
  if (fields.size() > 2 && run(fields[fields.size() - 2]) &&
      fields.back().find_first_not_of("0123456789") == std::string::npos) {
    // An empty last field, from a trailing colon, reaches this point too, since it holds nothing
    // but digits. It is refused, as are 0 and a number too large for an int.
    int ms = 0;
    const std::string& f = fields.back();
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), ms);
    if (f.empty() || ec != std::errc() || ms < 1 || ms > maximumMilliseconds) return std::nullopt;
    tag.milliseconds = ms;
    fields.pop_back();
  }
  // A name and a run must be left by now. The name may not be empty either, so :0-3 is refused
  // further down.
  if (fields.size() < 2 || !run(fields.back())) return std::nullopt;
  tag.range = *run(fields.back());
  fields.pop_back();
  for (std::size_t i = 0; i < fields.size(); ++i) tag.name += (i > 0 ? ":" : "") + fields[i];
  if (tag.name.empty()) return std::nullopt;
  return tag;
}

// An output path as the commands take it: /dev/stdout is the standard
// output, as "-" is, so that it is written in place rather than renamed over.
std::string outputPath(std::string path) { return path == "/dev/stdout" ? standardStream : path; }

// Goes on reading after a fault, since the reader remembers the first one and the last line tests
// for it. files[0] exists because parseArguments has compared the number of files with the table
// before any command runs.
int runExport(const Arguments& a, OptionReader& r, Console& c) {
  ExportOptions o;
  o.sheet = a.files[0];
  o.palette = r.text("palette");
  o.output = outputPath(r.text("output"));
  o.frames = r.frames("frames");
  o.columns = r.number("columns", 1, maximumCount);
  o.spacing = r.number("spacing", 0, maximumSpacing).value_or(0);
  o.border = r.number("border", 0, maximumSpacing).value_or(0);
  o.scale = r.number("scale", 1, maximumScale).value_or(1);
  o.transparent = r.has("transparent");
  if (const std::optional<std::string> data = r.optionalText("data")) o.data = outputPath(*data);
  // Milliseconds here but hundredths in runGif: 0.15 seconds is 150 in the one and 15 in the
  // other.
  o.delayMilliseconds = r.durations("delay", 1000, 1, maximumMilliseconds, "0.001 to 655.35")
                            .value_or(o.delayMilliseconds);
  o.nameFormat = r.optionalText("name-format");
  o.imageName = r.optionalText("image-name");
  if (const std::optional<std::string> format = r.optionalText("format")) {
    if (*format != "json-hash" && *format != "json-array") {
      r.fail("--format wants json-hash or json-array, not \"" + *format + "\"");
    }
    o.dataArray = *format == "json-array";
  }
  for (const std::string& t : r.all("tag")) {
    const std::optional<TagOption> tag = tagOption(t);
    if (!tag) {
      r.fail(
          "--tag wants NAME:A-B[:MS][:forward|reverse|pingpong], as walk:0-3 or "
          "walk:0-3:150:pingpong, not \"" +
          t + "\"");
    }
    if (tag) o.tags.push_back(*tag);
  }
  // These options shape the JSON alone, so without --data they are refused rather than silently
  // ignored. Both has() and all() are asked because --tag is kept with the repeatable options.
  for (const char* option : {"format", "tag", "name-format", "image-name"}) {
    if (!o.data && (r.has(option) || !r.all(option).empty())) {
      r.fail("--" + std::string(option) + " goes with --data FILE.json");
    }
  }
  return r.fault().empty() ? exportSheet(o, c) : exitBadArguments;
}

int runGif(const Arguments& a, OptionReader& r, Console& c) {
  GifOptions o;
  o.sheet = a.files[0];
  o.palette = r.text("palette");
  o.output = outputPath(r.text("output"));
  o.frames = r.frames("frames");
  // --from A --to B is the run A-B.
  const std::optional<int> from = r.number("from", 0, maximumCount);
  const std::optional<int> to = r.number("to", 0, maximumCount);
  // The tests are on the optionals and not on their numbers, so --from 0 counts as given.
  if ((from || to) && r.has("frames")) r.fail("give --frames or --from and --to, not both");
  // With one of the two missing, the range stays open at that end.
  if (from || to) o.frames.ranges = {FrameRange{from, to}};
  o.skip = r.number("skip", 0, maximumCount).value_or(0);
  o.delayHundredths =
      r.durations("delay", 100, 1, 65535, "0.01 to 655.35").value_or(o.delayHundredths);
  o.scale = r.number("scale", 1, maximumScale).value_or(1);
  o.transparent = r.has("transparent");
  return r.fault().empty() ? makeGif(o, c) : exitBadArguments;
}

// Without --frame the sizes keep their defaults, and importSheet reads a width of 0 as "not
// given". Whether the option is needed is known only once the picture has been looked at.
int runImport(const Arguments& a, OptionReader& r, Console& c) {
  ImportOptions o;
  o.picture = a.files[0];
  // A GIF's frame size is its screen's.
  if (r.has("frame")) r.frameSize("frame", o.frameWidth, o.frameHeight);
  o.output = outputPath(r.text("output"));
  o.spacing = r.number("spacing", 0, maximumSpacing).value_or(0);
  o.border = r.number("border", 0, maximumSpacing).value_or(0);
  o.palette = r.optionalText("palette");
  o.keepIndices = r.has("keep-indices");
  o.paletteOut = r.optionalText("palette-out");
  o.frames = r.number("frames", 1, maximumCount);
  return r.fault().empty() ? importSheet(o, c) : exitBadArguments;
}

// Without --to the format stays unset, and convertPalette goes by the output's name.
int runPalette(const Arguments& a, OptionReader& r, Console& c) {
  PaletteOptions o;
  o.input = a.files[0];
  o.output = outputPath(a.files[1]);
  if (const std::optional<std::string> to = r.optionalText("to")) {
    constexpr std::pair<std::string_view, PaletteFormat> formats[] = {
        {"zorbit", PaletteFormat::zorbit},
        {"gpl", PaletteFormat::gimp},
        {"jasc", PaletteFormat::jasc},
        {"hex", PaletteFormat::hex},
        {"paintnet", PaletteFormat::paintNet}};
    for (const auto& [name, format] : formats) {
      if (*to == name) o.to = format;
    }
    if (!o.to) r.fail("--to wants zorbit, gpl, jasc, hex or paintnet, not \"" + *to + "\"");
  }
  return r.fault().empty() ? convertPalette(o, c) : exitBadArguments;
}

// The option list of this command is empty, so parseArguments has already refused any option and
// the reader has nothing to do.
int runInfo(const Arguments& a, OptionReader&, Console& c) { return describeFile(a.files[0], c); }

// One row of the table that parsing, help and dispatch share. An option must be listed in its row
// as well as read by the run function: one that is not listed is refused as unknown before the
// function is called.
struct CommandDef {
  std::string_view name;
  std::string_view summary;
  std::string_view help;  // shown by COMMAND --help
  int files;              // how many file arguments it takes
  std::string_view filesText;
  std::vector<OptionDef> options;
  // Reads the options and runs the command; a fault in the options is left
  // in the reader.
  int (*run)(const Arguments&, OptionReader&, Console&);
};

// Built on the first call and then kept, so iterators and references into it stay good for the
// whole run.
const std::vector<CommandDef>& commandDefs() {
  static const std::vector<CommandDef> defs = {
      {"export",
       "a sprite file as an indexed PNG sheet, and its JSON",
       exportHelp,
       1,
       "one sprite file",
       {{"palette", true},
        {"output", true},
        {"frames", true},
        {"columns", true},
        {"spacing", true},
        {"border", true},
        {"scale", true},
        {"transparent", false},
        {"data", true},
        {"format", true},
        {"tag", true, true},
        {"delay", true},
        {"name-format", true},
        {"image-name", true}},
       runExport},
      {"gif",
       "a run of frames as an animated GIF",
       gifHelp,
       1,
       "one sprite file",
       {{"palette", true},
        {"frames", true},
        {"from", true},
        {"to", true},
        {"skip", true},
        {"delay", true},
        {"scale", true},
        {"transparent", false},
        {"output", true}},
       runGif},
      {"import",
       "a PNG sheet or an animated GIF as a sprite file",
       importHelp,
       1,
       "one PNG",
       {{"frame", true},
        {"spacing", true},
        {"border", true},
        {"palette", true},
        {"keep-indices", false},
        {"palette-out", true},
        {"frames", true},
        {"output", true}},
       runImport},
      {"palette",
       "a palette between Zorbit's .pal, GIMP .gpl, JASC-PAL, .hex and paint.net .txt",
       paletteHelp,
       2,
       "IN and OUT",
       {{"to", true}},
       runPalette},
      {"info", "what a file is, and what is wrong with it", infoHelp, 1, "one file", {}, runInfo},
  };
  return defs;
}

std::string topUsage() {
  std::string text =
      "usage: zorbit-convert COMMAND ARGUMENTS...\n"
      "\n"
      "Moves art between Zorbit's sprite and palette files and today's formats.\n"
      "\n";
  for (const CommandDef& c : commandDefs()) {
    std::string name(c.name);
    // Pads the names so that the summaries line up. A name longer than nine characters would lose
    // its tail here.
    name.resize(9, ' ');
    text += "  " + name + std::string(c.summary) + "\n";
  }
  text +=
      "\n"
      "'zorbit-convert help COMMAND' tells more; 'zorbit-convert --version' (-V) says\n"
      "which version this is. Paths are taken exactly as typed, - for the standard\n"
      "input or output. Inputs and read-only files are never overwritten; outputs\n"
      "are written to a temporary file and renamed into place. Exit status:\n"
      "0 done, 1 a file that cannot be read, used or written, 2 bad arguments.\n";
  return text;
}

// Splits args into the command's files and options; a fault says what is wrong.
std::string parseArguments(std::span<const std::string> args, const CommandDef& def,
                           Arguments& out) {
  // The files and options are stored as they are met, so after a fault out is only partly filled
  // and must not be used.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone - is shorter than two characters and so counts as a file, which is how the standard
    // input or output is named.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      out.files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // The short form needs its value as a separate argument: -oOUT and -o=OUT lack the second dash
    // and are refused.
    std::string name = a == "-o" ? "--output" : a;
    if (!name.starts_with("--")) return "unknown option " + a;
    std::optional<std::string> value;
    // The first = ends the name, so --data=a=b.json gives a=b.json.
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    name.erase(0, 2);
    const auto found = std::find_if(def.options.begin(), def.options.end(),
                                    [&](const OptionDef& o) { return o.name == name; });
    if (found == def.options.end()) return "unknown option --" + name;
    if (!found->takesValue && value) return "--" + name + " takes no value";
    if (found->takesValue && !value) {
      if (i + 1 == args.size()) return "--" + name + " needs a value";
      // The next argument is the value whatever it looks like, so that -o - works.
      value = args[++i];
    }
    if (found->repeatable) {
      out.repeated[name].push_back(value.value_or(""));
      continue;
    }
    if (out.options.count(name)) return "--" + name + " is given twice";
    out.options[name] = value.value_or("");
  }
  // Counted at the end, since files may follow options. The command functions index the files
  // without a check of their own.
  if (static_cast<int>(out.files.size()) != def.files) {
    return std::string(def.name) + " takes " + std::string(def.filesText) + ", not " +
           std::to_string(out.files.size()) + " file argument(s)";
  }
  return "";
}

// Called before the arguments are parsed, so help is shown even when the rest of the line is
// faulty. The words after -- are files, and a file named --help can be given there.
bool asksForHelp(std::span<const std::string> args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace

int runConvert(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // An empty stream, so that a command reading the standard input meets its end at once.
  std::istringstream nothing;
  Console console{nothing, out, err};
  return runConvert(args, console);
}

int runConvert(std::span<const std::string> args, Console& console) {
  std::ostream& out = console.out;
  std::ostream& err = console.err;
  if (args.empty()) {
    // Without a command the usage goes to the error stream and counts as bad arguments; when asked
    // for, it goes to the output and counts as done.
    err << topUsage();
    return exitBadArguments;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    out << programName << " " << programVersion << "\n";
    return exitDone;
  }
  // "help COMMAND" is "COMMAND --help".
  const bool helpFor = args[0] == "help" && args.size() == 2;
  // The word help alone, or with more than one word after it, also ends here.
  if (!helpFor && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << topUsage();
    return exitDone;
  }
  const std::string& name = helpFor ? args[1] : args[0];
  const auto& defs = commandDefs();
  const auto def =
      std::find_if(defs.begin(), defs.end(), [&](const CommandDef& s) { return s.name == name; });
  if (def == defs.end()) {
    err << "zorbit-convert: unknown command \"" << name
        << "\" (zorbit-convert --help lists them)\n";
    return exitBadArguments;
  }
  const std::span<const std::string> rest = args.subspan(1);
  if (helpFor || asksForHelp(rest)) {
    out << def->help;
    return exitDone;
  }
  Arguments parsed;
  std::string fault = parseArguments(rest, *def, parsed);
  int status = exitBadArguments;
  // A command function that finds a fault in the reader returns exitBadArguments, so the status
  // agrees with the message printed below. A failing status with no fault leaves the message to
  // the command.
  if (fault.empty()) {
    OptionReader reader(parsed);
    status = def->run(parsed, reader, console);
    fault = reader.fault();
  }
  if (!fault.empty()) {
    err << "zorbit-convert " << def->name << ": " << fault << " (see zorbit-convert " << def->name
        << " --help)\n";
  }
  return status;
}

}  // namespace convert
