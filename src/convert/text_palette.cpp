/*
 * Recognises, reads and writes the text palettes: GIMP, JASC-PAL, and the two formats of one
 * hexadecimal colour a line. The readers share one path: asText drops a byte order mark, linesOf
 * splits the text into views, and each line is trimmed and parsed until the first fault, which
 * ends the reading. The views point into the caller's bytes, so those must outlive the parsing;
 * names are copied into strings before they are returned. The writers produce text that the
 * matching reader accepts, for up to 256 colours and names that stay on one line.
 */
#include "convert/text_palette.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace convert {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view gimpHeader = "GIMP Palette";
constexpr std::string_view jascHeader = "JASC-PAL";
// The limit is tested before a colour is added, so the 256th is taken and the 257th is a fault.
constexpr std::size_t maximumColours = 256;

std::string_view asText(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  return text;
}

// The line feed is not listed, since linesOf has already split the text there.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The lines of a text, without their line ends (LF or CR LF).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a further line feed, end is npos and substr takes all that is left, so a last line
    // without a line end still counts. A text that does end in one yields no extra empty line.
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The next blank-separated word of s, taken off its front.
std::string_view nextWord(std::string_view& s) {
  // Once only blanks are left the word comes back empty, which parseNumber refuses; this is how a
  // line with too few numbers is noticed.
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && !isBlank(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

// The whole word must be the number: "12a" stops before the end, and a value too large for int
// sets ec. Both bounds are inclusive. value may have been changed even when the answer is false.
bool parseNumber(std::string_view word, int low, int high, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Three numbers 0..255 at the front of a line; a name may follow them.
// What follows the numbers is left in line.
bool parseColour(std::string_view& line, platform::Rgb8& colour) {
  // Each word is taken off line as it is read, even when a later one fails, so callers pass a view
  // they can spare.
  int rgb[3];
  for (int& v : rgb) {
    if (!parseNumber(nextWord(line), 0, 255, v)) return false;
  }
  colour = {static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
            static_cast<std::uint8_t>(rgb[2])};
  return true;
}

// index counts from 0, the message from 1.
std::string lineFault(std::size_t index, const std::string& what) {
  return "line " + std::to_string(index + 1) + " " + what;
}

// The lines of a text palette, or a fault in p when the first is not header.
std::vector<std::string_view> linesAfterHeader(std::span<const std::uint8_t> bytes,
                                               std::string_view header, TextPalette& p) {
  const std::vector<std::string_view> lines = linesOf(asText(bytes));
  // The whole trimmed line must equal the header, which is stricter than detectPaletteFormat: a
  // file starting "JASC-PAL2" is detected as JASC and then refused here. The lines are returned
  // either way, so the caller must test p.fault.
  if (lines.empty() || trim(lines[0]) != header) {
    p.fault = "does not start with the line \"" + std::string(header) + "\"";
  }
  return lines;
}

std::string tooManyColours() {
  return "holds more than " + std::to_string(maximumColours) + " colours";
}

bool hexDigits(std::string_view word, std::size_t count) {
  return word.size() == count &&
         word.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// The colour of the last six hexadecimal digits of a word.
platform::Rgb8 hexColour(std::string_view word) {
  const auto byte = [&](std::size_t at) {
    int v = 0;
    std::from_chars(word.data() + at, word.data() + at + 2, v, 16);
    return static_cast<std::uint8_t>(v);
  };
  // Counting from the end drops the AA of an AARRGGBB word: "80FF8000" gives 255, 128, 0. The word
  // needs at least six digits, which hexDigits has made sure of.
  const std::size_t start = word.size() - 6;
  return {byte(start), byte(start + 2), byte(start + 4)};
}

// The colours of a palette of one hexadecimal colour a line, `digits` each;
// blank lines and those starting with `comment` (if any) are passed over.
TextPalette parseHexLines(std::span<const std::uint8_t> bytes, std::size_t digits, char comment) {
  TextPalette p;
  const std::vector<std::string_view> lines = linesOf(asText(bytes));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = trim(lines[i]);
    // A comment of 0 switches the comment test off, so in a .hex file every line that is not blank
    // has to be a colour.
    if (line.empty() || (comment && line.front() == comment)) continue;
    if (!hexDigits(line, digits)) {
      p.fault = lineFault(i, digits == 6 ? "is not a colour (six hexadecimal digits RRGGBB)"
                                         : "is not a colour (eight hexadecimal digits AARRGGBB)");
      return p;
    }
    if (p.colours.size() == maximumColours) {
      p.fault = tooManyColours();
      return p;
    }
    p.colours.push_back(hexColour(line));
  }
  if (p.colours.empty()) p.fault = "holds no colour";
  return p;
}

// Whether every line that is not blank is `digits` hexadecimal digits or,
// with a comment character, starts with it.
bool allHexLines(std::string_view text, std::size_t digits, char comment) {
  // Keeps a file of nothing but blank lines or comments from matching a format, as no line in it
  // would have spoken against one.
  bool any = false;
  for (std::string_view line : linesOf(text)) {
    line = trim(line);
    if (line.empty() || (comment && line.front() == comment)) continue;
    if (!hexDigits(line, digits)) return false;
    any = true;
  }
  return any;
}

}  // namespace

PaletteFormat detectPaletteFormat(std::span<const std::uint8_t> bytes) {
  // The signature byte is tested before the bytes are looked at as text.
  if (!bytes.empty() && bytes[0] == 0xFD) return PaletteFormat::zorbit;
  const std::string_view text = asText(bytes);
  if (text.starts_with(gimpHeader)) return PaletteFormat::gimp;
  if (text.starts_with(jascHeader)) return PaletteFormat::jasc;
  // The hexadecimal formats have no header; their lines alone tell them.
  if (allHexLines(text, 8, ';')) return PaletteFormat::paintNet;
  // No line has both six and eight digits, so the order of these two tests does not matter; a file
  // that mixes the lengths matches neither and is unknown.
  if (allHexLines(text, 6, 0)) return PaletteFormat::hex;
  return PaletteFormat::unknown;
}

const char* formatName(PaletteFormat format) {
  switch (format) {
    case PaletteFormat::zorbit:
      return "Zorbit palette file";
    case PaletteFormat::gimp:
      return "GIMP palette";
    case PaletteFormat::jasc:
      return "JASC-PAL palette";
    case PaletteFormat::hex:
      return "Lospec .hex palette";
    case PaletteFormat::paintNet:
      return "paint.net palette";
    case PaletteFormat::png:
      return "PNG picture's palette";
    case PaletteFormat::unknown:
      break;
  }
  return "unknown";
}

TextPalette parseGimpPalette(std::span<const std::uint8_t> bytes) {
  TextPalette p;
  const std::vector<std::string_view> lines = linesAfterHeader(bytes, gimpHeader, p);
  if (!p.fault.empty()) return p;
  // Lines passed over still advance i, so a fault names the line's true number in the file.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("Name:")) {
      // The name may stand on any line after the header; if there are several, the last one
      // counts.
      p.name = std::string(trim(line.substr(5)));
      continue;
    }
    if (line.starts_with("Columns:")) continue;
    platform::Rgb8 colour;
    // A copy is consumed by the three numbers, and what remains of it is the colour's name.
    std::string_view rest = line;
    if (!parseColour(rest, colour)) {
      p.fault = lineFault(i, "is not a colour (three numbers 0..255, then a name if any)");
      return p;
    }
    if (p.colours.size() == maximumColours) {
      p.fault = tooManyColours();
      return p;
    }
    p.colours.push_back(colour);
    // Added for every colour, as "" where the line has no name, so that names and colours keep the
    // same index.
    p.names.emplace_back(trim(rest));
  }
  return p;
}

TextPalette parseJascPalette(std::span<const std::uint8_t> bytes) {
  TextPalette p;
  const std::vector<std::string_view> lines = linesAfterHeader(bytes, jascHeader, p);
  if (!p.fault.empty()) return p;
  if (lines.size() < 2 || trim(lines[1]) != "0100") {
    p.fault = "line 2 is not the version 0100";
    return p;
  }
  int count = 0;
  // The bound lies far above 256 so that a count such as 300 is still read as a number and gets
  // the clearer fault below, which repeats it.
  if (lines.size() < 3 || !parseNumber(trim(lines[2]), 0, 1 << 20, count)) {
    p.fault = "line 3 is not the number of colours";
    return p;
  }
  if (count > static_cast<int>(maximumColours)) {
    p.fault = tooManyColours() + " (line 3 says " + std::to_string(count) + ")";
    return p;
  }
  for (int k = 0; k < count; ++k) {
    // Colours start on the fourth line, after header, version and count. Blank lines are not
    // passed over here: one among the promised colours is a fault. Lines after the last promised
    // colour are not looked at.
    const std::size_t i = 3 + static_cast<std::size_t>(k);
    if (i >= lines.size()) {
      p.fault =
          "promises " + std::to_string(count) + " colours but holds only " + std::to_string(k);
      return p;
    }
    platform::Rgb8 colour;
    std::string_view line = lines[i];
    if (!parseColour(line, colour)) {
      p.fault = lineFault(i, "is not a colour (three numbers 0..255)");
      return p;
    }
    p.colours.push_back(colour);
  }
  return p;
}

std::string gimpPaletteText(std::span<const platform::Rgb8> colours, const std::string& name,
                            std::span<const std::string> names) {
  std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
  char line[32];
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // A component has at most three digits, so the text is always 12 characters and fits the
    // buffer with its end mark.
    std::snprintf(line, sizeof line, "%3d %3d %3d\t", colours[i].r, colours[i].g, colours[i].b);
    // names may be shorter than colours, or empty. Colour 5 without a name is written as "Index
    // 5", which parseGimpPalette would read back as its name.
    const bool named = i < names.size() && !names[i].empty();
    text += line + (named ? names[i] : "Index " + std::to_string(i)) + "\n";
  }
  return text;
}

std::string hexPaletteText(std::span<const platform::Rgb8> colours) {
  std::string text;
  char line[16];
  for (const platform::Rgb8& c : colours) {
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", c.r, c.g, c.b);
    text += line;
  }
  return text;
}

std::string paintNetPaletteText(std::span<const platform::Rgb8> colours, const std::string& name) {
  std::string text =
      "; paint.net Palette File\r\n; Lines that start with a semicolon are comments.\r\n"
      "; Palette Name: " +
      name + "\r\n; Colors: " + std::to_string(colours.size()) + "\r\n";
  char line[16];
  for (const platform::Rgb8& c : colours) {
    // FF in front is full opacity; hexColour drops it again on reading.
    std::snprintf(line, sizeof line, "FF%02X%02X%02X\r\n", c.r, c.g, c.b);
    text += line;
  }
  return text;
}

TextPalette parseHexPalette(std::span<const std::uint8_t> bytes) {
  return parseHexLines(bytes, 6, 0);
}

TextPalette parsePaintNetPalette(std::span<const std::uint8_t> bytes) {
  // The parser passes over comment lines, so the name takes a second walk through the text. That
  // walk also runs after a fault, and the last matching line counts.
  TextPalette p = parseHexLines(bytes, 8, ';');
  // Its name, when the header gives one.
  for (std::string_view line : linesOf(asText(bytes))) {
    line = trim(line);
    if (line.starts_with("; Palette Name:")) p.name = std::string(trim(line.substr(15)));
  }
  return p;
}

std::string jascPaletteText(std::span<const platform::Rgb8> colours) {
  // The third line has to state exactly the number of colour lines that follow, since
  // parseJascPalette reads as many as it promises.
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
  for (const platform::Rgb8& c : colours) {
    text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
  }
  return text;
}

}  // namespace convert
