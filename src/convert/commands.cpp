/*
 * Carries out the export, gif, import and palette commands on options whose values the command
 * line has already checked one by one. The commands follow one course: refuse outputs that cannot
 * be written and options that contradict each other, load and check the inputs, build the result
 * in memory, and save it last. A step that fails reports through the console and its status is
 * returned at once, so an output is written only after the work before it has succeeded. Bad
 * arguments give status 2, and files that cannot be read, used or written give 1. The helpers
 * ahead of the commands hold the steps they share.
 */
#include "convert/commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "convert/console.h"
#include "convert/file_io.h"
#include "convert/frame_names.h"
#include "convert/gif_decode.h"
#include "convert/gif_encode.h"
#include "convert/png_decode.h"
#include "convert/sheet_cutter.h"
#include "convert/sheet_data.h"
#include "convert/sheet_layout.h"
#include "convert/sheet_reader.h"
#include "formats/image_block.h"
#include "formats/memory_image.h"
#include "formats/palette_file.h"
#include "platform/png_writer.h"

namespace convert {
namespace {

// An input read whole and checked by check(bytes), whose result has a fault
// and notes: the fault is reported and gives nothing, the notes are shown.
template <typename Check>
auto loadChecked(Console& c, const std::string& path, std::size_t limit, const char* kind,
                 Check check) -> std::optional<decltype(check(std::span<const std::uint8_t>()))> {
  // A missing result means that the command must stop: the callers return exitBadInput and add no
  // message of their own.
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

// The fault itself says whether the argument is to blame, status 2, or the file, status 1.
int reportOutput(Console& c, const std::string& path, const OutputFault& fault) {
  return report(c, path, fault.text, fault.arguments ? exitBadArguments : exitBadInput);
}

// Writes an output: a file, or the standard output for "-".
int save(Console& c, const std::string& path, std::span<const std::uint8_t> bytes,
         const std::vector<std::string>& inputs) {
  if (path == standardStream) {
    c.out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    // Flushed before the stream is tested, because a full disk or a closed pipe may show only when
    // the buffer is emptied and would otherwise pass as done.
    c.out.flush();
    return c.out ? exitDone
                 : report(c, path, "the standard output could not be written", exitBadInput);
  }
  const OutputFault fault = writeOutput(path, bytes, inputs);
  return fault ? reportOutput(c, path, fault) : exitDone;
}

// An output that is an input, that cannot be written where it lies, or a
// binary output to a terminal, is refused before any work; the status, or
// exitDone when it may be written.
int refusal(Console& c, const std::string& path, const std::vector<std::string>& inputs,
            bool binary = true) {
  // exitDone is 0, so callers test the status directly and go on when it is false. Text outputs,
  // such as the JSON, pass binary as false and may go to a terminal.
  if (path == standardStream) {
    if (!binary || !c.outIsTerminal) return exitDone;
    return report(c, path,
                  "is the standard output, a terminal; send it to a file or a pipe "
                  "(> FILE, | program)",
                  exitBadArguments);
  }
  const OutputFault fault = checkOutput(path, inputs);
  return fault ? reportOutput(c, path, fault) : exitDone;
}

// The frames a selection chooses, or every frame when it names none.
ResolvedFrames chooseFrames(const FrameSelection& selection, int frames) {
  // A range with neither end set stands for the whole sheet.
  if (selection.ranges.empty()) return resolveFrames({{FrameRange{}}, ""}, frames);
  return resolveFrames(selection, frames);
}

// A tag's run in the positions of the exported frames; both its ends must be
// among them.
FrameTag tagOf(const TagOption& t, const std::vector<int>& exported, int frames,
               std::string& fault) {
  // An open end means the sheet's first or last frame, not the first or last one exported.
  const int first = t.range.first.value_or(0), last = t.range.last.value_or(frames - 1);
  const auto position = [&](int f) {
    const auto at = std::find(exported.begin(), exported.end(), f);
    return at == exported.end() ? -1 : static_cast<int>(at - exported.begin());
  };
  // Positions count within the export: with frames 4 to 7 exported, the tag 5-7 runs from 1 to 3.
  // Only the two ends are looked up, and a frame exported twice is found at its first place.
  const int from = position(first), to = position(last);
  if (from < 0 || to < 0) {
    fault = "--tag " + t.name + ": frame " + std::to_string(from < 0 ? first : last) +
            " is not among the frames exported";
    return {};
  }
  // The stored run goes upwards, and a tag written backwards becomes a direction: 7-5 in the same
  // export is 1 to 3 in reverse. A direction given in the tag wins over this.
  return {t.name, std::min(from, to), std::max(from, to),
          t.direction.value_or(from > to ? TagDirection::reverse : TagDirection::forward)};
}

// One duration per exported cell from --delay's one or many, then each
// tag's own over the cells of its run.
std::vector<int> cellDurations(const ExportOptions& o, const std::vector<FrameTag>& tags,
                               std::size_t cells, std::string& fault) {
  // The count is settled before anything is indexed. The tags must be those made from o.tags, in
  // the same order, since the two lists are walked side by side.
  const std::vector<int>& delays = o.delayMilliseconds;
  if (delays.size() != 1 && delays.size() != cells) {
    fault = "--delay gives " + std::to_string(delays.size()) + " durations for " +
            std::to_string(cells) + " frames (give one, or one per frame)";
    return {};
  }
  std::vector<int> durations(cells, delays[0]);
  if (delays.size() == cells) durations = delays;
  // Tags are applied in the order given, so where two overlap the later one wins. With --delay
  // 0.1, four cells and a tag over cells 1 to 2 of 250 ms, the result is 100, 250, 250, 100.
  for (std::size_t t = 0; t < tags.size(); ++t) {
    if (!o.tags[t].milliseconds) continue;
    for (int k = tags[t].from; k <= tags[t].to; ++k) {
      durations[static_cast<std::size_t>(k)] = *o.tags[t].milliseconds;
    }
  }
  return durations;
}

// The frames, pixel for pixel, as a sprite file's slots of image blocks.
std::vector<std::uint16_t> slotsFor(int frameWidth, int frameHeight,
                                    const std::vector<std::vector<std::uint8_t>>& frames,
                                    int blockWords) {
  // Starts as zeros, so the words of a slot beyond its header and pixels stay 0.
  std::vector<std::uint16_t> store(frames.size() * blockWords, 0);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    // Offsets are in 16-bit words, not bytes. A slot begins with the width times 8 (160 for a
    // frame 20 wide), then the height. The copy checks no size, so blockWords must leave room for
    // the pixels of a whole frame.
    const std::size_t start = k * blockWords;
    store[start] = static_cast<std::uint16_t>(frameWidth * 8);
    store[start + 1] = static_cast<std::uint16_t>(frameHeight);
    std::memcpy(formats::blockPixels(std::span<std::uint16_t>(store), start), frames[k].data(),
                frames[k].size());
  }
  return store;
}

std::string lowerExtension(const std::string& path) {
  // Looks at the name without its folders, so a dot in a folder is not taken for an extension. The
  // result keeps its dot: art.v2/sheet.PNG gives .png, and a name without a dot gives an empty
  // string.
  const std::string name = splitPath(path).name;
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold for bytes above 127.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}

std::string stem(const std::string& path) {
  // Cuts at the last dot, so walk.v2.spr gives walk.v2; without a dot rfind gives npos and the
  // whole name is kept.
  const std::string name = splitPath(path).name;
  return name.substr(0, name.rfind('.'));
}

// An output whose name ends in the suffix of another command's format is
// refused, naming that command: "export -o x.gif" means the gif command.
int wrongSuffix(Console& c, const std::string& path, std::string_view command, std::string_view own,
                std::string_view what) {
  constexpr std::pair<std::string_view, std::string_view> formats[] = {
      {".png", "export"},  {".gif", "gif"},     {".spr", "import"},        {".pal", "palette"},
      {".gpl", "palette"}, {".hex", "palette"}, {".json", "export --data"}};
  // Only endings in the table are refused. A name with another ending or none passes, and so does
  // - for the standard output.
  const std::string suffix = lowerExtension(path);
  if (suffix == own) return exitDone;
  for (const auto& [ending, writer] : formats) {
    if (suffix != ending) continue;
    return report(c, path,
                  std::string(command) + " writes " + std::string(what) + ", and a " + suffix +
                      " file is what zorbit-convert " + std::string(writer) + " makes",
                  exitBadArguments);
  }
  return exitDone;
}

// The palette format an output's name asks for: .gpl GIMP's, .pal ours.
PaletteFormat formatFromName(const std::string& path) {
  // JASC has no ending of its own here, so it is reached through --to alone. A name with no known
  // ending, - included, gives unknown, which the callers turn into a refusal.
  const std::string ext = lowerExtension(path);
  return ext == ".gpl"   ? PaletteFormat::gimp
         : ext == ".pal" ? PaletteFormat::zorbit
         : ext == ".hex" ? PaletteFormat::hex
         : ext == ".txt" ? PaletteFormat::paintNet
                         : PaletteFormat::unknown;
}

// The file of a palette in a format. Text to text, and a PNG's palette to
// text, keep the 8-bit colours; the program's own file has 256 colours of 6
// bits. A GIMP palette without a name of its own is named `name`.
std::vector<std::uint8_t> paletteFileBytes(const PaletteRead& p, PaletteFormat format,
                                           const std::string& name) {
  // The program's own palette has 6-bit entries, so its colours are widened to 8 bits before they
  // go out as text. For other inputs the 8-bit colours that were read go out unchanged.
  std::vector<platform::Rgb8> colours = p.textColours;
  if (p.format == PaletteFormat::zorbit) {
    const std::array<platform::Rgb8, 256> wide = widenPalette(p.palette);
    colours.assign(wide.begin(), wide.end());
  }
  std::string text;
  switch (format) {
    case PaletteFormat::zorbit:
      // Built from the 6-bit palette, not from the colours gathered above.
      return formats::buildPaletteFile(p.palette);
    case PaletteFormat::gimp:
      text = gimpPaletteText(colours, p.name.empty() ? name : p.name, p.colourNames);
      break;
    case PaletteFormat::jasc:
      text = jascPaletteText(colours);
      break;
    case PaletteFormat::hex:
      text = hexPaletteText(colours);
      break;
    case PaletteFormat::paintNet:
      text = paintNetPaletteText(colours, p.name.empty() ? name : p.name);
      break;
    // These give an empty file. They are not reached: the callers refuse unknown first, and
    // neither --to nor an output's name can ask for png.
    case PaletteFormat::png:
    case PaletteFormat::unknown:
      break;
  }
  return {text.begin(), text.end()};
}

// What became of an indexed picture's palette entries that differ from
// --palette's: a palette that is only --palette's reordered says so, and
// nothing of nearest colours.
std::string differingNote(const SheetCutter::DifferingEntries& e, std::size_t entries,
                          const std::string& palette) {
  const std::string of = " of its " + std::to_string(entries) + " palette entries ";
  const std::string keep = " (--keep-indices keeps the indices)";
  // One entry that needed a nearest colour decides the wording, and the count then covers all the
  // entries that differ.
  if (e.nearest > 0) {
    return std::to_string(e.all()) + of + "differ from " + palette +
           "'s; their pixels take the nearest colours" + keep;
  }
  const std::string cleared = std::to_string(e.cleared) + of + "are transparent, and take colour 0";
  // With nothing moved, the note is about transparent entries or is empty, and the caller prints
  // no empty note.
  if (e.moved == 0) return e.cleared > 0 ? cleared : "";
  // With 16 entries of which 3 moved, this says that 3 of its 16 palette entries go to the index
  // of the same colour.
  return "its palette is " + palette + "'s reordered: " + std::to_string(e.moved) + of +
         "go to the index of the same colour" + (e.cleared > 0 ? "; " + cleared : "") + keep;
}

// A GIF's composed frames given to the cutter as one picture, a frame below
// the other: with a palette to match as red, green, blue and alpha, else as
// the indices of the GIF's colours (transparent pixels colour 0). The
// picture's header as the cutter saw it, or a fault.
PngInfo feedGif(const GifAnimation& gif, bool matched, std::optional<int> frames,
                SheetCutter& cutter) {
  // The caller reads one fault from the result, whether it came from the decoder, from the colour
  // tables or from the cutter.
  PngInfo info;
  info.fault = gif.fault;
  if (!info.fault.empty()) return info;
  // Without a palette the GIF's own colours become the indices, which needs them to fit into one
  // table of 256. With a palette the pixels are matched as colours and the table does not matter.
  if (!matched && gif.colours.empty()) {
    info.fault =
        "its colour tables hold more than 256 colours together; give --palette P.pal to "
        "match them";
    return info;
  }
  const int count = static_cast<int>(gif.composed.size());
  info.width = gif.width;
  // The frames are stacked, so three frames 20 high make a picture 60 high.
  info.height = gif.height * count;
  info.bitDepth = 8;
  info.indexed = !matched;
  // PNG's own numbers for the two kinds: 6 is red, green, blue and alpha, 3 is palette indices.
  info.colourType = matched ? 6 : 3;
  info.transparency = true;
  if (!matched) {
    info.palette = gif.colours;
    // All entries are opaque, because transparent pixels are already written as index 0 below.
    info.paletteAlpha.assign(gif.colours.size(), 255);
  }
  // Every frame of the GIF, unless --frames says how many.
  cutter.takeAll(frames.value_or(count));
  // No row may be given before the cutter has accepted the header. Its refusal comes back in info
  // like any other fault.
  info.fault = cutter.start(info);
  if (!info.fault.empty()) return info;
  // One buffer serves for all the rows: 4 bytes a pixel when matching, else 1.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(gif.width) * (matched ? 4 : 1));
  for (int k = 0; k < count; ++k) {
    for (int y = 0; y < gif.height; ++y) {
      const std::uint8_t* rgba =
          gif.composed[static_cast<std::size_t>(k)].data() + 4 * y * gif.width;
      if (matched) {
        std::copy(rgba, rgba + row.size(), row.begin());
      } else {
        for (int x = 0; x < gif.width; ++x) {
          const std::uint8_t* p = rgba + 4 * x;
          // Takes the first entry with the pixel's colour. The colour is expected to be in the
          // table: a miss is not tested for and would give the table's size as the index.
          const auto at = std::find_if(
              gif.colours.begin(), gif.colours.end(),
              [&](platform::Rgb8 c) { return c.r == p[0] && c.g == p[1] && c.b == p[2]; });
          row[static_cast<std::size_t>(x)] =
              p[3] == 0 ? 0 : static_cast<std::uint8_t>(at - gif.colours.begin());
        }
      }
      cutter.row({k * gif.height + y, 0, 1, row});
    }
  }
  return info;
}

}  // namespace

int exportSheet(const ExportOptions& o, Console& c) {
  // Handed to the output checks, so that an output naming one of the inputs is refused.
  const std::vector<std::string> inputs = {o.sheet, o.palette};
  if (o.data && samePath(*o.data, o.output)) {
    return report(c, *o.data, "is also the picture's output (-o)", exitBadArguments);
  }
  // The JSON names its picture by a path between the two files. When either goes to the standard
  // output there is no such path, so a name must be given.
  if (o.data && !o.imageName && (o.output == standardStream || *o.data == standardStream)) {
    return report(c, o.output == standardStream ? o.output : *o.data,
                  "leaves the JSON no way to find the picture; give --image-name NAME, the "
                  "picture's path from where the JSON is kept",
                  exitBadArguments);
  }
  if (const int status = refusal(c, o.output, inputs)) return status;
  if (const int status = wrongSuffix(c, o.output, "export", ".png", "a PNG")) return status;
  if (o.data) {
    if (const int status = refusal(c, *o.data, inputs, false)) return status;
  }
  const std::optional<SpriteSheet> sheet = loadSheet(c, o.sheet);
  if (!sheet) return exitBadInput;
  const ResolvedFrames chosen = chooseFrames(o.frames, sheet->frames);
  if (!chosen.fault.empty())
    return report(c, o.sheet, "--frames: " + chosen.fault, exitBadArguments);
  SheetData data;
  // Done even without a request for JSON, but then the list is empty, as the command line refuses
  // --tag without --data. The order of o.tags is kept, which cellDurations relies on.
  for (const TagOption& t : o.tags) {
    std::string fault;
    data.tags.push_back(tagOf(t, chosen.frames, sheet->frames, fault));
    if (!fault.empty()) return report(c, o.sheet, fault, exitBadArguments);
  }
  if (o.data) {
    std::string fault;
    data.durations = cellDurations(o, data.tags, chosen.frames.size(), fault);
    if (!fault.empty()) return report(c, o.sheet, fault, exitBadArguments);
    FrameNames names =
        nameFrames(o.nameFormat, stem(o.sheet), chosen.frames, data.tags, !o.dataArray);
    if (!names.fault.empty()) {
      return report(c, o.sheet, "--name-format: " + names.fault, exitBadArguments);
    }
    data.names = std::move(names.names);
  }
  // Loaded after the selection, tags, durations and names have been checked, so a mistake in the
  // arguments is reported before the palette is looked at.
  const std::optional<PaletteRead> palette = loadPalette(c, o.palette);
  if (!palette) return exitBadInput;

  const formats::SpriteImage& image = sheet->image;
  const int count = static_cast<int>(chosen.frames.size());
  const EditorGrid grid = editorGrid(image.frameWidth, image.frameHeight);
  // Without --columns, fewer frames than the editor's grid holds are laid out by squareColumns,
  // and a full grid or more keeps the editor's own columns.
  const int columns =
      o.columns.value_or(count < grid.frameCount ? squareColumns(count) : grid.columns);
  const LayoutResult layout = exportLayout(count, image.frameWidth, image.frameHeight, columns,
                                           o.spacing, o.scale, o.border);
  if (!layout.fault.empty()) return report(c, o.output, layout.fault, exitBadArguments);
  const SheetPicture& p = layout.picture;
  const std::vector<std::uint8_t> pixels =
      composeSheet(p, image.words, image.blockWords, chosen.frames);
  // The transparent colour is index 0; without --transparent no colour is.
  const std::optional<int> transparent = o.transparent ? std::optional<int>(0) : std::nullopt;
  const std::vector<std::uint8_t> png = platform::encodeIndexedPng(
      pixels.data(), p.width, p.height, widenPalette(palette->palette), transparent);
  // An empty result is the encoder's sign of failure and must not be saved.
  if (png.empty()) return report(c, o.output, "the PNG encoder failed", exitBadInput);
  // The picture goes out before the JSON that refers to it. If it cannot be written no JSON is
  // made; if the JSON fails afterwards, the picture stays.
  const int status = save(c, o.output, png, inputs);
  if (status != exitDone || !o.data) return status;

  data.image = o.imageName.value_or(pathFrom(*o.data, o.output));
  data.picture = p;
  data.array = o.dataArray;
  data.version = programVersion;
  // Kept in a local because the span passed to save points into its bytes.
  const std::string json = sheetDataJson(data);
  return save(c, *o.data,
              std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), inputs);
}

int makeGif(const GifOptions& o, Console& c) {
  if (const int status = refusal(c, o.output, {o.sheet, o.palette})) return status;
  if (const int status = wrongSuffix(c, o.output, "gif", ".gif", "a GIF")) return status;
  const std::optional<SpriteSheet> sheet = loadSheet(c, o.sheet);
  if (!sheet) return exitBadInput;
  const ResolvedFrames chosen = chooseFrames(o.frames, sheet->frames);
  if (!chosen.fault.empty()) return report(c, o.sheet, chosen.fault, exitBadArguments);
  // The number of frames left after skipping, rounded up: 10 frames with a skip of 2 give (10 + 2)
  // / 3 = 4, namely the ones at 0, 3, 6 and 9. It must agree with the loop below, as --delay is
  // checked against it.
  const std::size_t shown = (chosen.frames.size() + static_cast<std::size_t>(o.skip)) /
                            (static_cast<std::size_t>(o.skip) + 1);
  if (o.delayHundredths.size() != 1 && o.delayHundredths.size() != shown) {
    return report(c, o.sheet,
                  "--delay gives " + std::to_string(o.delayHundredths.size()) + " delays for the " +
                      std::to_string(shown) + " frames shown (give one, or one per frame)",
                  exitBadArguments);
  }
  const std::optional<PaletteRead> palette = loadPalette(c, o.palette);
  if (!palette) return exitBadInput;

  const formats::SpriteImage& image = sheet->image;
  // A sheet of one cell with no spacing serves as the layout for all the frames, which gives them
  // one size and applies the scale.
  const LayoutResult layout = exportLayout(1, image.frameWidth, image.frameHeight, 1, 0, o.scale);
  if (!layout.fault.empty()) return report(c, o.output, layout.fault, exitBadArguments);
  std::vector<std::vector<std::uint8_t>> frames;
  // Every (skip + 1)-th of the chosen frames, from the first.
  for (std::size_t i = 0; i < chosen.frames.size(); i += static_cast<std::size_t>(o.skip) + 1) {
    // A list of one frame, so that composeSheet fills the single cell with it.
    const int slot[] = {chosen.frames[i]};
    frames.push_back(composeSheet(layout.picture, image.words, image.blockWords, slot));
  }
  const GifResult gif =
      encodeAnimatedGif(layout.picture.width, layout.picture.height, frames,
                        widenPalette(palette->palette), o.delayHundredths, o.transparent);
  if (!gif.fault.empty()) return report(c, o.output, gif.fault, exitBadInput);
  return save(c, o.output, gif.bytes, {o.sheet, o.palette});
}

int importSheet(const ImportOptions& o, Console& c) {
  // The palette counts as an input when given, so neither output may overwrite it.
  std::vector<std::string> inputs = {o.picture};
  if (o.palette) inputs.push_back(*o.palette);
  if (o.paletteOut && samePath(*o.paletteOut, o.output)) {
    return report(c, *o.paletteOut, "is also the sprite file's output (-o)", exitBadArguments);
  }
  if (const int status = refusal(c, o.output, inputs)) return status;
  if (const int status = wrongSuffix(c, o.output, "import", ".spr", "a sprite file")) {
    return status;
  }
  if (o.paletteOut) {
    if (const int status = refusal(c, *o.paletteOut, inputs)) return status;
  }
  // Without --palette-out any known format will do here. It only keeps the test below from
  // refusing, and that test may therefore use *o.paletteOut freely.
  const PaletteFormat paletteOutFormat =
      o.paletteOut ? formatFromName(*o.paletteOut) : PaletteFormat::zorbit;
  if (paletteOutFormat == PaletteFormat::unknown) {
    return report(c, *o.paletteOut, "--palette-out wants a name ending in .pal, .gpl, .hex or .txt",
                  exitBadArguments);
  }
  // Loaded before the picture is opened, because the cutter needs the colours when the first row
  // arrives.
  std::optional<PaletteRead> palette;
  if (o.palette) {
    palette = loadPalette(c, *o.palette);
    if (!palette) return exitBadInput;
  }

  InputStream picture(o.picture, c.in);
  if (!picture.fault().empty()) return report(c, o.picture, picture.fault(), exitBadInput);
  // The first bytes tell a GIF from a PNG; then they are read again.
  std::vector<std::uint8_t> head(10);
  // A file shorter than ten bytes leaves a shorter head, which the size test below relies on.
  head.resize(picture.read(head.data(), head.size()));
  const bool gif = looksLikeGif(head);
  // A GIF's screen size stands in bytes 6 to 9, low byte first: 20 and 0 make 20, while 64 and 1
  // make 320. If the file ends before them, the size from --frame is used, or 0 without one, and
  // the check of the sides decides.
  const bool screen = gif && head.size() == 10;
  const int frameWidth = screen ? head[6] | head[7] << 8 : o.frameWidth;
  const int frameHeight = screen ? head[8] | head[9] << 8 : o.frameHeight;
  // A PNG is as long as it is (its rows are cut as they come); a GIF no
  // longer than a picture may be.
  CappedInput input(picture, std::move(head),
                    gif ? maxPictureBytes : std::numeric_limits<std::size_t>::max());
  // The decoder pulls its bytes through this, beginning with those already taken into head. It
  // refers to input, which must live until decoding ends.
  const ByteSource source = [&](std::uint8_t* into, std::size_t wanted) {
    return input.read(into, wanted);
  };
  if (gif) {
    // --frame may be given for a GIF as long as it agrees with the screen; a width above 0 means
    // that it was given.
    if (o.frameWidth > 0 && (o.frameWidth != frameWidth || o.frameHeight != frameHeight)) {
      return report(c, o.picture,
                    "--frame " + std::to_string(o.frameWidth) + "x" +
                        std::to_string(o.frameHeight) + ": a GIF's frames are its screen, " +
                        frameSize(frameWidth, frameHeight),
                    exitBadArguments);
    }
    if (o.spacing > 0 || o.border > 0) {
      return report(c, o.picture, "--spacing and --border are for PNG sheets, not a GIF",
                    exitBadArguments);
    }
    // Needed for a GIF because its size comes from the file. A PNG's size comes from --frame,
    // whose sides the command line has checked.
    if (!formats::validSide(frameWidth) || !formats::validSide(frameHeight)) {
      return report(c, o.picture,
                    "its screen is " + frameSize(frameWidth, frameHeight) +
                        " pixels; a sprite file's frames are 3 to 64 pixels a side",
                    exitBadInput);
    }
  } else if (o.frameWidth == 0) {
    return report(c, o.picture, "--frame WxH is needed to cut a PNG", exitBadArguments);
  }
  SheetCutter cutter({frameWidth, frameHeight, o.spacing, o.border,
                      palette ? std::optional<Palette>(palette->palette) : std::nullopt,
                      o.keepIndices, o.frames});
  PngInfo png;
  // The picture is decoded as it is read: a PNG's rows go to the cutter, a
  // GIF's frames are composed one on the other.
  if (gif) {
    // The composed frames are handed over as if they were one tall PNG, so from here on both kinds
    // share the same code.
    png = feedGif(decodeGif(source, true, editorGrid(frameWidth, frameHeight).frameCount),
                  palette.has_value(), o.frames, cutter);
  } else {
    png = decodePng(source, &cutter);
  }
  // A read error and the size limit are looked at before the decoder's fault, since bytes that
  // stop coming can make the decoder complain of a damaged picture when that is not the cause.
  if (!picture.fault().empty()) return report(c, o.picture, picture.fault(), exitBadInput);
  if (input.overLimit()) {
    return report(c, o.picture, "larger than " + std::to_string(maxPictureBytes) + " bytes",
                  exitBadInput);
  }
  if (!png.fault.empty()) {
    // The cutter knows whether it refused the options or the picture, and this decides between
    // status 2 and 1.
    return report(c, o.picture, png.fault,
                  cutter.refusedOptions() ? exitBadArguments : exitBadInput);
  }
  // The palette has been loaded and checked all the same, so the user is told that it had no
  // effect.
  if (png.indexed && o.palette && o.keepIndices) {
    printNotes(c, *o.palette, {"not used: --keep-indices keeps the PNG's indices"});
  }
  if (const std::string note =
          differingNote(cutter.differingEntries(), png.palette.size(), o.palette.value_or(""));
      !note.empty()) {
    printNotes(c, o.picture, {note});
  }
  // Collects the frames once all the rows are in; the faults above must be ruled out first.
  const SheetCutter::Result cut = cutter.finish();
  if (!cut.fault.empty()) return report(c, o.picture, cut.fault, exitBadInput);
  printNotes(c, o.picture, cut.notes);

  const EditorGrid grid = editorGrid(frameWidth, frameHeight);
  const int frames = static_cast<int>(cut.frames.size());
  // The block size comes from the editor's grid for this frame size, and the same number is given
  // to buildSpriteFile so that the slots are read as they were laid out.
  const std::vector<std::uint16_t> store =
      slotsFor(frameWidth, frameHeight, cut.frames, grid.blockWords);
  const int status =
      save(c, o.output, formats::buildSpriteFile(store, grid.blockWords, frames), inputs);
  // The palette is written only after the sprite file that needs it.
  if (status != exitDone || !o.paletteOut) return status;
  // The colours the frames' indices refer to.
  const PaletteRead colours = cutter.indicesKept() ? pngPalette(png) : *palette;
  if (cutter.indicesKept()) printNotes(c, o.picture, colours.notes);
  return save(c, *o.paletteOut, paletteFileBytes(colours, paletteOutFormat, stem(o.picture)),
              inputs);
}

int convertPalette(const PaletteOptions& o, Console& c) {
  // --to wins over the output's name, so a palette can go to - or to a file with any ending.
  const PaletteFormat target = o.to.value_or(formatFromName(o.output));
  if (target == PaletteFormat::unknown) {
    return report(c, o.output,
                  "cannot tell the format from its name; give --to zorbit, gpl, jasc, hex or "
                  "paintnet",
                  exitBadArguments);
  }
  // Of the palette formats only the program's own is binary; the text ones may be shown on a
  // terminal.
  if (const int status = refusal(c, o.output, {o.input}, target == PaletteFormat::zorbit)) {
    return status;
  }
  const std::optional<PaletteRead> palette = loadPalette(c, o.input);
  if (!palette) return exitBadInput;
  // The input's stem names a GIMP or paint.net palette that has no name of its own.
  return save(c, o.output, paletteFileBytes(*palette, target, stem(o.input)), {o.input});
}

}  // namespace convert
