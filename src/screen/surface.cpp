/*
 * Draws into and copies out of a byte-per-pixel surface. Single pixels are tested against the clip
 * rectangle one by one, while lines, boxes and fills are cut to it before they write. Blocks are
 * instead accepted or refused whole, after their size has been checked against the words given.
 * setClip keeps the rectangle within the surface, and the unchecked row writes in fillBox and
 * floodFill depend on that.
 */
#include "screen/surface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace screen {
namespace {

// The pattern bit for each visited pixel: 15 first, then downwards, cyclic.
struct Dash {
  std::uint16_t pattern;
  int bit = 15;
  bool next() {
    bool on = (pattern >> bit) & 1;
    // Adding 15 modulo 16 steps down by one, and bit 0 wraps to 15.
    bit = (bit + 15) & 15;
    return on;
  }
};

bool insideClip(const Surface& s, int x, int y) {
  return x >= s.clipX1 && x <= s.clipX2 && y >= s.clipY1 && y <= s.clipY2;
}

// num / den rounded to the nearest whole number, halves away from zero.
int roundedQuotient(long long num, long long den) {
  // The sign is moved to num so that the halving works on magnitudes: 7 / 2 is (14 + 2) / 4 = 4,
  // and -7 / 2 gives -4.
  if (den < 0) num = -num, den = -den;
  long long q = (2 * std::llabs(num) + den) / (2 * den);
  return static_cast<int>(num < 0 ? -q : q);
}

// Moves the end points onto the clip rectangle along the line. False when
// nothing of the line is inside.
bool clipLine(const Surface& s, int& x1, int& y1, int& x2, int& y2) {
  enum { left = 1, right = 2, top = 4, bottom = 8 };
  auto outcode = [&](int x, int y) {
    int c = 0;
    if (x < s.clipX1)
      c |= left;
    else if (x > s.clipX2)
      c |= right;
    // The vertical test is separate from the horizontal one, so a point beyond a corner carries
    // two bits.
    if (y < s.clipY1)
      c |= top;
    else if (y > s.clipY2)
      c |= bottom;
    return c;
  };
  // Each step puts one coordinate of one end on an edge; rounding can make a
  // corner need a second step, never more than a few.
  for (int step = 0; step < 8; ++step) {
    int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    if ((c1 | c2) == 0) return true;
    // A shared bit means both ends lie beyond the same edge, so nothing between them can be
    // visible.
    if (c1 & c2) return false;
    bool first = c1 != 0;
    int c = first ? c1 : c2;
    int& px = first ? x1 : x2;
    int& py = first ? y1 : y2;
    long long ax = x1, ay = y1, bx = x2, by = y2;
    if (c & (left | right)) {
      int edge = (c & left) ? s.clipX1 : s.clipX2;
      // The other end lacks this bit, or the test above would have returned, so bx differs from ax
      // and the divisor is not 0. From (-10, 0) to (10, 10) with the edge at 0, py becomes 100 /
      // 20 = 5.
      py = roundedQuotient(ay * (bx - ax) + (by - ay) * (edge - ax), bx - ax);
      px = edge;
    } else {
      int edge = (c & top) ? s.clipY1 : s.clipY2;
      px = roundedQuotient(ax * (by - ay) + (bx - ax) * (edge - ay), by - ay);
      py = edge;
    }
  }
  return false;
}

void lineWithDash(Surface& s, int x1, int y1, int x2, int y2, int colour, Dash& dash) {
  // Clipping comes first, so hidden pixels use up no dash bits. The dash belongs to the caller and
  // carries on into its next line.
  if (!clipLine(s, x1, y1, x2, y2)) return;
  // Lines run left to right whichever end was given first; a vertical one keeps the caller's
  // direction.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int dx = x2 - x1;
  int dy = std::abs(y2 - y1);
  int stepY = y2 >= y1 ? 1 : -1;
  auto visit = [&](int x, int y) {
    if (dash.next()) setPixel(s, x, y, colour);
  };
  int x = x1, y = y1;
  if (dx == 0) {
    // This also draws a single point, since the loop runs once when dy is 0.
    for (int i = 0; i <= dy; ++i, y += stepY) visit(x, y);
  } else if (dy < dx) {
    // e is scaled by 4 and becomes non-negative when the exact line at the next x is at least a
    // quarter pixel beyond the current row. For dx = 4, dy = 1 it starts at 0, so the rows are 0,
    // 1, 1, 1, 1. The last pixel still lands on y2.
    int e = 4 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      visit(x, y);
      ++x;
      if (e >= 0) {
        y += stepY;
        e += 4 * (dy - dx);
      } else {
        e += 4 * dy;
      }
    }
  } else {
    // The same stepping with the axes exchanged; exact diagonals come here too, where e stays at 3
    // * dx and x moves every time.
    int e = 4 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      visit(x, y);
      y += stepY;
      if (e >= 0) {
        ++x;
        e += 4 * (dx - dy);
      } else {
        e += 4 * dx;
      }
    }
  }
}

// Row copies of a few dozen bytes: a plain loop the compiler vectorises beats
// a library call per row.
void copyRows(std::uint8_t* __restrict out, int outPitch, const std::uint8_t* __restrict in,
              int inPitch, int width, int height) {
  for (int row = 0; row < height; ++row, out += outPitch, in += inPitch) {
    for (int i = 0; i < width; ++i) out[i] = in[i];
  }
}

// Combines the block's rows into the surface's, byte by byte.
template <typename Combine>
bool combineRows(std::uint8_t* __restrict out, const std::uint8_t* __restrict in, int width,
                 int height, Combine combine) {
  for (int row = 0; row < height; ++row, out += screenWidth, in += width) {
    // combine gets the surface byte first and the block byte second. The operators work on int, so
    // the cast trims the result: ~0x0F keeps 0xF0.
    for (int i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(combine(out[i], in[i]));
  }
  return true;
}

}  // namespace

Block makeBlock(int width, int height) {
  Block b(blockWordsFor(width, height), 0);
  // The header stores eight times the width in 16 bits, so 320 becomes 2560; widths above 8191 do
  // not fit. blockWidth divides by 8 again.
  b[0] = static_cast<std::uint16_t>(width * 8);
  b[1] = static_cast<std::uint16_t>(height);
  return b;
}

int blockWidth(ConstWords words, std::size_t start) { return words[start] / 8; }
int blockHeight(ConstWords words, std::size_t start) { return words[start + 1]; }

// Clears the whole surface whatever the clip rectangle is.
void clearScreen(Surface& s) { s.pixels.fill(0); }

void setPixel(Surface& s, int x, int y, int colour) {
  if (insideClip(s, x, y)) s.pixels[y * screenWidth + x] = static_cast<std::uint8_t>(colour);
}

int getPixel(const Surface& s, int x, int y) {
  return insideClip(s, x, y) ? s.pixels[y * screenWidth + x] : -1;
}

void drawLine(Surface& s, int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  Dash dash{pattern};
  lineWithDash(s, x1, y1, x2, y2, colour, dash);
}

void drawBox(Surface& s, int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  Dash dash{pattern};
  int left = std::min(x1, x2), right = std::max(x1, x2);
  // One Dash serves all four sides, so a fully visible 10-pixel bottom uses bits 15 to 6 and the
  // top starts at bit 5. Corners are visited by two sides and use a bit each time.
  lineWithDash(s, left, y2, right, y2, colour, dash);
  lineWithDash(s, left, y1, right, y1, colour, dash);
  lineWithDash(s, x2, y1, x2, y2, colour, dash);
  lineWithDash(s, x1, y1, x1, y2, colour, dash);
}

void fillBox(Surface& s, int x1, int y1, int x2, int y2, int colour) {
  int left = std::max(std::min(x1, x2), s.clipX1), right = std::min(std::max(x1, x2), s.clipX2);
  int top = std::max(std::min(y1, y2), s.clipY1), bottom = std::min(std::max(y1, y2), s.clipY2);
  // A box entirely outside the clip leaves a reversed range, which would make the memset length
  // wrong.
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    std::memset(&s.pixels[y * screenWidth + left], colour & 0xFF, right - left + 1);
  }
}

bool getBlock(const Surface& s, int x1, int y1, int x2, int y2, Words words, std::size_t start) {
  int left = std::min(x1, x2), top = std::min(y1, y2);
  int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  // The limit here is the surface, not the clip rectangle, so a block can be taken from outside
  // the clip.
  if (left < 0 || top < 0 || left + width > screenWidth || top + height > screenHeight)
    return false;
  std::size_t bytes = formats::blockHeaderBytes + static_cast<std::size_t>(width) * height;
  // start is compared first because the subtraction is unsigned and would wrap to a huge size.
  if (start > words.size() || (words.size() - start) * 2 < bytes) return false;
  words[start] = static_cast<std::uint16_t>(width * 8);
  words[start + 1] = static_cast<std::uint16_t>(height);
  std::uint8_t* out = blockPixels(words, start);
  const std::uint8_t* in = &s.pixels[top * screenWidth + left];
  copyRows(out, width, in, screenWidth, width, height);
  return true;
}

bool putBlock(Surface& s, int x, int y, ConstWords words, std::size_t start, RasterOp op) {
  // Both header words must exist before the width and height are read from them.
  if (start + 2 > words.size()) return false;
  int width = blockWidth(words, start), height = blockHeight(words, start);
  // A zeroed header is refused here, as is a first word below 8, which divides to width 0.
  if (width <= 0 || height <= 0) return false;
  std::size_t bytes = formats::blockHeaderBytes + static_cast<std::size_t>(width) * height;
  if ((words.size() - start) * 2 < bytes) return false;
  if (x < 0 || y < 0 || x < s.clipX1 || y < s.clipY1 || x + width - 1 > s.clipX2 ||
      y + height - 1 > s.clipY2)
    return false;
  const std::uint8_t* in = blockPixels(words, start);
  std::uint8_t* out = &s.pixels[y * screenWidth + x];
  switch (op) {
    case opCopy:
      return combineRows(out, in, width, height, [](std::uint8_t, std::uint8_t b) { return b; });
    case opOr:
      return combineRows(out, in, width, height,
                         [](std::uint8_t a, std::uint8_t b) { return a | b; });
    case opAnd:
      return combineRows(out, in, width, height,
                         [](std::uint8_t a, std::uint8_t b) { return a & b; });
    case opXor:
      return combineRows(out, in, width, height,
                         [](std::uint8_t a, std::uint8_t b) { return a ^ b; });
    case opNotCopy:
      return combineRows(out, in, width, height, [](std::uint8_t, std::uint8_t b) { return ~b; });
  }
  // Reached when op is none of the listed values; nothing has been drawn.
  return false;
}

namespace {

// Index of the first byte in row[from..to] equal to c, or to + 1.
int firstEqual(const std::uint8_t* row, int from, int to, std::uint8_t c) {
  // An empty range answers like a failed search, so callers can pass one without testing for it.
  if (from > to) return to + 1;
  const void* p = std::memchr(row + from, c, static_cast<std::size_t>(to - from + 1));
  return p ? static_cast<int>(static_cast<const std::uint8_t*>(p) - row) : to + 1;
}

// Index of the last byte in row[from..to] equal to c, or from - 1.
int lastEqual(const std::uint8_t* row, int from, int to, std::uint8_t c) {
  if (from > to) return from - 1;
  // memrchr searches backwards; it is a C library extension, not standard C.
  const void* p = memrchr(row + from, c, static_cast<std::size_t>(to - from + 1));
  return p ? static_cast<int>(static_cast<const std::uint8_t*>(p) - row) : from - 1;
}

// Index of the first byte in row[from..to] other than c, or to + 1.
int firstOther(const std::uint8_t* row, int from, int to, std::uint8_t c) {
  int i = from;
#if defined(__SSE2__)
  const __m128i same = _mm_set1_epi8(static_cast<char>(c));
  // Whole groups of 16 are compared only while they fit inside the range, so nothing past to is
  // read.
  for (; i + 16 <= to + 1; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, same)));
    // Each mask bit is set where a byte equals c, so the lowest clear bit is the first difference:
    // mask 0xFFF7 gives offset 3.
    if (equal != 0xFFFFu) return i + std::countr_zero(~equal & 0xFFFFu);
  }
#endif
  // Finishes the tail shorter than 16 bytes, or does the whole search without SSE2.
  for (; i <= to; ++i) {
    if (row[i] != c) return i;
  }
  return to + 1;
}

}  // namespace

// Fills span by span with an explicit stack instead of recursion. Each seed is widened to its full
// run between border pixels, painted, and then used to find runs in the rows above and below.
// Painted pixels have the border colour, so they stop later searches and the work ends.
void floodFill(Surface& s, int x, int y, int colour) {
  const std::uint8_t border = static_cast<std::uint8_t>(colour);
  if (!insideClip(s, x, y) || s.pixels[y * screenWidth + x] == border) return;

  // A seed is a pixel to fill from, with the span that found it: that span is
  // painted already, so its own row needs looking at only beyond its ends.
  struct Seed {
    int x, y;
    int fromY, fromLeft, fromRight;
  };
  // The first seed has no parent: fromY is its own row, which neither neighbour equals, so both
  // are searched in full.
  std::vector<Seed> seeds{{x, y, y, 1, 0}};
  while (!seeds.empty()) {
    // Taken by value, because pushing seeds below can move the vector's storage.
    Seed seed = seeds.back();
    seeds.pop_back();
    std::uint8_t* row = &s.pixels[seed.y * screenWidth];
    // Another seed may have painted this run since the seed was pushed.
    if (row[seed.x] == border) continue;
    // With no border found, lastEqual gives clipX1 - 1, so the span starts at the clip edge; the
    // right side works alike.
    const int left = lastEqual(row, s.clipX1, seed.x - 1, border) + 1;
    const int right = firstEqual(row, seed.x + 1, s.clipX2, border) - 1;
    std::memset(row + left, border, static_cast<std::size_t>(right - left + 1));

    // Pushes a seed for every run of fillable pixels in ny's row from..to.
    auto seedRuns = [&](int ny, int from, int to) {
      const std::uint8_t* next = &s.pixels[ny * screenWidth];
      // Hops from a run's first pixel to the next border and on to the next fillable pixel. In
      // columns 0..5 with a border at 3, seeds go in at 0 and 4.
      for (int px = firstOther(next, from, to, border); px <= to;
           px = firstOther(next, firstEqual(next, px, to, border), to, border)) {
        seeds.push_back({px, ny, seed.y, left, right});
      }
    };
    for (int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < s.clipY1 || ny > s.clipY2) continue;
      if (ny == seed.fromY) {
        // With a parent span of 10..20 and this one 5..30, only 5..9 and 21..30 of the parent's
        // row are searched.
        seedRuns(ny, left, std::min(right, seed.fromLeft - 1));
        seedRuns(ny, std::max(left, seed.fromRight + 1), right);
      } else {
        seedRuns(ny, left, right);
      }
    }
  }
}

void drawCircle(Surface& s, int x, int y, int r, int colour) {
  // Adding 128 rounds to the nearest row: 100 becomes 21428 / 256 = 83.
  auto scaled = [](int v) { return (213 * v + 128) / 256; };
  // Walks one eighth of the circle and mirrors each point eight ways. d decides when b shrinks:
  // for r = 3 it starts at -2 and the points (a, b) are (0, 3), (1, 3) and (2, 2).
  int a = 0, b = r, d = 1 - r;
  for (;;) {
    int sa = scaled(a), sb = scaled(b);
    setPixel(s, x + b, y + sa, colour);
    setPixel(s, x - b, y + sa, colour);
    setPixel(s, x + b, y - sa, colour);
    setPixel(s, x - b, y - sa, colour);
    setPixel(s, x + a, y + sb, colour);
    setPixel(s, x - a, y + sb, colour);
    setPixel(s, x + a, y - sb, colour);
    setPixel(s, x - a, y - sb, colour);
    // Tested after plotting, so the point on the diagonal is drawn, and radius 0 still gives one
    // pixel.
    if (a >= b) break;
    if (d >= 0) {
      // Both updates of d use the old a and b, so they must come before the steps.
      d -= 2 * b - 2;
      --b;
    }
    d += 2 * a + 3;
    ++a;
  }
}

void setClip(Surface& s, int x1, int y1, int x2, int y2) {
  // Corners may come in any order. A rectangle wholly off the surface shrinks to the nearest edge
  // instead of becoming empty: x 400..500 gives 319..319.
  s.clipX1 = std::clamp(std::min(x1, x2), 0, screenWidth - 1);
  s.clipX2 = std::clamp(std::max(x1, x2), 0, screenWidth - 1);
  s.clipY1 = std::clamp(std::min(y1, y2), 0, screenHeight - 1);
  s.clipY2 = std::clamp(std::max(y1, y2), 0, screenHeight - 1);
}

void clearClip(Surface& s) { setClip(s, 0, 0, screenWidth - 1, screenHeight - 1); }

}  // namespace screen
