/*
 * Reads a GIF through giflib record by record, gathering its size, colours, delays and loop count
 * and, when composing, a full RGBA picture of the canvas after each frame. decodeGif opens the
 * source and a Reader's run loop passes extensions and images to their methods. A graphics control
 * extension fills control_ for the image after it, and the Canvas carries pixels and the last
 * frame's disposal into the next draw, so records must be handled in file order. Without
 * composing, pictures are counted and passed over undecoded.
 */
#include "convert/gif_decode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace convert {
namespace {

// giflib calls this for its input; UserData is the ByteSource address given to DGifOpen. A
// negative count is raised to 0, as it would turn into a huge size_t.
int readSource(GifFileType* gif, GifByteType* into, int wanted) {
  const auto& source = *static_cast<const ByteSource*>(gif->UserData);
  return static_cast<int>(source(into, static_cast<std::size_t>(std::max(wanted, 0))));
}

std::string giflibFault(int error) {
  const char* text = GifErrorString(error);
  return std::string("damaged: ") + (text ? text : "giflib cannot read it");
}

platform::Rgb8 colourOf(const GifColorType& c) { return {c.Red, c.Green, c.Blue}; }

bool sameColour(platform::Rgb8 a, platform::Rgb8 b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Adds the table's colours that `colours` lacks; false when that makes more
// than 256.
bool mergeColours(std::vector<platform::Rgb8>& colours, const ColorMapObject* map) {
  for (int i = 0; i < map->ColorCount; ++i) {
    const platform::Rgb8 c = colourOf(map->Colors[i]);
    if (std::none_of(colours.begin(), colours.end(),
                     [&](platform::Rgb8 o) { return sameColour(o, c); })) {
      // Tested only for a colour not yet held, so a full list still accepts tables that bring
      // nothing new. On false the colours added before the limit stay in the list.
      if (colours.size() == 256) return false;
      colours.push_back(c);
    }
  }
  return true;
}

// The state between frames while composing.
struct Canvas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels, saved;  // RGBA
  // What the last frame asks for before the next is drawn.
  int disposal = DISPOSAL_UNSPECIFIED;
  // right and bottom lie one past the last pixel. A frame wholly to the right of the canvas gets
  // left equal to right, so its disposal clears nothing.
  int left = 0, top = 0, right = 0, bottom = 0;  // its rectangle, clipped
};

// Carries out what the previous frame asked for, just before the next is drawn. Background
// disposal clears that frame's rectangle to transparent, not to the file's background colour.
void dispose(Canvas& canvas) {
  if (canvas.disposal == DISPOSE_BACKGROUND) {
    for (int y = canvas.top; y < canvas.bottom; ++y) {
      std::fill_n(canvas.pixels.begin() + 4 * (y * canvas.width + canvas.left),
                  4 * (canvas.right - canvas.left), 0);
    }
  } else if (canvas.disposal == DISPOSE_PREVIOUS && !canvas.saved.empty()) {
    canvas.pixels = canvas.saved;
  }
}

class Reader {
 public:
  Reader(GifFileType* gif, GifAnimation& out, bool compose, int maxFrames)
      : gif_(gif), out_(out), compose_(compose), maxFrames_(maxFrames) {}

  std::string run() {
    out_.width = gif_->SWidth;
    out_.height = gif_->SHeight;
    // The result can be ignored: the list is empty here and a GIF colour table has at most 256
    // entries.
    if (gif_->SColorMap) mergeColours(out_.colours, gif_->SColorMap);
    if (compose_) {
      // The screen size comes from the file, so it is bounded before the canvas is allocated from
      // it.
      if (out_.width < 1 || out_.height < 1 || out_.width > maximumComposedSide ||
          out_.height > maximumComposedSide) {
        return "its screen is " + std::to_string(out_.width) + " x " + std::to_string(out_.height) +
               " pixels; a frame is 3 to 64 pixels a side";
      }
      canvas_.width = out_.width;
      canvas_.height = out_.height;
      canvas_.pixels.assign(static_cast<std::size_t>(4 * out_.width * out_.height), 0);
    }
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return giflibFault(gif_->Error);
      if (type == TERMINATE_RECORD_TYPE) break;
      std::string fault;
      if (type == EXTENSION_RECORD_TYPE) fault = extension();
      if (type == IMAGE_DESC_RECORD_TYPE) fault = image();
      if (!fault.empty()) return fault;
    }
    // A file may end properly without a single image, which is no error to giflib.
    if (out_.frames == 0) return "holds no picture";
    return "";
  }

 private:
  std::string extension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return giflibFault(gif_->Error);
    bool netscape = false;
    // Each sub-block starts with its length in block[0], its data follows from block[1], and a
    // null block ends the extension. k is the sub-block's place.
    for (int k = 0; block != nullptr; ++k) {
      if (code == GRAPHICS_EXT_FUNC_CODE && k == 0 && block[0] == 4) {
        DGifExtensionToGCB(4, block + 1, &control_);
      }
      if (code == APPLICATION_EXT_FUNC_CODE && k == 0) {
        netscape = block[0] == 11 && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                      std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
      }
      // The loop count is the low byte, then the high byte: 5, 0 gives 5 and 0, 1 gives 256. The
      // length test makes sure that block[3] belongs to the sub-block.
      if (netscape && k == 1 && block[0] >= 3 && block[1] == 1) {
        out_.loopCount = block[2] | block[3] << 8;
      }
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return giflibFault(gif_->Error);
    }
    return "";
  }

  std::string image() {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) return giflibFault(gif_->Error);
    // giflib keeps a record of every image descriptor; only this one is
    // needed, so the records are dropped, and the memory stays that of one.
    const GifImageDesc desc = gif_->Image;
    const int frame = out_.frames++;
    // The delays stop at maxFrames_ while out_.frames counts on, so the two may differ when not
    // composing.
    if (frame < maxFrames_) out_.delays.push_back(control_.DelayTime);
    // A frame's own table takes the place of the screen's for that frame.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    if (desc.ColorMap && !out_.tooManyColours && !mergeColours(out_.colours, desc.ColorMap)) {
      out_.tooManyColours = true;
    }
    // Counted in 64 bits, since a single descriptor may claim 65535 x 65535 = 4294836225 pixels.
    decodedPixels_ += std::int64_t{desc.Width} * desc.Height;
    const std::int64_t pixelBudget =
        std::int64_t{maxFrames_} * maximumComposedSide * maximumComposedSide;
    std::string fault;
    // These tests run before any picture data is decoded. The pixel budget is needed besides the
    // frame limit because a picture may be far larger than the screen, and its rows are decoded
    // even where they fall outside.
    if (compose_ && frame >= maxFrames_) {
      fault = "holds more than " + std::to_string(maxFrames_) + " frames";
    } else if (compose_ && decodedPixels_ > pixelBudget) {
      fault = "frame " + std::to_string(frame) + "'s picture of " + std::to_string(desc.Width) +
              " x " + std::to_string(desc.Height) + " pixels brings its pictures past " +
              std::to_string(pixelBudget) + " pixels, more than its screen can show";
    } else if (compose_ && map == nullptr) {
      fault = "frame " + std::to_string(frame) + " has no colour table";
    } else if (compose_) {
      fault = draw(desc, *map, frame);
    } else {
      fault = skipPicture();
    }
    GifFreeSavedImages(gif_);
    // giflib places its next record by ImageCount, so the count has to go back to 0 together with
    // the freed list.
    gif_->ImageCount = 0;
    // A control extension holds for one image only; without the reset the next frame would inherit
    // its delay, disposal and transparent index.
    control_ = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};
    return fault;
  }

  // Reads the compressed sub-blocks to their end without decoding them, which brings giflib to the
  // next record.
  std::string skipPicture() {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR) return giflibFault(gif_->Error);
    while (block != nullptr) {
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return giflibFault(gif_->Error);
    }
    return "";
  }

  std::string draw(const GifImageDesc& desc, const ColorMapObject& map, int frame) {
    dispose(canvas_);
    // Saved after the previous frame's disposal and before this one's pixels, since that is the
    // picture to be restored later.
    if (control_.DisposalMode == DISPOSE_PREVIOUS) canvas_.saved = canvas_.pixels;
    const int w = desc.Width, h = desc.Height;
    std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(w, 1)));
    // An interlaced picture's rows come every 8th from 0, every 8th from 4,
    // every 4th from 2, then every 2nd from 1.
    constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    std::string fault;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? starts[pass] : 0, step = desc.Interlace ? steps[pass] : 1;
      // For 10 interlaced rows the passes give 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
      // 9.
      for (int row = start; row < h; row += step) {
        if (DGifGetLine(gif_, line.data(), w) == GIF_ERROR) return giflibFault(gif_->Error);
        const int y = desc.Top + row;
        for (int col = 0; col < w; ++col) {
          const int index = line[static_cast<std::size_t>(col)];
          const int x = desc.Left + col;
          // Leaves the pixel below showing. It comes before the range test, so a transparent index
          // past the colour table is no fault.
          if (index == control_.TransparentColor) continue;
          if (index >= map.ColorCount) {
            // The first bad index is kept while the remaining rows are still read, so damaged data
            // further on is reported in its place.
            if (fault.empty()) {
              fault = "frame " + std::to_string(frame) + " has a pixel of index " +
                      std::to_string(index) + ", past its colour table of " +
                      std::to_string(map.ColorCount);
            }
            continue;
          }
          // Parts of a picture beyond the screen are dropped.
          if (x >= canvas_.width || y >= canvas_.height) continue;
          std::uint8_t* p = canvas_.pixels.data() + 4 * (y * canvas_.width + x);
          const GifColorType& c = map.Colors[index];
          p[0] = c.Red;
          p[1] = c.Green;
          p[2] = c.Blue;
          p[3] = 255;
        }
      }
    }
    if (!fault.empty()) return fault;
    // Stores a copy of the whole canvas. The disposal noted below waits for the next draw, so this
    // copy still shows the frame itself.
    out_.composed.push_back(canvas_.pixels);
    canvas_.disposal = control_.DisposalMode;
    canvas_.left = std::min<int>(desc.Left, canvas_.width);
    canvas_.top = std::min<int>(desc.Top, canvas_.height);
    canvas_.right = std::min<int>(desc.Left + w, canvas_.width);
    canvas_.bottom = std::min<int>(desc.Top + h, canvas_.height);
    return "";
  }

  GifFileType* gif_;
  GifAnimation& out_;
  bool compose_;
  int maxFrames_;
  GraphicsControlBlock control_{0, false, 0, NO_TRANSPARENT_COLOR};
  Canvas canvas_;
  std::int64_t decodedPixels_ = 0;  // the pictures' pixels so far
};

}  // namespace

bool looksLikeGif(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                               std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

GifAnimation decodeGif(const ByteSource& source, bool compose, int maxFrames) {
  GifAnimation out;
  int error = 0;
  // giflib keeps only the address of source, which must therefore live until the file is closed.
  // The const_cast serves the void* parameter; readSource only reads through it.
  GifFileType* gif = DGifOpen(const_cast<ByteSource*>(&source), readSource, &error);
  if (gif == nullptr) {
    out.fault = giflibFault(error);
    return out;
  }
  // run hands faults back as text, so the close below is reached after a failed decode too.
  out.fault = Reader(gif, out, compose, maxFrames).run();
  int closeError = 0;
  DGifCloseFile(gif, &closeError);
  // A list cut off at the limit would pass for the full set of colours, so it is emptied.
  if (out.tooManyColours) out.colours.clear();
  return out;
}

GifAnimation decodeGif(std::span<const std::uint8_t> bytes, bool compose, int maxFrames) {
  return decodeGif(memorySource(bytes), compose, maxFrames);
}

}  // namespace convert
