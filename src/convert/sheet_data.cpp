/*
 * Turns a sheet's layout, frame names and tags into one JSON text by appending to a string. A pass
 * over the cells writes the frame rectangles, computed from the picture's columns, spacing, border
 * and scale. A pass over the tags then feeds two strings at once: the tag list goes straight into
 * the text, while the animations wait in a string of their own until the meta object is closed.
 * Names, durations and tag positions share one numbering by cell, so they must agree.
 */
#include "convert/sheet_data.h"

#include <algorithm>
#include <cstdio>

namespace convert {
namespace {

// A JSON string: quotes, backslashes and control characters escaped; other
// bytes (UTF-8 in file names) as they are.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, a byte of a UTF-8 name is negative and would pass for a control
    // character; as unsigned it is 128 or more and goes out unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string rectangle(int x, int y, int w, int h) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
         ",\"w\":" + std::to_string(w) + ",\"h\":" + std::to_string(h) + "}";
}

std::string size(int w, int h) {
  return "{\"w\":" + std::to_string(w) + ",\"h\":" + std::to_string(h) + "}";
}

}  // namespace

const char* directionName(TagDirection direction) {
  switch (direction) {
    case TagDirection::reverse:
      return "reverse";
    case TagDirection::pingpong:
      return "pingpong";
    case TagDirection::forward:
      break;
  }
  return "forward";
}

std::string sheetDataJson(const SheetData& d) {
  const SheetPicture& p = d.picture;
  const int w = p.frameWidth * p.scale, h = p.frameHeight * p.scale;
  std::string json = d.array ? "{\"frames\":[\n" : "{\"frames\":{\n";
  for (std::size_t cell = 0; cell < d.names.size(); ++cell) {
    const int k = static_cast<int>(cell);
    // Cell 4 in 3 columns of 20-pixel frames, with spacing 2 and border 1: x = 1 + 1 x 22 = 23,
    // and y is 23 too.
    const int x = p.border + (k % p.columns) * (w + p.spacing);
    const int y = p.border + (k / p.columns) * (h + p.spacing);
    const std::string name = quoted(d.names[cell]);
    json += d.array ? "  {\"filename\":" + name + "," : "  " + name + ":{";
    json += "\"frame\":" + rectangle(x, y, w, h) +
            ",\"rotated\":false,\"trimmed\":false,\"spriteSourceSize\":" + rectangle(0, 0, w, h) +
            ",\"sourceSize\":" + size(w, h) + ",\"duration\":" + std::to_string(d.durations[cell]) +
            "}";
    // JSON allows no comma after the last member.
    json += cell + 1 < d.names.size() ? ",\n" : "\n";
  }
  json += d.array ? "],\n" : "},\n";
  json += "\"meta\":{\"app\":\"zorbit-convert\",\"version\":" + quoted(d.version) +
          ",\"image\":" + quoted(d.image) +
          ",\"format\":\"I8\",\"size\":" + size(p.width, p.height) + ",\"scale\":\"" +
          std::to_string(p.scale) + "\",\"frameTags\":[";
  std::string animations;
  for (std::size_t t = 0; t < d.tags.size(); ++t) {
    const FrameTag& tag = d.tags[t];
    const std::string separator = t > 0 ? "," : "";
    json += separator + "\n  {\"name\":" + quoted(tag.name) +
            ",\"from\":" + std::to_string(tag.from) + ",\"to\":" + std::to_string(tag.to) +
            ",\"direction\":\"" + directionName(tag.direction) + "\"}";
    std::vector<int> order;
    for (int k = tag.from; k <= tag.to; ++k) order.push_back(k);
    if (tag.direction == TagDirection::reverse) std::reverse(order.begin(), order.end());
    // The way back leaves out both ends: positions 0 to 3 play 0 1 2 3 2 1, and a tag of one or
    // two frames gains nothing.
    if (tag.direction == TagDirection::pingpong) {
      for (int k = tag.to - 1; k > tag.from; --k) order.push_back(k);
    }
    animations += separator + "\n  " + quoted(tag.name) + ":[";
    for (std::size_t i = 0; i < order.size(); ++i) {
      animations += (i > 0 ? "," : "") + quoted(d.names[static_cast<std::size_t>(order[i])]);
    }
    animations += "]";
  }
  json += d.tags.empty() ? "]},\n" : "\n]},\n";
  json += "\"animations\":{" + animations + (d.tags.empty() ? "}\n}\n" : "\n}\n}\n");
  return json;
}

}  // namespace convert
