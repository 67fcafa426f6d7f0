// The names the JSON gives the exported frames.
//
// By default a frame is "TITLE N": TITLE the sprite file's name without its
// extension, N the frame's number in the sprite file, and " (2)", " (3)" ...
// after a frame that comes again. A name format instead spells every name
// out of these fields:
//
//   {title}     the sprite file's name without its extension
//   {frame}     the frame's cell in the exported sheet, from 0 (the numbers
//               the tags' "from" and "to" count)
//   {tag}       the name of the first tag whose run holds the cell, or
//               nothing when none does
//   {tagframe}  the cell's place in that tag's run, from 0 ({frame} when no
//               tag holds it)
//
// "{{" and "}}" are a brace of their own; any other brace is a fault.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/sheet_data.h"

namespace convert {

struct FrameNames {
  std::vector<std::string> names;  // one per exported cell
  std::string fault;               // empty when every cell has its name
};

// The names of the cells that show the sprite file's frames `frames` (in
// cell order). When `unique`, two cells of the same name are a fault, since
// the hash form keys its frames by name.
FrameNames nameFrames(const std::optional<std::string>& format, const std::string& title,
                      const std::vector<int>& frames, const std::vector<FrameTag>& tags,
                      bool unique);

}  // namespace convert
