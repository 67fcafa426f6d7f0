// The frame rectangles of an exported sheet as JSON, in the "frames / meta"
// layout that game engines and sprite tools read.
//
//   {"frames": {"HERO 0": {"frame": {"x":0,"y":0,"w":20,"h":20}, "rotated": false,
//                          "trimmed": false, "spriteSourceSize": {...},
//                          "sourceSize": {"w":20,"h":20}, "duration": 300}, ...},
//    "meta": {"app": "zorbit-convert", "version": "...", "image": "hero.png",
//             "format": "I8", "size": {"w":60,"h":40}, "scale": "1",
//             "frameTags": [{"name": "walk", "from": 0, "to": 3, "direction": "forward"}]},
//    "animations": {"walk": ["HERO 0", "HERO 1", "HERO 2", "HERO 3"]}}
//
// The hash form keys each frame by its name (frame_names.h); the array form
// lists them in order, each with its "filename". Durations are whole
// milliseconds. "animations" lists each tag's frame names in the order it
// plays them once (a ping-pong tag there and back, its ends once), for the
// loaders that read animations as lists of frames rather than frameTags.
// Frames are never trimmed or rotated: a rectangle is a whole cell of the
// picture, at its scale.
#pragma once

#include <string>
#include <vector>

#include "convert/sheet_layout.h"

namespace convert {

enum class TagDirection { forward, reverse, pingpong };
const char* directionName(TagDirection direction);

struct FrameTag {
  std::string name;
  int from = 0, to = 0;  // positions in the exported frames, from <= to
  TagDirection direction = TagDirection::forward;
};

struct SheetData {
  std::string image;               // the picture's path from the JSON's directory
  SheetPicture picture;            // where the cells lie
  std::vector<std::string> names;  // cell by cell
  std::vector<int> durations;      // milliseconds, cell by cell
  std::vector<FrameTag> tags;
  bool array = false;  // the array form, else the hash form
  std::string version;
};

std::string sheetDataJson(const SheetData& data);

}  // namespace convert
