/*
 * Builds an animated GIF in memory by driving giflib's encoder, which hands each piece it writes
 * to a callback that appends it to the result's bytes. The arguments are checked before giflib is
 * started, so a refused request leaves nothing to undo. The screen descriptor with the palette
 * goes out first, then the loop extension, then each frame's control block, image descriptor and
 * rows. The first failed step is remembered by name, the writer is closed either way, and a
 * failure leaves a fault and no bytes.
 */
#include "convert/gif_encode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace convert {
namespace {

// giflib compares the count returned here with what it asked to write, and takes a smaller one as
// a failed write.
int appendToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::string giflibFault(const char* step, int error) {
  const char* text = GifErrorString(error);
  return std::string("giflib failed to ") + step + ": " + (text ? text : "unknown error");
}

}  // namespace

GifResult encodeAnimatedGif(int width, int height,
                            const std::vector<std::vector<std::uint8_t>>& frames,
                            const std::array<platform::Rgb8, 256>& palette,
                            const std::vector<int>& delays, bool transparent) {
  GifResult result;
  // Widened before multiplying, since 65535 x 65535 overflows an int. A negative side wraps, but
  // nothing reads the product until the sides are checked.
  const std::size_t frameBytes = static_cast<std::size_t>(width) * height;
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || frames.empty() ||
      (delays.size() != 1 && delays.size() != frames.size()) ||
      std::any_of(delays.begin(), delays.end(), [](int d) { return d < 1 || d > 65535; })) {
    result.fault = "nothing to encode";
    return result;
  }
  for (const std::vector<std::uint8_t>& f : frames) {
    if (f.size() != frameBytes) {
      result.fault = "a frame of the wrong size";
      return result;
    }
  }

  int error = 0;
  // The writer keeps the address of result.bytes, which has to stay valid until the close below.
  GifFileType* gif = EGifOpen(&result.bytes, appendToVector, &error);
  if (gif == nullptr) {
    result.fault = giflibFault("start", error);
    return result;
  }
  std::array<GifColorType, 256> colours{};
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // Each step runs only while the ones before it succeeded.
  const char* failed = nullptr;
  auto step = [&](const char* what, int status) {
    if (failed == nullptr && status == GIF_ERROR) failed = what;
    return failed == nullptr;
  };
  // Has to come before the screen descriptor, which writes the version stamp; the extensions
  // belong to GIF89a.
  EGifSetGifVersion(gif, true);
  step("write the screen descriptor",
       map ? EGifPutScreenDesc(gif, width, height, 8, 0, map) : GIF_ERROR);
  // Loop forever: NETSCAPE2.0, sub-block 1, loop count 0.
  static constexpr GifByteType loopApplication[] = "NETSCAPE2.0";
  static constexpr GifByteType loopForever[] = {1, 0, 0};
  if (step("write the loop extension", EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE))) {
    step("write the loop extension", EGifPutExtensionBlock(gif, 11, loopApplication));
    step("write the loop extension", EGifPutExtensionBlock(gif, 3, loopForever));
    step("write the loop extension", EGifPutExtensionTrailer(gif));
  }
  GraphicsControlBlock control{};
  control.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.TransparentColor = transparent ? 0 : NO_TRANSPARENT_COLOR;
  // giflib takes the rows as non-const; each frame is copied into this line.
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const std::vector<std::uint8_t>& f = frames[k];
    control.DelayTime = delays[delays.size() == 1 ? 0 : k];
    GifByteType controlBytes[4];
    const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes);
    // A control block applies to the image that follows it, so one goes ahead of each descriptor
    // even when the delay does not change.
    if (!step("write a frame", EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE,
                                                static_cast<int>(controlLength), controlBytes))) {
      break;
    }
    if (!step("write a frame", EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr))) break;
    for (int y = 0; y < height && failed == nullptr; ++y) {
      std::memcpy(line.data(), f.data() + static_cast<std::size_t>(y) * width, line.size());
      step("write a frame", EGifPutLine(gif, line.data(), width));
    }
  }
  // Read now, because closing frees gif. The close runs after a failed step too, or the encoder's
  // memory would leak.
  const int lastError = gif->Error;
  int closeError = 0;
  const bool closed = EGifCloseFile(gif, &closeError) == GIF_OK;
  GifFreeMapObject(map);
  if (failed != nullptr || !closed) {
    result.fault =
        giflibFault(failed ? failed : "finish the file", failed ? lastError : closeError);
    result.bytes.clear();
  }
  return result;
}

}  // namespace convert
