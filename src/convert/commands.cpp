#include "convert/commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "convert/colour_match.h"
#include "convert/console.h"
#include "convert/file_io.h"
#include "convert/gif_encode.h"
#include "convert/png_decode.h"
#include "convert/sheet_layout.h"
#include "convert/sheet_reader.h"
#include "files/memory_image.h"
#include "files/palette_file.h"
#include "files/pcx_import.h"
#include "platform/png_writer.h"

namespace convert {
namespace {

// An input read whole and checked by check(bytes), whose result has a fault
// and notes: the fault is reported and gives nothing, the notes are shown.
template <typename Check>
auto loadChecked(Console& c, const std::string& path, std::size_t limit, const char* kind,
                 Check check) -> std::optional<decltype(check(std::span<const std::uint8_t>()))> {
  const std::optional<std::vector<std::uint8_t>> bytes = load(c, path, limit, kind);
  if (!bytes) return std::nullopt;
  auto result = check(*bytes);
  if (!result.fault.empty()) {
    report(c, path, result.fault, exitBadInput);
    return std::nullopt;
  }
  printNotes(c, path, result.notes);
  return result;
}

std::optional<SpriteSheet> loadSheet(Console& c, const std::string& path) {
  return loadChecked(c, path, maxSpriteBytes, "a sprite file", readSpriteSheet);
}

std::optional<PaletteRead> loadPalette(Console& c, const std::string& path) {
  return loadChecked(c, path, maxPaletteBytes, "a palette", readPalette);
}

int reportOutput(Console& c, const std::string& path, const OutputFault& fault) {
  return report(c, path, fault.text, fault.arguments ? exitBadArguments : exitBadInput);
}

int save(Console& c, const std::string& path, std::span<const std::uint8_t> bytes,
         const std::vector<std::string>& inputs) {
  const OutputFault fault = writeOutput(path, bytes, inputs);
  return fault ? reportOutput(c, path, fault) : exitDone;
}

// An output that is an input, or that cannot be written where it lies, is
// refused before any work; the status, or exitDone when it may be written.
int refusal(Console& c, const std::string& path, const std::vector<std::string>& inputs) {
  const OutputFault fault = checkOutput(path, inputs);
  return fault ? reportOutput(c, path, fault) : exitDone;
}

// The image blocks of the frames, pixel for pixel, turned into a sprite
// file's slots.
std::vector<std::uint16_t> slotsFor(const SheetPicture& cut, std::span<const std::uint8_t> indices,
                                    int frames, int blockWords) {
  std::vector<std::uint16_t> store(static_cast<std::size_t>(frames) * blockWords, 0);
  for (int k = 0; k < frames; ++k) {
    const std::size_t start = static_cast<std::size_t>(k) * blockWords;
    store[start] = static_cast<std::uint16_t>(cut.frameWidth * 8);
    store[start + 1] = static_cast<std::uint16_t>(cut.frameHeight);
    const std::vector<std::uint8_t> pixels = cutFrame(cut, indices, k);
    std::memcpy(screen::blockPixels(screen::Words(store), start), pixels.data(), pixels.size());
  }
  return store;
}

// Palette indices for a picture of red, green, blue and alpha: fully
// transparent pixels become 0, every other colour its match in the palette.
std::vector<std::uint8_t> matchColours(std::span<const std::uint8_t> rgba, const Palette& palette) {
  ColourMatcher matcher(palette);
  std::vector<std::uint8_t> indices(rgba.size() / 4);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint8_t* p = rgba.data() + 4 * i;
    if (p[3] != 0) indices[i] = matcher.match({p[0], p[1], p[2]});
  }
  return indices;
}

// An indexed picture's indices moved to the entries of palette with their
// colours. An entry that shows the same colour as the palette's entry of
// its index keeps its index; the others go to their match (fully
// transparent ones to 0). Indices past the picture's palette are black.
// Counts the entries of the picture's palette that differ.
std::array<std::uint8_t, 256> remapIndices(const DecodedPng& png, const Palette& palette,
                                           int& differing) {
  ColourMatcher matcher(palette);
  std::array<std::uint8_t, 256> map{};
  differing = 0;
  for (std::size_t i = 0; i < map.size(); ++i) {
    const bool given = i < png.palette.size();
    const platform::Rgb8 colour = given ? png.palette[i] : platform::Rgb8{};
    const platform::Rgb8 ours = matcher.shown(static_cast<int>(i));
    // Colour 0 is the one made transparent, so its alpha does not count.
    const bool same = colour.r == ours.r && colour.g == ours.g && colour.b == ours.b &&
                      (!given || png.paletteAlpha[i] != 0 || i == 0);
    if (given && !same) ++differing;
    map[i] = same                                ? static_cast<std::uint8_t>(i)
             : given && png.paletteAlpha[i] == 0 ? 0
                                                 : matcher.match(colour);
  }
  return map;
}

// The cells up to the last one that holds a pixel other than 0; at least 1.
int framesInUse(const SheetPicture& cut, std::span<const std::uint8_t> indices) {
  for (int k = cut.columns * cut.rows - 1; k > 0; --k) {
    const std::vector<std::uint8_t> pixels = cutFrame(cut, indices, k);
    if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v != 0; })) {
      return k + 1;
    }
  }
  return 1;
}

std::string lowerExtension(const std::string& path) {
  const std::string name = splitPath(path).name;
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}

std::string stem(const std::string& path) {
  const std::string name = splitPath(path).name;
  return name.substr(0, name.rfind('.'));
}

// The palette format an output's name asks for: .gpl GIMP's, .pal ours.
PaletteFormat formatFromName(const std::string& path) {
  const std::string ext = lowerExtension(path);
  return ext == ".gpl"   ? PaletteFormat::gimp
         : ext == ".pal" ? PaletteFormat::zorbit
                         : PaletteFormat::unknown;
}

// The file of a palette in a format. Text to text, and a PNG's palette to
// text, keep the 8-bit colours; the program's own file has 256 colours of 6
// bits. A GIMP palette without a name of its own is named `name`.
std::vector<std::uint8_t> paletteFileBytes(const PaletteRead& p, PaletteFormat format,
                                           const std::string& name) {
  std::vector<platform::Rgb8> colours = p.textColours;
  if (p.format == PaletteFormat::zorbit) {
    const std::array<platform::Rgb8, 256> wide = widenPalette(p.palette);
    colours.assign(wide.begin(), wide.end());
  }
  std::string text;
  switch (format) {
    case PaletteFormat::zorbit:
      return files::buildPaletteFile(p.palette);
    case PaletteFormat::gimp:
      text = gimpPaletteText(colours, p.name.empty() ? name : p.name);
      break;
    case PaletteFormat::jasc:
      text = jascPaletteText(colours);
      break;
    case PaletteFormat::png:
    case PaletteFormat::unknown:
      break;
  }
  return {text.begin(), text.end()};
}

}  // namespace

int exportSheet(const ExportOptions& o, Console& c) {
  if (const int status = refusal(c, o.output, {o.sheet, o.palette})) return status;
  const std::optional<SpriteSheet> sheet = loadSheet(c, o.sheet);
  if (!sheet) return exitBadInput;
  const std::optional<PaletteRead> palette = loadPalette(c, o.palette);
  if (!palette) return exitBadInput;

  const files::SpriteImage& image = sheet->image;
  const int columns = o.columns.value_or(editorGrid(image.frameWidth, image.frameHeight).columns);
  const LayoutResult layout =
      exportLayout(sheet->frames, image.frameWidth, image.frameHeight, columns, o.spacing, o.scale);
  if (!layout.fault.empty()) return report(c, o.output, layout.fault, exitBadArguments);
  const SheetPicture& p = layout.picture;
  const std::vector<std::uint8_t> pixels =
      composeSheet(p, image.words, image.blockWords, sheet->frames);
  const std::optional<int> transparent = o.transparent ? std::optional<int>(0) : std::nullopt;
  const std::vector<std::uint8_t> png = platform::encodeIndexedPng(
      pixels.data(), p.width, p.height, widenPalette(palette->palette), transparent);
  if (png.empty()) return report(c, o.output, "the PNG encoder failed", exitBadInput);
  return save(c, o.output, png, {o.sheet, o.palette});
}

int makeGif(const GifOptions& o, Console& c) {
  if (const int status = refusal(c, o.output, {o.sheet, o.palette})) return status;
  const std::optional<SpriteSheet> sheet = loadSheet(c, o.sheet);
  if (!sheet) return exitBadInput;
  for (const auto& [option, frame] : {std::pair{"--from", o.from}, std::pair{"--to", o.to}}) {
    if (frame >= sheet->frames) {
      return report(c, o.sheet,
                    std::string(option) + " " + std::to_string(frame) +
                        " lies past its last frame, " + std::to_string(sheet->frames - 1),
                    exitBadArguments);
    }
  }
  const std::optional<PaletteRead> palette = loadPalette(c, o.palette);
  if (!palette) return exitBadInput;

  const files::SpriteImage& image = sheet->image;
  const LayoutResult layout = exportLayout(1, image.frameWidth, image.frameHeight, 1, 0, o.scale);
  if (!layout.fault.empty()) return report(c, o.output, layout.fault, exitBadArguments);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int f : playOrder(o.from, o.to, o.skip)) {
    const auto slot = std::span(image.words)
                          .subspan(static_cast<std::size_t>(f) * image.blockWords,
                                   static_cast<std::size_t>(image.blockWords));
    frames.push_back(composeSheet(layout.picture, slot, image.blockWords, 1));
  }
  const GifResult gif = encodeAnimatedGif(layout.picture.width, layout.picture.height, frames,
                                          widenPalette(palette->palette), o.delayHundredths);
  if (!gif.fault.empty()) return report(c, o.output, gif.fault, exitBadInput);
  return save(c, o.output, gif.bytes, {o.sheet, o.palette});
}

int importSheet(const ImportOptions& o, Console& c) {
  std::vector<std::string> inputs = {o.picture};
  if (o.palette) inputs.push_back(*o.palette);
  if (o.paletteOut && samePath(*o.paletteOut, o.output)) {
    return report(c, *o.paletteOut, "is also the sprite file's output (-o)", exitBadArguments);
  }
  if (const int status = refusal(c, o.output, inputs)) return status;
  if (o.paletteOut) {
    if (const int status = refusal(c, *o.paletteOut, inputs)) return status;
  }
  const PaletteFormat paletteOutFormat =
      o.paletteOut ? formatFromName(*o.paletteOut) : PaletteFormat::zorbit;
  if (paletteOutFormat == PaletteFormat::unknown) {
    return report(c, *o.paletteOut, "--palette-out wants a name ending in .pal or .gpl",
                  exitBadArguments);
  }
  const std::optional<std::vector<std::uint8_t>> bytes =
      load(c, o.picture, maxPictureBytes, "a sheet");
  if (!bytes) return exitBadInput;
  const DecodedPng png = decodePng(*bytes);
  if (!png.fault.empty()) return report(c, o.picture, png.fault, exitBadInput);
  const LayoutResult layout =
      cutLayout(png.width, png.height, o.frameWidth, o.frameHeight, o.spacing);
  if (!layout.fault.empty()) return report(c, o.picture, layout.fault, exitBadInput);
  const SheetPicture& cut = layout.picture;

  std::optional<PaletteRead> palette;
  if (o.palette && !(png.indexed && o.keepIndices)) {
    palette = loadPalette(c, *o.palette);
    if (!palette) return exitBadInput;
  }
  std::vector<std::uint8_t> indices;
  // The colours the frames' indices refer to, for --palette-out.
  PaletteRead colours;
  if (png.indexed && !palette) {
    if (o.palette) printNotes(c, *o.palette, {"not used: --keep-indices keeps the PNG's indices"});
    indices = png.pixels;
    colours = readPalette(*bytes);
    if (o.paletteOut) printNotes(c, o.picture, colours.notes);
  } else if (png.indexed) {
    int differing = 0;
    const std::array<std::uint8_t, 256> map = remapIndices(png, palette->palette, differing);
    if (differing > 0) {
      printNotes(c, o.picture,
                 {std::to_string(differing) + " of its " + std::to_string(png.palette.size()) +
                  " palette entries differ from " + *o.palette +
                  "'s; their pixels take the nearest colours (--keep-indices keeps the indices)"});
    }
    indices = png.pixels;
    for (std::uint8_t& v : indices) v = map[v];
    colours = *palette;
  } else if (palette) {
    indices = matchColours(png.pixels, palette->palette);
    colours = *palette;
  } else {
    return report(c, o.picture,
                  std::string("is not an indexed PNG (it is ") + pngColourTypeName(png.colourType) +
                      "): give --palette P.pal to map its colours",
                  exitBadArguments);
  }

  const int cells = cut.columns * cut.rows;
  if (o.frames && *o.frames > cells) {
    return report(c, o.picture,
                  "--frames " + std::to_string(*o.frames) + ": it holds only " +
                      std::to_string(cells) + " frames of " +
                      frameSize(o.frameWidth, o.frameHeight),
                  exitBadArguments);
  }
  const int frames = o.frames.value_or(framesInUse(cut, indices));
  const EditorGrid grid = editorGrid(o.frameWidth, o.frameHeight);
  if (frames > grid.frameCount) {
    return report(c, o.picture,
                  "holds " + std::to_string(frames) + " frames, more than the " +
                      std::to_string(grid.frameCount) + " cells of a sheet of " +
                      frameSize(o.frameWidth, o.frameHeight) + " frames; nothing was written",
                  exitBadInput);
  }
  const std::vector<std::uint16_t> store = slotsFor(cut, indices, frames, grid.blockWords);
  const int status =
      save(c, o.output, files::buildSpriteFile(store, grid.blockWords, frames), inputs);
  if (status != exitDone || !o.paletteOut) return status;
  return save(c, *o.paletteOut, paletteFileBytes(colours, paletteOutFormat, stem(o.picture)),
              inputs);
}

int convertPalette(const PaletteOptions& o, Console& c) {
  const PaletteFormat target = o.to.value_or(formatFromName(o.output));
  if (target == PaletteFormat::unknown) {
    return report(c, o.output,
                  "cannot tell the format from its name; give --to zorbit, gpl or jasc",
                  exitBadArguments);
  }
  if (const int status = refusal(c, o.output, {o.input})) return status;
  const std::optional<PaletteRead> palette = loadPalette(c, o.input);
  if (!palette) return exitBadInput;
  return save(c, o.output, paletteFileBytes(*palette, target, stem(o.input)), {o.input});
}

}  // namespace convert
