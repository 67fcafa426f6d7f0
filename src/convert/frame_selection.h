// Which frames of a sheet a command takes: "--frames 0-3,7,9-".
//
// A selection is a comma list of parts, each "A" (one frame), "A-B" (A to B,
// backwards when A is greater), "A-" (A to the last frame) or "-B" (the
// first frame to B), frames counted from 0 in cell order. The parts follow
// one another as given, so a frame may come more than once.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace convert {

struct FrameRange {
  std::optional<int> first, last;  // an open end: the sheet's first or last frame
};

struct FrameSelection {
  std::vector<FrameRange> ranges;
  std::string fault;  // empty when the text was a selection
};

FrameSelection parseFrameSelection(const std::string& text);

// The frames a selection names in a sheet of `frames` frames, in order; a
// fault names the first part that lies past the last frame.
struct ResolvedFrames {
  std::vector<int> frames;
  std::string fault;
};
ResolvedFrames resolveFrames(const FrameSelection& selection, int frames);

}  // namespace convert
