/*
 * Gives each exported cell a name, either from the title and frame number or by filling in a
 * format's fields. nameFrames walks the cells in order, spell expands the format with the tag that
 * tagHolding finds, and a map of the names so far catches repeats when they must be unique. The
 * first fault ends the walk, but names made before it stay in the result, so callers have to look
 * at fault first.
 */
#include "convert/frame_names.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace convert {
namespace {

// The first tag whose run holds the cell.
const FrameTag* tagHolding(const std::vector<FrameTag>& tags, int cell) {
  // Both ends belong to the run: a tag from 2 to 4 holds cells 2, 3 and 4.
  const auto t = std::find_if(tags.begin(), tags.end(), [&](const FrameTag& tag) {
    return cell >= tag.from && cell <= tag.to;
  });
  return t == tags.end() ? nullptr : &*t;
}

// The format with the fields of one cell, or a fault.
std::string spell(std::string_view format, const std::string& title, int cell, const FrameTag* tag,
                  std::string& fault) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char ch = format[i];
    // Doubled braces are taken before fields, so "{{frame}}" comes out as the text "{frame}".
    if ((ch == '{' || ch == '}') && i + 1 < format.size() && format[i + 1] == ch) {
      out += ch;
      ++i;
      continue;
    }
    if (ch == '}') {
      fault = "a } that closes no field";
      return "";
    }
    if (ch != '{') {
      out += ch;
      continue;
    }
    const std::size_t close = format.find('}', i);
    // A { that is never closed gives an empty field, which matches no name and ends in the fault
    // below, where close tells it from "{}".
    const std::string_view field =
        format.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
    if (field == "title") {
      out += title;
    } else if (field == "frame") {
      out += std::to_string(cell);
    } else if (field == "tag") {
      out += tag ? tag->name : "";
    } else if (field == "tagframe") {
      // Cell 5 in a tag that starts at 3 gives 2.
      out += std::to_string(tag ? cell - tag->from : cell);
    } else {
      fault = close == std::string_view::npos ? "a { that no } closes"
                                              : "{" + std::string(field) +
                                                    "} is not a field ({title}, {frame}, {tag}, "
                                                    "{tagframe})";
      return "";
    }
    // Stops on the closing brace, which the loop's own step then passes.
    i = close;
  }
  return out;
}

}  // namespace

FrameNames nameFrames(const std::optional<std::string>& format, const std::string& title,
                      const std::vector<int>& frames, const std::vector<FrameTag>& tags,
                      bool unique) {
  FrameNames result;
  std::map<std::string, int> first;  // each name's first cell
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const int cell = static_cast<int>(k);
    std::string name;
    if (!format) {
      // A frame that comes again gets a name of its own, so that the hash
      // form keeps every one.
      const auto times =
          std::count(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(k), frames[k]);
      // times counts earlier appearances: for frames 4, 7, 4 the third cell has times 1 and ends
      // in "4 (2)".
      name = title + " " + std::to_string(frames[k]) +
             (times > 0 ? " (" + std::to_string(times + 1) + ")" : "");
    } else {
      name = spell(*format, title, cell, tagHolding(tags, cell), result.fault);
      if (!result.fault.empty()) return result;
    }
    // emplace leaves an existing entry alone, so at->second stays the first cell of that name for
    // the message.
    const auto [at, fresh] = first.emplace(name, cell);
    if (unique && !fresh) {
      result.fault = "it names cells " + std::to_string(at->second) + " and " +
                     std::to_string(cell) + " both \"" + name +
                     "\", and the hash form keys frames by name (add {frame}, or use "
                     "--format json-array)";
      return result;
    }
    result.names.push_back(std::move(name));
  }
  return result;
}

}  // namespace convert
