/*
 * Turns configuration text into a Settings value and back into a line. configFields cuts the text
 * into fields without judging them; parseConfig then tests the first against the signature and
 * lets each later one replace its default only after passing its own check. Position alone tells
 * the fields apart, so parseConfig and configLine must keep the same order.
 */
#include "formats/config_file.h"

#include <algorithm>
#include <charconv>

#include "formats/image_block.h"

namespace formats {
namespace {

// A decimal integer field within minimum..maximum, or nothing.
std::optional<int> numberField(const std::vector<std::string>& fields, std::size_t i, int minimum,
                               int maximum) {
  if (i >= fields.size()) return std::nullopt;
  std::string_view f = fields[i];
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
  // A field counts only if from_chars consumed all of it: 12x stops at the x and gives nothing, as
  // does a number too large for int.
  if (f.empty() || ec != std::errc() || end != f.data() + f.size()) return std::nullopt;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> configFields(std::string_view text) {
  // The end of a field: a comma, or a line end (CR LF, LF or CR alone).
  auto separatorFrom = [&](std::size_t from) {
    return std::min(text.find_first_of(",\r\n", from), text.size());
  };
  std::vector<std::string> fields;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end;
    if (i < text.size() && text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      // An unclosed quote takes the rest of the text, commas and line ends included.
      if (close == std::string_view::npos) close = text.size();
      fields.emplace_back(text.substr(i + 1, close - i - 1));
      end = separatorFrom(std::min(close + 1, text.size()));
    } else {
      end = separatorFrom(i);
      fields.emplace_back(text.substr(i, end - i));
    }
    if (end >= text.size()) break;
    i = end + 1;
    // CR LF must count as one separator; taken as two it would add an empty field and shift the
    // later settings by one place.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    // A line end that ends the file ends the fields too.
    if (text[end] != ',' && i >= text.size()) break;
  }
  return fields;
}

bool plainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, a byte above 127 is negative and would count as a control character
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || std::string_view("/\\:*?\"").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool configurablePaletteName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '"') return false;
  }
  return true;
}

std::optional<Settings> parseConfig(std::string_view text) {
  std::vector<std::string> f = configFields(text);
  if (f.empty() || f[0] != configSignature) return std::nullopt;
  Settings s;
  if (f.size() > 1 && configurablePaletteName(f[1])) s.paletteFileName = f[1];
  s.defaultWidth = numberField(f, 2, minimumSide, maximumSide).value_or(s.defaultWidth);
  s.defaultHeight = numberField(f, 3, minimumSide, maximumSide).value_or(s.defaultHeight);
  s.cursorColour =
      numberField(f, 4, lowestCursorColour, highestCursorColour).value_or(s.cursorColour);
  return s;
}

// The name is written without escaping, so it must hold no double quote: configFields would end
// the field there.
std::string configLine(const Settings& s) {
  return std::string("\"") + configSignature + "\",\"" + s.paletteFileName + "\"," +
         std::to_string(s.defaultWidth) + "," + std::to_string(s.defaultHeight) + "," +
         std::to_string(s.cursorColour) + "\r\n";
}

}  // namespace formats
