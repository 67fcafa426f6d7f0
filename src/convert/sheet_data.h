// The frame rectangles of an exported sheet as JSON, in the "frames / meta"
// layout that game engines and sprite tools read.
//
//   {"frames": {"HERO 0": {"frame": {"x":0,"y":0,"w":20,"h":20}, "rotated": false,
//                          "trimmed": false, "spriteSourceSize": {...},
//                          "sourceSize": {"w":20,"h":20}, "duration": 300}, ...},
//    "meta": {"app": "zorbit-convert", "version": "...", "image": "hero.png",
//             "format": "I8", "size": {"w":60,"h":40}, "scale": "1",
//             "frameTags": [{"name": "walk", "from": 0, "to": 3, "direction": "forward"}]}}
//
// The hash form keys each frame by its name ("STEM N", N the sheet's frame
// number, "STEM N (2)" when it comes a second time); the array form lists
// them in order, each with its "filename".
// Frames are never trimmed or rotated: a rectangle is a whole cell of the
// picture, at its scale.
#pragma once

#include <string>
#include <vector>

#include "convert/sheet_layout.h"

namespace convert {

struct FrameTag {
  std::string name;
  int from = 0, to = 0;  // positions in the exported frames, from <= to
  bool reverse = false;  // played from `to` down to `from`
};

struct SheetData {
  std::string image;             // the picture's file name
  std::string stem;              // frame names are "STEM N"
  SheetPicture picture;          // where the cells lie
  std::vector<int> frames;       // the sheet's frame numbers, cell by cell
  int durationMilliseconds = 0;  // of every frame
  std::vector<FrameTag> tags;
  bool array = false;  // the array form, else the hash form
  std::string version;
};

std::string sheetDataJson(const SheetData& data);

}  // namespace convert
