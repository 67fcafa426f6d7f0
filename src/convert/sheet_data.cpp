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

std::string sheetDataJson(const SheetData& d) {
  const SheetPicture& p = d.picture;
  const int w = p.frameWidth * p.scale, h = p.frameHeight * p.scale;
  std::string json = d.array ? "{\"frames\":[\n" : "{\"frames\":{\n";
  for (std::size_t cell = 0; cell < d.frames.size(); ++cell) {
    const int k = static_cast<int>(cell);
    const int x = p.border + (k % p.columns) * (w + p.spacing);
    const int y = p.border + (k / p.columns) * (h + p.spacing);
    // A frame that comes again gets a name of its own, so that the hash form
    // keeps every one.
    const auto times = std::count(d.frames.begin(), d.frames.begin() + k, d.frames[cell]);
    const std::string name = quoted(d.stem + " " + std::to_string(d.frames[cell]) +
                                    (times > 0 ? " (" + std::to_string(times + 1) + ")" : ""));
    json += d.array ? "  {\"filename\":" + name + "," : "  " + name + ":{";
    json += "\"frame\":" + rectangle(x, y, w, h) +
            ",\"rotated\":false,\"trimmed\":false,\"spriteSourceSize\":" + rectangle(0, 0, w, h) +
            ",\"sourceSize\":" + size(w, h) +
            ",\"duration\":" + std::to_string(d.durationMilliseconds) + "}";
    json += cell + 1 < d.frames.size() ? ",\n" : "\n";
  }
  json += d.array ? "],\n" : "},\n";
  json += "\"meta\":{\"app\":\"zorbit-convert\",\"version\":" + quoted(d.version) +
          ",\"image\":" + quoted(d.image) +
          ",\"format\":\"I8\",\"size\":" + size(p.width, p.height) + ",\"scale\":\"" +
          std::to_string(p.scale) + "\",\"frameTags\":[";
  for (std::size_t t = 0; t < d.tags.size(); ++t) {
    const FrameTag& tag = d.tags[t];
    json += std::string(t > 0 ? "," : "") + "\n  {\"name\":" + quoted(tag.name) +
            ",\"from\":" + std::to_string(tag.from) + ",\"to\":" + std::to_string(tag.to) +
            ",\"direction\":\"" + (tag.reverse ? "reverse" : "forward") + "\"}";
  }
  json += d.tags.empty() ? "]}\n}\n" : "\n]}\n}\n";
  return json;
}

}  // namespace convert
