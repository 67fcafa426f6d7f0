#include "platform/frame_painter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/pointer_arrow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// One source row scaled across into out. pixel(x) gives the row's pixel x:
// looked up straight from the indices, or read from a row buffer that has
// the arrow. Each of the 320 pixels is written Factor times for a whole
// factor (known at compile time up to 6, so that the copies unroll).
template <int Factor, typename Pixel>
void widenBy(Pixel pixel, std::uint32_t* out) {
  for (int x = 0; x < screenWidth; ++x) {
    const std::uint32_t p = pixel(x);
    for (int k = 0; k < Factor; ++k) out[x * Factor + k] = p;
  }
}

template <typename Pixel>
void scaleAcross(Pixel pixel, int wholeFactor, const std::vector<ScaleTap>& columns,
                 std::uint32_t* out) {
  switch (wholeFactor) {
    case 1:
      return widenBy<1>(pixel, out);
    case 2:
      return widenBy<2>(pixel, out);
    case 3:
      return widenBy<3>(pixel, out);
    case 4:
      return widenBy<4>(pixel, out);
    case 5:
      return widenBy<5>(pixel, out);
    case 6:
      return widenBy<6>(pixel, out);
    case 0:
      for (std::size_t x = 0; x < columns.size(); ++x) {
        const ScaleTap& t = columns[x];
        out[x] = t.nextWeight == 0
                     ? pixel(t.source)
                     : blendPixels(pixel(t.source), pixel(t.source + 1), t.nextWeight);
      }
      return;
    default:
      for (int x = 0; x < screenWidth; ++x)
        std::fill_n(out + x * wholeFactor, wholeFactor, pixel(x));
      return;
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

#if defined(__SSE2__)
// Four pixels of a and b mixed as blendPixels mixes them, in 16-bit lanes
// (each channel's sum a * (256 - w) + b * w stays below 65,536).
struct Blend4 {
  explicit Blend4(int weight)
      : v(_mm_set1_epi16(static_cast<short>(256 - weight))),
        u(_mm_set1_epi16(static_cast<short>(weight))) {}
  __m128i operator()(__m128i pa, __m128i pb) const {
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), v),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), u)),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), v),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), u)),
                       8);
    return _mm_or_si128(_mm_packus_epi16(low, high), opaque);
  }
  __m128i v, u;
  __m128i zero = _mm_setzero_si128();
  __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
};

// Output vector Part of four source pixels widened Factor times: its pixel e
// is output pixel 4 * Part + e, which shows source pixel (4 * Part + e) /
// Factor of the four.
template <int Factor, int Part>
__m128i widenedPart(__m128i four) {
  constexpr int e0 = 4 * Part / Factor, e1 = (4 * Part + 1) / Factor;
  constexpr int e2 = (4 * Part + 2) / Factor, e3 = (4 * Part + 3) / Factor;
  return _mm_shuffle_epi32(four, _MM_SHUFFLE(e3, e2, e1, e0));
}

template <int Factor, int... Part>
void streamWidened(const std::uint32_t* in, std::uint32_t* out,
                   std::integer_sequence<int, Part...> /*parts*/) {
  for (int x = 0; x < screenWidth; x += 4, out += 4 * Factor) {
    const __m128i four = _mm_load_si128(reinterpret_cast<const __m128i*>(in + x));
    (_mm_stream_si128(reinterpret_cast<__m128i*>(out) + Part, widenedPart<Factor, Part>(four)),
     ...);
  }
}
#endif

// A source row of 320 finished pixels (16-byte aligned) widened by a whole
// factor straight into the window's row at out. With SSE2 and out on a
// 16-byte boundary each four pixels become Factor vectors by shuffles, stored
// past the caches as storeRow stores; otherwise through the row buffer.
void storeWidenedRow(std::uint32_t* out, const std::uint32_t* in, int factor,
                     std::uint32_t* buffer) {
  const auto pixel = [in](int x) { return in[x]; };
#if defined(__SSE2__)
  if ((reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
    switch (factor) {
      case 1:
        return streamWidened<1>(in, out, std::make_integer_sequence<int, 1>());
      case 2:
        return streamWidened<2>(in, out, std::make_integer_sequence<int, 2>());
      case 3:
        return streamWidened<3>(in, out, std::make_integer_sequence<int, 3>());
      case 4:
        return streamWidened<4>(in, out, std::make_integer_sequence<int, 4>());
      case 5:
        return streamWidened<5>(in, out, std::make_integer_sequence<int, 5>());
      case 6:
        return streamWidened<6>(in, out, std::make_integer_sequence<int, 6>());
      default:
        break;
    }
  }
  scaleAcross(pixel, factor, {}, buffer);
  storeRow(out, buffer, static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(factor));
#else
  (void)buffer;
  scaleAcross(pixel, factor, {}, out);
#endif
}

// Two source rows of 320 pixels (16-byte aligned) blended into out: for a
// whole factor across, blending before widening gives what blending the
// widened rows gives, at a fraction of the work.
void blendSourceRows(const std::uint32_t* a, const std::uint32_t* b, int weight,
                     std::uint32_t* out) {
#if defined(__SSE2__)
  const Blend4 blend(weight);
  for (int x = 0; x < screenWidth; x += 4) {
    _mm_store_si128(reinterpret_cast<__m128i*>(out + x),
                    blend(_mm_load_si128(reinterpret_cast<const __m128i*>(a + x)),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(b + x))));
  }
#else
  for (int x = 0; x < screenWidth; ++x) out[x] = blendPixels(a[x], b[x], weight);
#endif
}

// An output row of two scaled rows blended, stored as storeRow stores.
// With SSE2 the blend is done four pixels at a time in 16-bit lanes (each
// channel's sum a * (256 - w) + b * w stays below 65,536) and each four go
// to the window at once; elsewhere through a row buffer.
void storeBlendedRow(std::uint32_t* dst, const std::uint32_t* a, const std::uint32_t* b, int weight,
                     std::size_t width, std::uint32_t* buffer) {
#if defined(__SSE2__)
  const Blend4 blend(weight);
  std::size_t x = 0;
  for (; x < width && (reinterpret_cast<std::uintptr_t>(dst + x) & 15) != 0; ++x) {
    dst[x] = blendPixels(a[x], b[x], weight);
  }
  for (; x + 4 <= width; x += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x),
                     blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))));
  }
  for (; x < width; ++x) dst[x] = blendPixels(a[x], b[x], weight);
  (void)buffer;
#else
  for (std::size_t x = 0; x < width; ++x) buffer[x] = blendPixels(a[x], b[x], weight);
  storeRow(dst, buffer, width);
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

const std::uint32_t* FramePainter::sourceRow(int row) {
  for (int i = 0; i < 2; ++i) {
    if (sourceFrom_[i] == row) return source_[i].data();
  }
  // Rows are asked for in order: the buffer of the lower row is the one no
  // longer needed.
  const int slot = sourceFrom_[0] < sourceFrom_[1] ? 0 : 1;
  sourceFrom_[slot] = row;
  std::uint32_t* out = source_[slot].data();
  // The plain table of 256 colours stays in the nearest cache, where the
  // pair table of a whole-picture conversion would not.
  const std::uint8_t* indices = surface_ + static_cast<std::size_t>(row) * screenWidth;
  const std::uint32_t* colours = colours_;
  for (int x = 0; x < screenWidth; ++x) out[x] = colours[indices[x]];
  // The arrow's part on this row: the row as a picture one pixel high, with
  // the tip as many rows above it.
  if (arrow_ && row >= arrow_->y && row < arrow_->y + arrowHeight)
    drawPointerArrow(out, screenWidth, 1, screenWidth, arrow_->x, arrow_->y - row);
  return out;
}

const std::uint32_t* FramePainter::scaledRow(int row) {
  for (int i = 0; i < 2; ++i) {
    if (scaledFrom_[i] == row) return scaled_[i].data();
  }
  const int slot = scaledFrom_[0] < scaledFrom_[1] ? 0 : 1;
  scaledFrom_[slot] = row;
  const std::uint32_t* in = sourceRow(row);
  scaleAcross([in](int x) { return in[x]; }, 0, columns_, scaled_[slot].data());
  return scaled_[slot].data();
}

FramePainter::Rows FramePainter::paint(const std::uint8_t* surface, const PixelLookup& lookup,
                                       std::optional<Arrow> arrow, std::uint32_t* out, int outPitch,
                                       int firstRow, int lastRow) {
  if (columns_.empty()) setSize(screenWidth, screenHeight);
  surface_ = surface;
  colours_ = lookup.colours().data();
  arrow_ = arrow;
  sourceFrom_ = {-1, -1};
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
    if (wholeAcross_ != 0) {
      // Across by a whole factor: the row is finished at 320 pixels (two
      // blended there when down blends) and widened as it is stored.
      const std::uint32_t* a = sourceRow(t.source);
      if (t.nextWeight != 0) {
        blendSourceRows(a, sourceRow(t.source + 1), t.nextWeight, blendedSource_.data());
        a = blendedSource_.data();
      }
      storeWidenedRow(dst, a, wholeAcross_, blended_.data());
      continue;
    }
    const std::uint32_t* a = scaledRow(t.source);
    if (t.nextWeight == 0) {
      storeRow(dst, a, width);
    } else {
      storeBlendedRow(dst, a, scaledRow(t.source + 1), t.nextWeight, width, blended_.data());
    }
  }
  storesDone();
  surface_ = nullptr;
  colours_ = nullptr;
  return written;
}

FramePainter::Columns FramePainter::columnsShowing(int firstColumn, int lastColumn) const {
  Columns shown;
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const ScaleTap& t = columns_[x];
    const int lastShown = t.nextWeight == 0 ? t.source : t.source + 1;
    if (lastShown < firstColumn) continue;
    if (t.source > lastColumn) break;
    if (shown.count == 0) shown.first = static_cast<int>(x);
    ++shown.count;
  }
  return shown;
}

}  // namespace platform
