// Reading animated GIFs (giflib): what info tells of them, and their frames
// composed as a browser shows them, for import.
//
// The canvas is the GIF's logical screen, transparent at the start. Each
// frame's picture is drawn onto it where its image descriptor puts it
// (clipped to the screen), its transparent index leaving the canvas as it
// was; before the next frame is drawn, a frame whose disposal is 2 (restore
// to background) has its rectangle cleared to transparent, and one whose
// disposal is 3 (restore to previous) puts back the canvas as it was before
// it. Every frame shown is the canvas after its picture is drawn.
//
// A hostile file costs bounded memory whatever its header says: the input
// is read a piece at a time as giflib asks (the caller's source caps how
// much), a screen is composed
// only up to maximumComposedSide a side, pictures are decoded a row at a
// time, giflib's record of every image descriptor is dropped after each
// one, and at most `maxFrames` frames are kept (more is counted, and a
// fault when composing). Its time is bounded too: the LZW data of a few
// bytes can stand for thousands of pixels, so composing decodes no more
// pixels in all than maxFrames screens of the largest size hold, which a
// file whose pictures lie on its screen never reaches.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/png_decode.h"
#include "formats/image_block.h"
#include "platform/png_writer.h"

namespace convert {

inline constexpr int maximumComposedSide = formats::maximumSide;

struct GifAnimation {
  int width = 0, height = 0;     // the logical screen
  int frames = 0;                // every image of the file
  std::vector<int> delays;       // hundredths of a second, for the first maxFrames frames
  std::optional<int> loopCount;  // the NETSCAPE2.0 loop count, 0 forever; none: plays once
  // The global colour table's colours in its order, then those of each
  // local table that it lacks, in order of their first appearance; empty
  // when they come to more than 256.
  std::vector<platform::Rgb8> colours;
  bool tooManyColours = false;
  // With composing: each frame as width x height pixels of red, green,
  // blue, alpha (0 or 255).
  std::vector<std::vector<std::uint8_t>> composed;
  std::string fault;  // empty when the file was read whole
};

bool looksLikeGif(std::span<const std::uint8_t> bytes);

// Reads the whole GIF; composes its frames when `compose` (a screen of 1..64
// a side; a larger one is a fault) and at most maxFrames of them.
GifAnimation decodeGif(const ByteSource& source, bool compose, int maxFrames);
GifAnimation decodeGif(std::span<const std::uint8_t> bytes, bool compose, int maxFrames);

}  // namespace convert
