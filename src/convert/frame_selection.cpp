/*
 * Reads a list of frames in two steps: parseFrameSelection checks the text without knowing the
 * sheet, and resolveFrames turns the ranges into frame numbers once the count is known. Open ends
 * travel between them as empty optionals. A fault in either step empties its list, so no partial
 * selection is returned.
 */
#include "convert/frame_selection.h"

#include <charconv>
#include <string_view>

namespace convert {
namespace {

constexpr int largestFrame = 65535;

std::optional<int> frameNumber(std::string_view s) {
  int v = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v);
  // from_chars stops at the first character it cannot use, so ptr must have reached the end; "7x"
  // is refused.
  if (s.empty() || ec != std::errc() || ptr != end || v < 0 || v > largestFrame) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

FrameSelection parseFrameSelection(const std::string& text) {
  FrameSelection selection;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a comma this takes all that is left. "3," leaves an empty last part, which is
    // refused.
    const std::string_view part = rest.substr(0, comma);
    const std::size_t dash = part.find('-');
    FrameRange range;
    bool ok = true;
    if (dash == std::string_view::npos) {
      range.first = range.last = frameNumber(part);
      ok = range.first.has_value();
    } else {
      const std::string_view a = part.substr(0, dash), b = part.substr(dash + 1);
      if (!a.empty()) range.first = frameNumber(a);
      if (!b.empty()) range.last = frameNumber(b);
      // An end may be left out but not mistyped, and a lone "-" is refused. "1-2-3" splits at its
      // first dash, and "2-3" then fails as a number.
      ok = (a.empty() || range.first) && (b.empty() || range.last) && !(a.empty() && b.empty());
    }
    if (!ok) {
      selection.fault = "\"" + std::string(part) +
                        "\" is not a frame or a run of frames (A, A-B, A- or -B, from 0)";
      selection.ranges.clear();
      return selection;
    }
    selection.ranges.push_back(range);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return selection;
}

ResolvedFrames resolveFrames(const FrameSelection& selection, int frames) {
  ResolvedFrames r;
  for (const FrameRange& range : selection.ranges) {
    const int first = range.first.value_or(0), last = range.last.value_or(frames - 1);
    // Both ends are checked before the run is built. In a sheet of 4 frames "9-" becomes 9 to 3,
    // which is a fault and not a backward run.
    for (const int f : {first, last}) {
      if (f >= frames) {
        r.fault = "frame " + std::to_string(f) + " lies past its last frame, " +
                  std::to_string(frames - 1);
        r.frames.clear();
        return r;
      }
    }
    // "3-1" gives 3, 2, 1; testing after the push includes the last frame in either direction.
    const int step = first <= last ? 1 : -1;
    for (int f = first;; f += step) {
      r.frames.push_back(f);
      if (f == last) break;
    }
  }
  return r;
}

}  // namespace convert
