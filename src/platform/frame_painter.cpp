#include "platform/frame_painter.h"

#include <algorithm>
#include <cstring>

#include "platform/pointer_arrow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// Each of the 320 pixels Factor times over; Factor known at compile time so
// that the inner copies unroll.
template <int Factor>
void widenBy(const std::uint32_t* in, std::uint32_t* out) {
  for (int x = 0; x < screenWidth; ++x) {
    const std::uint32_t p = in[x];
    for (int k = 0; k < Factor; ++k) out[x * Factor + k] = p;
  }
}

void widenByAny(const std::uint32_t* in, std::uint32_t* out, int factor) {
  for (int x = 0; x < screenWidth; ++x) std::fill_n(out + x * factor, factor, in[x]);
}

void scaleAcross(const std::uint32_t* in, const std::vector<ScaleTap>& columns,
                 std::uint32_t* out) {
  const std::size_t width = columns.size();
  for (std::size_t x = 0; x < width; ++x) {
    const ScaleTap& t = columns[x];
    out[x] = t.nextWeight == 0 ? in[t.source]
                               : blendPixels(in[t.source], in[t.source + 1], t.nextWeight);
  }
}

// blendPixels on every pixel, one channel at a time: each channel's sum
// a * (256 - w) + b * w stays below 65,536, so that sixteen bits hold it and
// the compiler can work on many channels at once. The alpha channel of two
// opaque pixels stays 255, as blendPixels makes it.
void blendRows(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* out,
               std::size_t width) {
  const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
  const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
  auto* po = reinterpret_cast<std::uint8_t*>(out);
  const auto v = static_cast<std::uint16_t>(256 - weight), u = static_cast<std::uint16_t>(weight);
  for (std::size_t i = 0; i < width * 4; ++i) {
    po[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pa[i] * v + pb[i] * u) >> 8);
  }
}

// Copies a finished row into the window's memory. Where the processor has
// them, the stores bypass the caches: the display reads the rows from
// another process, and the window's megabytes would only push our own
// working rows out.
void storeRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t width) {
#if defined(__SSE2__)
  std::size_t x = 0;
  for (; x < width && (reinterpret_cast<std::uintptr_t>(dst + x) & 15) != 0; ++x) dst[x] = src[x];
  for (; x + 4 <= width; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)));
  }
  for (; x < width; ++x) dst[x] = src[x];
#else
  std::memcpy(dst, src, width * sizeof(std::uint32_t));
#endif
}

void storesDone() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

void FramePainter::setSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == this->width() && height == this->height()) return;
  columns_ = sharpScaleTaps(screenWidth, width);
  rows_ = sharpScaleTaps(screenHeight, height);
  // sharpScaleTaps gives a whole multiple plain taps (o / multiple, no
  // blending), which the widening loops reproduce.
  wholeAcross_ = width % screenWidth == 0 ? width / screenWidth : 0;
  for (auto& row : scaled_) row.assign(static_cast<std::size_t>(width), 0);
  blended_.assign(static_cast<std::size_t>(width), 0);
  scaledFrom_ = {-1, -1};
}

const std::uint32_t* FramePainter::scaledRow(int sourceRow) {
  for (int i = 0; i < 2; ++i) {
    if (scaledFrom_[i] == sourceRow) return scaled_[i].data();
  }
  // Rows are asked for in order: the buffer of the lower row is the one no
  // longer needed.
  const int slot = scaledFrom_[0] < scaledFrom_[1] ? 0 : 1;
  scaledFrom_[slot] = sourceRow;
  std::uint32_t* out = scaled_[slot].data();

  // The plain table of 256 colours stays in the nearest cache, where the
  // pair table of a whole-picture conversion would not.
  sourceRow_.resize(screenWidth);
  std::uint32_t* in = sourceRow_.data();
  const std::uint8_t* indices = surface_ + static_cast<std::size_t>(sourceRow) * screenWidth;
  for (int x = 0; x < screenWidth; ++x) in[x] = colours_[indices[x]];
  if (arrow_ && sourceRow >= arrow_->y && sourceRow < arrow_->y + arrowHeight) {
    // The arrow's part on this row: the row as a picture one pixel high,
    // with the tip as many rows above it.
    drawPointerArrow(in, screenWidth, 1, screenWidth, arrow_->x, arrow_->y - sourceRow);
  }
  switch (wholeAcross_) {
    case 1:
      std::memcpy(out, in, screenWidth * sizeof(std::uint32_t));
      break;
    case 2:
      widenBy<2>(in, out);
      break;
    case 3:
      widenBy<3>(in, out);
      break;
    case 4:
      widenBy<4>(in, out);
      break;
    case 5:
      widenBy<5>(in, out);
      break;
    case 6:
      widenBy<6>(in, out);
      break;
    case 0:
      scaleAcross(in, columns_, out);
      break;
    default:
      widenByAny(in, out, wholeAcross_);
      break;
  }
  return out;
}

FramePainter::Rows FramePainter::paint(const std::uint8_t* surface, const PixelLookup& lookup,
                                       std::optional<Arrow> arrow, std::uint32_t* out, int outPitch,
                                       int firstRow, int lastRow) {
  if (columns_.empty()) setSize(screenWidth, screenHeight);
  surface_ = surface;
  colours_ = lookup.colours().data();
  arrow_ = arrow;
  scaledFrom_ = {-1, -1};
  const std::size_t width = columns_.size();
  Rows written;
  for (int y = 0; y < height(); ++y) {
    const ScaleTap& t = rows_[static_cast<std::size_t>(y)];
    const int lastShown = t.nextWeight == 0 ? t.source : t.source + 1;
    if (lastShown < firstRow) continue;
    if (t.source > lastRow) break;
    if (written.count == 0) written.first = y;
    ++written.count;
    std::uint32_t* dst = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(outPitch);
    const std::uint32_t* a = scaledRow(t.source);
    if (t.nextWeight == 0) {
      storeRow(dst, a, width);
    } else {
      blendRows(a, scaledRow(t.source + 1), t.nextWeight, blended_.data(), width);
      storeRow(dst, blended_.data(), width);
    }
  }
  storesDone();
  surface_ = nullptr;
  colours_ = nullptr;
  return written;
}

void paintUnscaled(const std::uint8_t* surface, PixelLookup& lookup,
                   std::optional<FramePainter::Arrow> arrow, std::uint32_t* out, int outPitch) {
  if (outPitch == screenWidth) {
    lookup.convert(surface, out, screenBytes);
  } else {
    for (int row = 0; row < screenHeight; ++row) {
      lookup.convert(surface + row * screenWidth, out + static_cast<std::ptrdiff_t>(row) * outPitch,
                     screenWidth);
    }
  }
  if (arrow) drawPointerArrow(out, screenWidth, screenHeight, outPitch, arrow->x, arrow->y);
}

}  // namespace platform
