#include "formats/pcx_decode.h"

#include <algorithm>
#include <cstring>

#include "formats/rounding.h"

namespace formats {

namespace {

constexpr std::uint8_t runMark = 192;  // bytes from here on are run counts

}  // namespace

int sixBitComponent(int c) { return std::min(roundEven(c / 4.0), 63); }

Palette pcxPalette(Bytes file) {
  Palette table{};
  if (file.size() < pcxPaletteBytes) return table;
  const std::uint8_t* p = file.data() + file.size() - pcxPaletteBytes;
  for (PaletteEntry& e : table) {
    e.red = static_cast<std::int16_t>(sixBitComponent(*p++));
    e.green = static_cast<std::int16_t>(sixBitComponent(*p++));
    e.blue = static_cast<std::int16_t>(sixBitComponent(*p++));
  }
  return table;
}

Palette pcxPalette(const ByteSource& file) {
  if (file.size() < pcxPaletteBytes) return Palette{};
  std::array<std::uint8_t, pcxPaletteBytes> tail{};
  file.readAt(file.size() - pcxPaletteBytes, tail);
  return pcxPalette(Bytes(tail));
}

int nearestColour(const PaletteEntry& colour, const Palette& current) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t o = 0; o < current.size(); ++o) {
    const long dr = colour.red - current[o].red;
    const long dg = colour.green - current[o].green;
    const long db = colour.blue - current[o].blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(o);
    }
  }
  return best;
}

ColourMap nearestColourMap(const Palette& picture, const Palette& current) {
  ColourMap map{};
  for (std::size_t k = 0; k < picture.size(); ++k) {
    map[k] = static_cast<std::uint8_t>(nearestColour(picture[k], current));
  }
  return map;
}

namespace {

// Decodes whole codes (both bytes at hand) into out from *pos while the
// line is short of length. The value and the count are selected with masks:
// a branch on the code mispredicts on every other code of a picture without
// long runs. Kept apart from the stream's members, in locals the stores into
// out cannot alias, so the loop stays in registers.
// Every code stores runRoom bytes of its value, as decodeLine explains.
template <std::size_t runRoom>
void decodeCodes(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t length,
                 std::size_t* posInOut, std::size_t* jInOut, std::uint8_t* valueInOut) {
  std::size_t pos = *posInOut;
  std::size_t j = *jInOut;
  std::uint8_t value = *valueInOut;
  while (j < length && pos + 2 <= size) {
    const std::size_t b = data[pos];
    const std::size_t run = b >= runMark;
    const std::size_t mask = 0 - run;
    value = static_cast<std::uint8_t>(b ^ ((b ^ data[pos + 1]) & mask));
    std::memset(out + j, value, runRoom);
    j += 1 + ((b - runMark - 1) & mask);
    pos += 1 + run;
  }
  *posInOut = pos;
  *jInOut = j;
  *valueInOut = value;
}

}  // namespace

bool RunLengthStream::refill() {
  if (!file_ || nextOffset_ >= file_->size()) return false;
  if (window_.empty()) window_.resize(streamWindowBytes);
  const std::size_t kept = data_.size() - pos_;
  if (kept > 0) std::memmove(window_.data(), data_.data() + pos_, kept);
  const std::size_t room = window_.size() - kept;
  const std::size_t got = file_->readAt(
      nextOffset_,
      std::span(window_).subspan(kept, std::min<std::uint64_t>(room, file_->size() - nextOffset_)));
  if (got == 0) {
    nextOffset_ = file_->size();  // the file ends early: what was read is all
    return false;
  }
  nextOffset_ += got;
  data_ = Bytes(window_.data(), kept + got);
  pos_ = 0;
  return true;
}

void RunLengthStream::decodeLine(std::size_t length, std::span<std::uint8_t> keep) {
  // The line is decoded into line_, which has room for one whole run past its
  // end: every code stores a fixed 64 bytes of its value and moves on by its
  // count, and what lies past the count is overwritten by the codes that
  // follow. What a run puts past the end of the line is carried into the next.
  line_.resize(length + runRoom);
  std::uint8_t* const out = line_.data();
  const std::uint8_t* data = data_.data();
  std::size_t size = data_.size();
  std::size_t pos = pos_;
  std::uint8_t value = runValue_;

  std::size_t j = std::min(runLeft_, length);
  std::memset(out, value, j);
  runLeft_ -= j;
  for (;;) {
    decodeCodes<runRoom>(data, size, out, length, &pos, &j, &value);
    if (j >= length) break;
    pos_ = pos;
    if (!refill()) break;
    data = data_.data();
    size = data_.size();
    pos = pos_;
  }
  // The last byte of the file, then the zeros past its end.
  while (j < length) {
    if (pos >= size) {
      // Past the end every byte is 0, a single pixel of 0: the rest of the
      // line at once, as a line can be 65,535 pixels long.
      std::memset(out + j, 0, length - j);
      value = 0;
      j = length;
      break;
    }
    const std::uint8_t b = data[pos++];
    if (b < runMark) {
      value = b;
      out[j++] = b;
    } else {
      value = pos < size ? data[pos++] : 0;
      std::memset(out + j, value, runRoom);
      j += b - runMark;
    }
  }
  if (j > length) runLeft_ = j - length;
  pos_ = pos;
  runValue_ = value;
  std::memcpy(keep.data(), out, std::min(length, keep.size()));
}

std::vector<std::uint8_t> decodePcx(Bytes file, std::size_t bytesPerLine, std::size_t lines) {
  std::vector<std::uint8_t> pixels(bytesPerLine * lines);
  RunLengthStream stream(file);
  for (std::size_t i = 0; i < lines; ++i) {
    stream.decodeLine(bytesPerLine, std::span(pixels).subspan(i * bytesPerLine, bytesPerLine));
  }
  return pixels;
}

}  // namespace formats
