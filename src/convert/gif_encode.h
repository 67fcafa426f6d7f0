// Animated GIF encoding of frames of palette indices (giflib).
//
// Every frame is a full picture of the same size with the one 256-colour
// palette as the global colour table, shown for the same delay; the file
// asks viewers to loop forever (the NETSCAPE2.0 application extension with
// a loop count of 0). The encoder builds the file in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace convert {

struct GifResult {
  std::vector<std::uint8_t> bytes;
  std::string fault;  // empty on success
};

// frames: one or more pictures of width x height indices, row by row.
// delays: each frame's, in hundredths of a second, 1..65535; one delay
// stands for every frame. With `transparent`, colour 0
// is transparent and every frame is disposed to the background before the
// next is drawn, so that one frame never shows through the holes of the
// next; otherwise each frame stays under the next, which covers it whole.
GifResult encodeAnimatedGif(int width, int height,
                            const std::vector<std::vector<std::uint8_t>>& frames,
                            const std::array<platform::Rgb8, 256>& palette,
                            const std::vector<int>& delays, bool transparent = false);

}  // namespace convert
