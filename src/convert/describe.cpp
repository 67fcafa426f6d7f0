#include "convert/describe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "convert/file_io.h"
#include "convert/gif_decode.h"
#include "convert/png_decode.h"
#include "convert/sheet_layout.h"
#include "convert/sheet_reader.h"
#include "formats/image_block.h"
#include "formats/memory_image.h"
#include "formats/pcx_decode.h"
#include "formats/pcx_header.h"

namespace convert {
namespace {

// How much of a file tells its kind: every header looked at fits.
constexpr std::size_t describeHeadBytes = 4096;

constexpr const char* unknownKind =
    "not a file this converter knows (a Zorbit sprite or palette file, a PNG, a GIMP or "
    "JASC-PAL palette, a PCX or GIF picture)";

// The notes and the fault that end a description; the fault also goes to
// the error stream and sets the status.
int finishDescription(Console& c, const std::string& path, const std::vector<std::string>& notes,
                      const std::string& fault) {
  for (const std::string& n : notes) c.out << "  note: " << n << "\n";
  if (fault.empty()) return exitDone;
  c.out << "  fault: " << fault << "\n";
  return report(c, path, fault, exitBadInput);
}

int describeSprite(std::span<const std::uint8_t> bytes, const std::string& path, Console& c) {
  const SpriteSheet s = readSpriteSheet(bytes);
  c.out << path << ": Zorbit sprite file (memory image, length field " << s.lengthField << ", "
        << bytes.size() << " bytes in all)\n";
  if (s.fault.empty() || s.image.blockWords > 0) {
    const formats::SpriteImage& im = s.image;
    const EditorGrid grid = editorGrid(im.frameWidth, im.frameHeight);
    c.out << "  frame size: " << frameSize(im.frameWidth, im.frameHeight) << ", slots of "
          << 2 * im.blockWords << " bytes\n"
          << "  frames: " << s.frames << " (a sheet of that frame size has " << grid.frameCount
          << " cells, " << grid.columns << " columns x " << grid.rows << " rows)\n"
          << "  slack bytes: " << s.slackBytes << "\n";
  }
  return finishDescription(c, path, s.notes, s.fault);
}

int describePalette(std::span<const std::uint8_t> bytes, const std::string& path, Console& c) {
  const PaletteRead p = readPalette(bytes);
  c.out << path << ": " << formatName(p.format);
  if (!p.name.empty()) c.out << " \"" << p.name << "\"";
  c.out << ", " << p.colours << " colours\n";
  return finishDescription(c, path, p.notes, p.fault);
}

// A memory image of 1536 data bytes may be a palette or a sprite file: a
// palette when every component is a 6-bit value, else whatever reads.
int describeMemoryImage(std::span<const std::uint8_t> bytes, const std::string& path, Console& c) {
  const formats::MemoryImage m = formats::parseMemoryImage(bytes);
  if (bytes.size() >= formats::memoryImageHeaderBytes && m.length == formats::paletteBytes) {
    const PaletteRead p = readPalette(bytes);
    if (p.fault.empty() && p.notes.empty()) {
      const int status = describePalette(bytes, path, c);
      const SpriteSheet s = readSpriteSheet(bytes);
      if (s.fault.empty()) {
        c.out << "  (its bytes would also read as a sprite file of " << s.frames << " frames of "
              << frameSize(s.image.frameWidth, s.image.frameHeight) << ")\n";
      }
      return status;
    }
    if (!readSpriteSheet(bytes).fault.empty()) return describePalette(bytes, path, c);
  }
  return describeSprite(bytes, path, c);
}

// A PCX file as info judges it: its header, its length and whether the
// byte before its last 768 is the marker of a 256-colour palette.
struct PcxFile {
  formats::PcxHeader header;
  std::uint64_t size = 0;
  bool marker = false;
};

// The file read through to its end, keeping only the bytes that end it.
PcxFile scanPcx(const formats::PcxHeader& header, const ByteSource& source) {
  constexpr std::size_t tail = formats::pcxPaletteBytes + 1;
  std::vector<std::uint8_t> last;
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  PcxFile f{header};
  for (std::size_t n = chunk.size(); n == chunk.size();) {
    n = source(chunk.data(), chunk.size());
    f.size += n;
    last.insert(last.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (last.size() > tail) last.erase(last.begin(), last.end() - tail);
  }
  f.marker = last.size() == tail && last.front() == formats::pcxPaletteMarker;
  return f;
}

int describePcx(const PcxFile& f, const std::string& path, Console& c) {
  const formats::PcxHeader& h = f.header;
  c.out << path << ": PCX picture, version " << int{h.version} << ", "
        << frameSize(h.width(), h.height()) << ", " << int{h.bitsPerPixel} << " bits per pixel, "
        << int{h.planes} << " plane(s), " << h.bytesPerLine << " bytes per line, encoding "
        << int{h.encoding} << "\n";
  c.out << "  256-colour palette marker: " << (f.marker ? "present" : "absent") << "\n";
  switch (formats::checkPcx(h, f.size)) {
    case formats::PcxVerdict::valid:
      return exitDone;
    case formats::PcxVerdict::manyPlanes:
      return finishDescription(
          c, path,
          {"more than one plane; the editor imports it only when told to, as 8-bit pixels"}, "");
    case formats::PcxVerdict::notValid:
      break;
  }
  const std::string why = f.size < formats::pcxHeaderBytes + formats::pcxPaletteBytes
                              ? "shorter than the 128-byte header and the 768-byte palette"
                          : h.encoding != 1
                              ? "encoding " + std::to_string(h.encoding) + " is not run-length (1)"
                              : "its line length is 0";
  return finishDescription(c, path, {}, "the editor cannot import it: " + why);
}

int describePng(const PngInfo& png, const std::string& path, Console& c) {
  c.out << path << ": PNG picture";
  if (png.width > 0) {
    c.out << ", " << frameSize(png.width, png.height) << ", " << pngColourTypeName(png.colourType)
          << ", " << png.bitDepth << " bits" << (png.interlaced ? ", interlaced" : "")
          << (png.transparency ? ", with transparency" : "");
  }
  c.out << "\n";
  std::vector<std::string> notes;
  if (!png.warning.empty()) notes.push_back("libpng: " + png.warning);
  if (!png.fault.empty()) return finishDescription(c, path, notes, png.fault);
  for (const std::string& n : notes) c.out << "  note: " << n << "\n";
  c.out << (png.indexed
                ? "  import keeps its palette indices, or matches its palette to --palette\n"
                : "  import maps its colours to the nearest colours of a palette\n");
  return exitDone;
}

// Seconds with two decimals, as a GIF's hundredths give them.
std::string seconds(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return text;
}

// Delays shown at most.
constexpr int listedDelays = 1000;

int describeGif(const GifAnimation& gif, const std::string& path, Console& c) {
  c.out << path << ": GIF picture, " << frameSize(gif.width, gif.height) << ", " << gif.frames
        << (gif.frames == 1 ? " frame, " : " frames, ")
        << (!gif.loopCount        ? std::string("no loop extension (plays once)")
            : *gif.loopCount == 0 ? std::string("loops forever")
                                  : "loop count " + std::to_string(*gif.loopCount))
        << "\n";
  if (!gif.delays.empty()) {
    c.out << "  delays (s):";
    for (const int d : gif.delays) c.out << " " << seconds(d);
    c.out << (gif.frames > listedDelays ? " ...\n" : "\n");
  }
  std::vector<std::string> notes;
  if (!formats::validSide(gif.width) || !formats::validSide(gif.height)) {
    notes.push_back("import takes a screen of 3 to 64 pixels a side as the frame size");
  }
  if (gif.tooManyColours)
    notes.push_back(
        "its colour tables hold more than 256 colours together; import needs --palette");
  return finishDescription(c, path, notes, gif.fault);
}

// A picture is read through in pieces, as a decoder asks for them: the
// memory is the decoder's, whatever the file's length; a file longer than a
// picture may be is refused as such, and nothing more is said of it.
int describePicture(InputStream& in, std::vector<std::uint8_t> head, const std::string& path,
                    Console& c) {
  const bool png = looksLikePng(head), gif = looksLikeGif(head);
  const std::optional<formats::PcxHeader> pcx = formats::readPcxHeader(head);
  CappedInput input(in, std::move(head), maxPictureBytes);
  const ByteSource source = [&](std::uint8_t* into, std::size_t wanted) {
    return input.read(into, wanted);
  };
  std::optional<PngInfo> pngInfo;
  std::optional<GifAnimation> gifInfo;
  std::optional<PcxFile> pcxFile;
  if (png) {
    pngInfo = checkPng(source);
  } else if (gif) {
    gifInfo = decodeGif(source, false, listedDelays);
  } else {
    pcxFile = scanPcx(*pcx, source);
  }
  if (!in.fault().empty()) return report(c, path, in.fault(), exitBadInput);
  if (input.overLimit()) {
    return report(
        c, path,
        "larger than " + std::to_string(maxPictureBytes) + " bytes, too large for a picture",
        exitBadInput);
  }
  return pngInfo   ? describePng(*pngInfo, path, c)
         : gifInfo ? describeGif(*gifInfo, path, c)
                   : describePcx(*pcxFile, path, c);
}

}  // namespace

int describeFile(const std::string& path, Console& c) {
  // The kind is told from the first bytes, before any more is read: a file
  // of no known kind is judged by them alone, a palette or sprite file is
  // read only up to what a file of its kind may hold, and a picture is read
  // through in pieces.
  InputStream in(path, c.in);
  std::vector<std::uint8_t> head(describeHeadBytes);
  head.resize(in.read(head.data(), head.size()));
  if (!in.fault().empty()) return report(c, path, in.fault(), exitBadInput);
  if (head.empty()) return report(c, path, "is empty", exitBadInput);
  // A text palette is told by whole lines: the head's last one may be cut.
  std::span<const std::uint8_t> lines = head;
  if (head.size() == describeHeadBytes) {
    const auto lastEnd = std::find(head.rbegin(), head.rend(), '\n');
    if (lastEnd != head.rend())
      lines = lines.first(static_cast<std::size_t>(head.rend() - lastEnd));
  }
  const PaletteFormat format = detectPaletteFormat(lines);
  if (format == PaletteFormat::unknown) {
    const std::optional<formats::PcxHeader> pcx = formats::readPcxHeader(head);
    if (looksLikePng(head) || looksLikeGif(head) ||
        (pcx && pcx->manufacturer == formats::pcxManufacturer)) {
      return describePicture(in, std::move(head), path, c);
    }
    return report(c, path, unknownKind, exitBadInput);
  }
  const bool memoryImage = format == PaletteFormat::zorbit;
  ReadResult whole = readRest(in, std::move(head), memoryImage ? maxSpriteBytes : maxPaletteBytes);
  if (!whole.fault.empty()) {
    if (whole.fault.starts_with("larger")) {
      whole.fault += memoryImage ? ", too large for a sprite or palette file"
                                 : ", too large for a text palette";
    }
    return report(c, path, whole.fault, exitBadInput);
  }
  const std::span<const std::uint8_t> bytes = whole.bytes;
  const PaletteFormat wholeFormat = detectPaletteFormat(bytes);
  if (wholeFormat == PaletteFormat::zorbit) return describeMemoryImage(bytes, path, c);
  if (wholeFormat != PaletteFormat::unknown) return describePalette(bytes, path, c);
  return report(c, path, unknownKind, exitBadInput);
}

}  // namespace convert
