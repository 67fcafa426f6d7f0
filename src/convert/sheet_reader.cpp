/*
 * Reads sprite and palette files and puts into words what is wrong with them. Each reader returns
 * a result that carries its own fault and notes, so a caller has to look at fault before using the
 * rest. readSpriteSheet runs a chain of checks in which each one makes the reads after it
 * possible. readPalette first finds the format, then takes the program's own 6-bit entries
 * directly or sends 8-bit colours through takeColours, which PNG palettes share. widenPalette goes
 * the other way, from 6 bits to 8.
 */
#include "convert/sheet_reader.h"

#include <algorithm>

#include "convert/png_decode.h"
#include "convert/sheet_layout.h"
#include "formats/image_block.h"
#include "formats/memory_image.h"
#include "formats/palette_file.h"

namespace convert {
namespace {

std::string size(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The 6-bit value whose widening (v x 255 + 31) div 63 lies nearest to c:
// c x 63 / 255 rounded (it never falls on a half). Widening then narrowing
// gives every 6-bit value back, so a palette converted to text and back is
// the same file.
std::int16_t narrowComponent(int c) { return static_cast<std::int16_t>((c * 63 + 127) / 255); }

// The 8-bit colours a text palette or a PNG gives, and their 6-bit palette.
void takeColours(PaletteRead& p, const std::vector<platform::Rgb8>& colours) {
  // The count and the 8-bit list keep everything the file gave; only the 6-bit palette is cut off
  // at 256 entries.
  p.colours = static_cast<int>(colours.size());
  p.textColours = colours;
  for (std::size_t i = 0; i < colours.size() && i < p.palette.size(); ++i) {
    const platform::Rgb8& c = colours[i];
    // 130 narrows to (130 x 63 + 127) / 255 = 32, and 32 widens to (32 x 255 + 31) / 63 = 130
    // again.
    p.palette[i] = {narrowComponent(c.r), narrowComponent(c.g), narrowComponent(c.b)};
  }
  // The fault must already be in p when this runs, or a refused palette would also get a note
  // about black entries. With 16 colours the note names entries 16 to 255.
  if (p.fault.empty() && p.colours < 256) {
    p.notes.push_back("holds " + std::to_string(p.colours) + " colours; entries " +
                      std::to_string(p.colours) + " to 255 are black");
  }
}

}  // namespace

PaletteRead pngPalette(const PngInfo& png) {
  PaletteRead p;
  p.format = PaletteFormat::png;
  // The decoder's fault comes first, because the colour type of a picture that failed to decode
  // says nothing useful to the user.
  if (!png.fault.empty()) {
    p.fault = png.fault;
  } else if (!png.indexed) {
    p.fault = std::string("has no palette to take (it is ") + pngColourTypeName(png.colourType) +
              ", not indexed)";
  }
  if (p.fault.empty()) takeColours(p, png.palette);
  return p;
}

namespace {

PaletteRead readPngPalette(std::span<const std::uint8_t> file) {
  return pngPalette(decodePng(file, nullptr));
}

}  // namespace

SpriteSheet readSpriteSheet(std::span<const std::uint8_t> file) {
  SpriteSheet s;
  // The order of the checks below matters: the header must be there before its fields are judged,
  // and the data must be as long as promised before any of its bytes are read.
  if (file.size() < formats::memoryImageHeaderBytes) {
    s.fault = "too short for a sprite file (" + std::to_string(file.size()) +
              " bytes; the header alone takes 7)";
    return s;
  }
  const formats::MemoryImage m = formats::parseMemoryImage(file);
  s.lengthField = m.length;
  if (m.signature != formats::memoryImageSignature) {
    s.fault = "not a memory-image file (its first byte is " + std::to_string(m.signature) +
              ", not 253 = FD hex)";
    return s;
  }
  if (m.length == 0) {
    s.fault = "holds no frames (its length field is 0)";
    return s;
  }
  if (m.presentBytes < m.length) {
    s.fault = "damaged: the header promises " + std::to_string(m.length) +
              " data bytes, the file holds only " + std::to_string(m.presentBytes);
    return s;
  }
  // The next lines read data bytes 0 to 3, so fewer than four cannot go on.
  if (m.length < 4) {
    s.fault = "damaged: " + std::to_string(m.length) + " data bytes hold no frame header";
    return s;
  }
  // Both words are stored low byte first, and the width word counts 8 for each pixel: bytes A0 00
  // hex make 160, a width of 20.
  const int widthWord = m.data[0] | m.data[1] << 8;
  const int height = m.data[2] | m.data[3] << 8;
  const int width = widthWord / 8;
  if (widthWord % 8 != 0 || !formats::validSide(width) || !formats::validSide(height)) {
    s.fault = widthWord % 8 != 0
                  ? "damaged: the first frame's width word " + std::to_string(widthWord) +
                        " is not a whole number of 8-bit pixels"
                  : "damaged: the first frame's header says " + size(width, height) +
                        " pixels; frames are 3..64 pixels a side";
    return s;
  }
  // Four header bytes and one byte a pixel: a 20 x 20 frame takes 404.
  const int blockBytes = 4 + width * height;
  if (m.length < blockBytes) {
    s.fault = "damaged: a " + size(width, height) + " frame takes " + std::to_string(blockBytes) +
              " bytes, the data hold only " + std::to_string(m.length);
    return s;
  }
  std::optional<formats::SpriteImage> image = formats::parseSpriteFile(file);
  if (!image) {
    s.fault = "not a sprite file the editor can read";
    return s;
  }
  s.image = std::move(*image);

  // Whole frames: slots whose block lies wholly within the data (the last
  // slot may lack its spare bytes); what follows the last one is slack.
  const int slotBytes = 2 * s.image.blockWords;
  // Say a block takes 404 bytes and its slot 408. Then 1220 data bytes are two slots and a
  // remainder of 404, which counts as a third frame; with 1000 bytes the remainder of 184 is too
  // short, and there are two.
  s.frames = m.length / slotBytes + (m.length % slotBytes >= blockBytes ? 1 : 0);
  // A last slot without its spare bytes makes the difference negative (1220 - 3 x 408 = -4), hence
  // the floor of 0.
  s.slackBytes = std::max(0, static_cast<int>(m.length) - s.frames * slotBytes);
  // Frame 0's header was judged above, so the others need only equal it. Every counted frame has
  // its whole block in the data, which keeps these four reads inside it.
  for (int k = 1; k < s.frames; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * slotBytes;
    const int w = m.data[at] | m.data[at + 1] << 8, h = m.data[at + 2] | m.data[at + 3] << 8;
    if (w != widthWord || h != height) {
      s.fault = "damaged: frame " + std::to_string(k) + "'s header says width word " +
                std::to_string(w) + " and height " + std::to_string(h) + ", frame 0's " +
                std::to_string(widthWord) + " and " + std::to_string(height);
      return s;
    }
  }
  s.cells = editorGrid(width, height).frameCount;
  if (s.frames > s.cells) {
    s.fault = "holds " + std::to_string(s.frames) + " frames, more than the " +
              std::to_string(s.cells) + " cells of a sheet of " + size(width, height) + " frames";
    return s;
  }
  if (s.slackBytes > 0) {
    s.notes.push_back(std::to_string(s.slackBytes) +
                      " slack bytes after the last whole frame, ignored");
  }
  if (file.size() > formats::memoryImageHeaderBytes + m.length) {
    s.notes.push_back(std::to_string(file.size() - formats::memoryImageHeaderBytes - m.length) +
                      " bytes after the data, ignored");
  }
  return s;
}

PaletteRead readPalette(std::span<const std::uint8_t> file) {
  // PNG is tested first because detectPaletteFormat does not recognise it and would answer
  // unknown.
  if (looksLikePng(file)) return readPngPalette(file);
  PaletteRead p;
  p.format = detectPaletteFormat(file);
  switch (p.format) {
    case PaletteFormat::zorbit: {
      const formats::MemoryImage m = formats::parseMemoryImage(file);
      // The size is tested before the length field, so a file cut short is called damaged rather
      // than not a palette.
      if (file.size() < formats::paletteFileBytes) {
        p.fault = "damaged: " + std::to_string(file.size()) + " bytes, a palette file has " +
                  std::to_string(formats::paletteFileBytes);
        return p;
      }
      if (m.length != formats::paletteBytes) {
        p.fault = "not a palette file: its length field is " + std::to_string(m.length) +
                  ", a palette file's is " + std::to_string(formats::paletteBytes);
        return p;
      }
      if (file.size() > formats::paletteFileBytes) {
        p.notes.push_back(std::to_string(file.size() - formats::paletteFileBytes) +
                          " bytes after the palette, ignored");
      }
      p.palette = formats::parsePaletteFile(file);
      p.colours = 256;
      int outOfRange = 0;
      for (const formats::PaletteEntry& e : p.palette) {
        // Counts components, not entries: one entry of 70, 64 and 10 adds 2. The values themselves
        // stay in the palette as read.
        for (int v : {e.red, e.green, e.blue}) outOfRange += v < 0 || v > 63;
      }
      if (outOfRange > 0) {
        p.notes.push_back(std::to_string(outOfRange) +
                          " components outside 0..63; only their low 6 bits show");
      }
      return p;
    }
    case PaletteFormat::gimp:
    case PaletteFormat::jasc:
    case PaletteFormat::hex:
    case PaletteFormat::paintNet: {
      const TextPalette text = p.format == PaletteFormat::gimp   ? parseGimpPalette(file)
                               : p.format == PaletteFormat::jasc ? parseJascPalette(file)
                               : p.format == PaletteFormat::hex  ? parseHexPalette(file)
                                                                 : parsePaintNetPalette(file);
      // The fault is copied before takeColours, which looks at it to decide on its note. Colours
      // read before a faulty line are still handed over, so the fault alone tells that the palette
      // is refused.
      p.fault = text.fault;
      p.name = text.name;
      p.colourNames = text.names;
      takeColours(p, text.colours);
      return p;
    }
    // Neither case has a parser here; both leave the switch for the general fault below.
    case PaletteFormat::png:
    case PaletteFormat::unknown:
      break;
  }
  p.fault =
      "not a palette file (neither Zorbit's .pal, a GIMP, JASC-PAL, Lospec .hex nor paint.net "
      "palette)";
  return p;
}

std::array<platform::Rgb8, 256> widenPalette(const Palette& palette) {
  std::array<platform::Rgb8, 256> wide{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    wide[i] = platform::widen6(palette[i].red, palette[i].green, palette[i].blue);
  }
  return wide;
}

}  // namespace convert
