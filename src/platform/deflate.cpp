/*
 * Compresses a byte buffer into a zlib stream: two header bytes, deflate blocks, then a checksum
 * of the raw input. zlibCompress hands the buffer to Compressor, whose run walks it once, looks
 * for earlier copies through hash chains and gathers literals and matches as Symbols. When enough
 * have gathered, endBlock counts them, builds Huffman codes with huffmanCodeLengths and
 * canonicalCodes, works out the cost of three block forms and sends the cheapest through
 * BitWriter. The bit position carries over from block to block, so blocks must be sent in order
 * and the stream padded to a byte before the checksum follows.
 */
#include "platform/deflate.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr int windowSize = 32768;
constexpr int minMatch = 3;
constexpr int maxMatch = 258;
constexpr int hashBits = 15;
// How many earlier places a match is looked for at, and the length from
// which the next place is not tried as well (lazy matching): what zlib's
// default level spends, near enough.
constexpr int maxChain = 128;
constexpr int lazyLimit = 32;
constexpr std::size_t symbolsPerBlock = 16384;
// A stored block holds at most 65,535 bytes. A block of symbolsPerBlock
// symbols whose bytes pass that costs less in the fixed codes (at most 31
// bits a symbol, 10 for the header and the end) than stored (8 bits a byte),
// so a block is never stored in more than one.
static_assert(31 * symbolsPerBlock + 10 < 8 * 65535);

constexpr std::array<std::uint16_t, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths' own code lengths are sent.
constexpr std::array<std::uint8_t, 19> codeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// Gives the index of the last base not above length, so the extra bits carry the rest. Length 20
// gives index 12 (base 19) with 1 left over, sent in 2 extra bits as symbol 257 + 12 = 269. Length
// 258 has an index of its own, 28, with no extra bits.
int lengthCode(int length) {
  int c = 0;
  while (c + 1 < 29 && lengthBase[c + 1] <= length) ++c;
  return c;
}

// Works as lengthCode does: distance 100 gives index 13 (base 97), and the remaining 3 goes in 5
// extra bits. The last index reaches 24577 + 8191 = 32768, exactly the window.
int distanceCode(int distance) {
  int c = 0;
  while (c + 1 < 30 && distanceBase[c + 1] <= distance) ++c;
  return c;
}

// A literal byte (distance 0) or a match of length bytes distance back.
struct Symbol {
  std::uint16_t value;
  // Unsigned 16 bits are needed here: the farthest distance, 32768, would not fit a signed one.
  std::uint16_t distance;
};

// Packs values into bytes from the lowest bit up. Between calls fewer than 8 bits wait in the
// buffer, so the 64-bit buffer has ample room for the 16 bits at most that callers add.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // The bits above count must be 0, since they are or-ed in unmasked and would spoil what is put
  // next. A count of 0 adds nothing, which codes without extra bits rely on.
  void put(std::uint32_t bits, int count) {
    buffer_ |= static_cast<std::uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // Fills the begun byte with 0 bits; at a byte boundary it adds nothing.
  void toByte() {
    if (filled_ > 0) put(0, 8 - filled_);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

}  // namespace

// Builds a Huffman tree over the symbols with a frequency above 0 and returns their depths, none
// above limit; unused symbols keep length 0. There must be no more than 2^limit used symbols, or
// no code of that length could hold them.
std::vector<std::uint8_t> huffmanCodeLengths(const std::vector<std::uint32_t>& freq, int limit) {
  std::vector<std::uint8_t> lengths(freq.size(), 0);
  std::vector<int> leaves;
  for (std::size_t s = 0; s < freq.size(); ++s) {
    if (freq[s] > 0) leaves.push_back(static_cast<int>(s));
  }
  // Rarest first, with ties in symbol order, so the same frequencies give the same lengths on any
  // standard library.
  std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return freq[a] < freq[b]; });
  const int n = static_cast<int>(leaves.size());
  if (n == 0) return lengths;
  // A lone symbol would be the root at depth 0, and length 0 means unused, so it gets one bit.
  if (n == 1) {
    lengths[leaves[0]] = 1;
    return lengths;
  }
  // Two queues: the sorted leaves, and the joined nodes in the order made.
  std::vector<std::uint64_t> weight(2 * n - 1);
  std::vector<int> parent(2 * n - 1, -1);
  for (int i = 0; i < n; ++i) weight[i] = freq[leaves[i]];
  int nextLeaf = 0, nextNode = n;
  for (int made = n; made < 2 * n - 1; ++made) {
    int pick[2];
    for (int& p : pick) {
      // Joined nodes come out in rising weight, so the lightest remaining node is at the front of
      // one of the queues. On a tie the leaf is taken, which keeps the tree shallow and cuts to
      // limit rarer.
      if (nextLeaf < n && (nextNode >= made || weight[nextLeaf] <= weight[nextNode])) {
        p = nextLeaf++;
      } else {
        p = nextNode++;
      }
    }
    weight[made] = weight[pick[0]] + weight[pick[1]];
    parent[pick[0]] = parent[pick[1]] = made;
  }
  std::vector<int> depth(2 * n - 1, 0);
  // A parent is made after its children and so has the higher index; going down from the node
  // below the root, 2n - 2, finds the parent's depth already set.
  for (int i = 2 * n - 3; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
  std::vector<int> count(static_cast<std::size_t>(std::max(limit, 2 * n)) + 1, 0);
  for (int i = 0; i < n; ++i) ++count[std::min(depth[i], limit)];
  // Too long codes were cut to limit: lengthen shorter ones until the code
  // is complete again.
  std::uint64_t total = 0;
  // Measures the code space used in units of one code of limit bits; a complete code takes exactly
  // 2^limit.
  for (int b = 1; b <= limit; ++b) total += static_cast<std::uint64_t>(count[b]) << (limit - b);
  // Each round drops one code of limit bits and splits a shorter one into two a bit longer, which
  // keeps the number of codes and lowers total by 1. With frequencies 1, 1, 2, 4, 8 and limit 3,
  // depths 4, 4, 3, 2, 1 are cut to 3, 3, 3, 2, 1 and total is 9; one round gives 3, 3, 3, 3, 1
  // and total 8.
  while (total > (1ull << limit)) {
    --count[limit];
    for (int b = limit - 1; b > 0; --b) {
      if (count[b] > 0) {
        --count[b];
        count[b + 1] += 2;
        break;
      }
    }
    --total;
  }
  int at = 0;
  // The leaves are sorted rarest first, so handing out the longest lengths first gives the
  // commonest symbols the shortest codes.
  for (int b = limit; b >= 1; --b) {
    for (int k = 0; k < count[b]; ++k) lengths[leaves[at++]] = static_cast<std::uint8_t>(b);
  }
  return lengths;
}

namespace {

// The canonical codes of the lengths, bit-reversed for sending first bit
// first.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<int, 17> count{};
  for (std::uint8_t l : lengths) ++count[l];
  // Unused symbols must take no code space, or the first codes of all lengths would shift.
  count[0] = 0;
  std::array<int, 17> next{};
  int code = 0;
  for (int b = 1; b <= 16; ++b) {
    // The first code of a length follows the last of the shorter one, with a 0 bit added. Lengths
    // 2, 1, 2 give the codes 10, 0, 11, which are returned reversed as 01, 0, 11.
    code = (code + count[b - 1]) << 1;
    next[b] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int l = lengths[s];
    if (l == 0) continue;
    int c = next[l]++, reversed = 0;
    // BitWriter sends the lowest bit first, while a decoder needs a Huffman code from its highest
    // bit, hence the reversal.
    for (int i = 0; i < l; ++i, c >>= 1) reversed = (reversed << 1) | (c & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

// Code lengths indexed by symbol: in literalLengths 0..255 are bytes, 256 ends the block and 257
// upwards are match lengths. The codes themselves follow from these through canonicalCodes.
struct Codes {
  std::vector<std::uint8_t> literalLengths, distanceLengths;
};

Codes fixedCodes() {
  Codes c;
  // All 288 symbols are needed although 286 and 287 are never sent: they count among the 8-bit
  // codes, after which the 9-bit ones start at (48 + 152) x 2 = 400. With 286 symbols they would
  // start at 396 and no decoder would agree.
  c.literalLengths.assign(288, 8);
  std::fill(c.literalLengths.begin() + 144, c.literalLengths.begin() + 256, 9);
  std::fill(c.literalLengths.begin() + 256, c.literalLengths.begin() + 280, 7);
  c.distanceLengths.assign(30, 5);
  return c;
}

// The code lengths of both codes, run-length coded as a dynamic block
// sends them: (symbol 0..18, extra bits' value).
std::vector<std::pair<int, int>> runLengths(const std::vector<std::uint8_t>& all) {
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < all.size();) {
    const int v = all[i];
    std::size_t run = 1;
    while (i + run < all.size() && all[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      // Symbol 18 stands for 11..138 zeros and 17 for 3..10. 150 zeros become (18, 127) for 138
      // and (18, 1) for the other 12.
      while (run >= 11) {
        const std::size_t r = std::min<std::size_t>(run, 138);
        out.emplace_back(18, static_cast<int>(r - 11));
        run -= r;
      }
      if (run >= 3) {
        out.emplace_back(17, static_cast<int>(run - 3));
        run = 0;
      }
    } else {
      // Symbol 16 repeats the length before it, so the value itself goes first. Nine 8s become (8,
      // 0), (16, 3) for six more, and two single 8s.
      out.emplace_back(v, 0);
      --run;
      while (run >= 3) {
        const std::size_t r = std::min<std::size_t>(run, 6);
        out.emplace_back(16, static_cast<int>(r - 3));
        run -= r;
      }
    }
    for (; run > 0; --run) out.emplace_back(v, 0);
  }
  return out;
}

int runExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

class Compressor {
 public:
  // Borrows data, which must outlive run, and appends to out behind what is already there. -1
  // marks an empty chain, as 0 is a real place.
  Compressor(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
      : data_(data), size_(size), bits_(out), head_(1u << hashBits, -1), prev_(windowSize, -1) {}

  void run() {
    std::size_t p = 0;
    // The search for a place comes before its insert, otherwise the place would find itself at
    // distance 0.
    Match current = find(p);
    while (p < size_) {
      insert(p);
      if (current.length < minMatch) {
        literal(p);
        ++p;
        if (p < size_) current = find(p);
        continue;
      }
      // A match below lazyLimit is held back while the next place is tried. If that one is longer,
      // this byte goes as a literal and the longer match becomes current, to be tested in the same
      // way.
      if (current.length < lazyLimit && p + 1 < size_) {
        const Match next = find(p + 1);
        if (next.length > current.length) {
          literal(p);
          ++p;
          current = next;
          continue;
        }
      }
      symbols_.push_back({static_cast<std::uint16_t>(current.length),
                          static_cast<std::uint16_t>(current.distance)});
      // The places inside the match are entered as well, so later text can match from the middle
      // of it; p itself went in at the top of the loop.
      for (int i = 1; i < current.length; ++i) insert(p + static_cast<std::size_t>(i));
      p += static_cast<std::size_t>(current.length);
      // p has already moved past the match here, as endBlock needs the end of the bytes its
      // symbols cover.
      if (symbols_.size() >= symbolsPerBlock) endBlock(p, false);
      if (p < size_) current = find(p);
    }
    // Runs even when no symbols are left, for empty input or after a block that filled exactly,
    // because some block must carry the last mark.
    endBlock(p, true);
    bits_.toByte();
  }

 private:
  struct Match {
    int length = 0;
    int distance = 0;
  };

  // Reads three bytes, so callers first check that p + 3 is within size_. Different triples can
  // share a hash, which is why find compares the bytes themselves from the start.
  std::uint32_t hashAt(std::size_t p) const {
    return ((static_cast<std::uint32_t>(data_[p]) << 10) ^
            (static_cast<std::uint32_t>(data_[p + 1]) << 5) ^ data_[p + 2]) &
           ((1u << hashBits) - 1);
  }

  void insert(std::size_t p) {
    if (p + minMatch > size_) return;
    const std::uint32_t h = hashAt(p);
    // prev_ is a ring of windowSize places: the entry replaced belongs to the place 32768 earlier,
    // which is out of reach for the places searched from here on.
    prev_[p % windowSize] = head_[h];
    head_[h] = static_cast<std::int32_t>(p);
  }

  // The longest match for p among the places inserted so far.
  Match find(std::size_t p) const {
    Match best;
    if (p + minMatch > size_) return best;
    const int limit = static_cast<int>(std::min<std::size_t>(maxMatch, size_ - p));
    std::int32_t candidate = head_[hashAt(p)];
    for (int chain = maxChain; candidate >= 0 && chain > 0; --chain) {
      const std::size_t c = static_cast<std::size_t>(candidate);
      if (p - c > windowSize) break;
      // A longer match must also agree at the byte just past the best length, so this one test
      // rejects most candidates cheaply. It stays within the data because a match of length limit
      // ends the search.
      if (data_[c + static_cast<std::size_t>(best.length)] ==
          data_[p + static_cast<std::size_t>(best.length)]) {
        int length = 0;
        // The copy may run past p into the bytes being matched: in a run of one repeated byte,
        // distance 1 serves for a match of up to 258.
        while (length < limit && data_[c + static_cast<std::size_t>(length)] ==
                                     data_[p + static_cast<std::size_t>(length)]) {
          ++length;
        }
        if (length > best.length) {
          best = {length, static_cast<int>(p - c)};
          if (length == limit) break;
        }
      }
      const std::int32_t earlier = prev_[c % windowSize];
      if (earlier >= candidate) break;  // overwritten by a later place
      candidate = earlier;
    }
    if (best.length < minMatch) best = {};
    return best;
  }

  void literal(std::size_t p) {
    symbols_.push_back({data_[p], 0});
    if (symbols_.size() >= symbolsPerBlock) endBlock(p + 1, false);
  }

  // The bits the block's symbols take in the codes, extra bits included.
  std::uint64_t symbolBits(const Codes& c) const {
    std::uint64_t bits = c.literalLengths[256];
    for (const Symbol& s : symbols_) {
      if (s.distance == 0) {
        bits += c.literalLengths[s.value];
      } else {
        const int lc = lengthCode(s.value), dc = distanceCode(s.distance);
        bits += c.literalLengths[257 + lc] + lengthExtra[lc] + c.distanceLengths[dc] +
                distanceExtra[dc];
      }
    }
    return bits;
  }

  void putSymbols(const Codes& c) {
    const std::vector<std::uint16_t> literal = canonicalCodes(c.literalLengths);
    const std::vector<std::uint16_t> distance = canonicalCodes(c.distanceLengths);
    for (const Symbol& s : symbols_) {
      if (s.distance == 0) {
        bits_.put(literal[s.value], c.literalLengths[s.value]);
        continue;
      }
      const int lc = lengthCode(s.value), dc = distanceCode(s.distance);
      bits_.put(literal[257 + lc], c.literalLengths[257 + lc]);
      bits_.put(static_cast<std::uint32_t>(s.value - lengthBase[lc]), lengthExtra[lc]);
      bits_.put(distance[dc], c.distanceLengths[dc]);
      bits_.put(static_cast<std::uint32_t>(s.distance - distanceBase[dc]), distanceExtra[dc]);
    }
    bits_.put(literal[256], c.literalLengths[256]);
  }

  // Sends the symbols of the bytes blockStart_ .. end as one block, stored
  // where that is smaller.
  void endBlock(std::size_t end, bool last) {
    std::vector<std::uint32_t> literalFreq(286, 0), distanceFreq(30, 0);
    for (const Symbol& s : symbols_) {
      if (s.distance == 0) {
        ++literalFreq[s.value];
      } else {
        ++literalFreq[257 + static_cast<std::size_t>(lengthCode(s.value))];
        ++distanceFreq[static_cast<std::size_t>(distanceCode(s.distance))];
      }
    }
    // The end symbol is sent once in a block and is not among symbols_, so it is counted by hand.
    literalFreq[256] = 1;
    // Complete codes of two symbols at least, which every decoder takes.
    for (auto* freq : {&literalFreq, &distanceFreq}) {
      int used = 0;
      for (std::uint32_t f : *freq) used += f > 0 ? 1 : 0;
      // Gives unused symbols from 0 up a frequency of 1. A block without matches thus gets one-bit
      // codes for distances 0 and 1, which are described but never sent.
      for (std::size_t s = 0; used < 2; ++s) {
        if ((*freq)[s] == 0) {
          (*freq)[s] = 1;
          ++used;
        }
      }
    }
    Codes dynamic{huffmanCodeLengths(literalFreq, 15), huffmanCodeLengths(distanceFreq, 15)};
    std::size_t literalCount = 286, distanceCount = 30;
    while (literalCount > 257 && dynamic.literalLengths[literalCount - 1] == 0) --literalCount;
    while (distanceCount > 1 && dynamic.distanceLengths[distanceCount - 1] == 0) --distanceCount;
    std::vector<std::uint8_t> all(
        dynamic.literalLengths.begin(),
        dynamic.literalLengths.begin() + static_cast<std::ptrdiff_t>(literalCount));
    // Both sets of lengths are run-length coded as one sequence, so a run may pass from the first
    // into the second.
    all.insert(all.end(), dynamic.distanceLengths.begin(),
               dynamic.distanceLengths.begin() + static_cast<std::ptrdiff_t>(distanceCount));
    const std::vector<std::pair<int, int>> runs = runLengths(all);
    std::vector<std::uint32_t> runFreq(19, 0);
    for (const auto& r : runs) ++runFreq[static_cast<std::size_t>(r.first)];
    const std::vector<std::uint8_t> runLengthsCode = huffmanCodeLengths(runFreq, 7);
    std::size_t runCodeCount = 19;
    // Trailing zeros in the sending order need not be sent, but at least four lengths must be,
    // since the 4-bit field holds the number less 4.
    while (runCodeCount > 4 && runLengthsCode[codeLengthOrder[runCodeCount - 1]] == 0) {
      --runCodeCount;
    }
    // 3 bits of block header and 14 for the three counts, 5 + 5 + 4.
    std::uint64_t dynamicBits = 3 + 14 + 3 * runCodeCount + symbolBits(dynamic);
    for (const auto& r : runs) {
      dynamicBits += runLengthsCode[static_cast<std::size_t>(r.first)] + runExtraBits(r.first);
    }
    const Codes fixed = fixedCodes();
    const std::uint64_t fixedBits = 3 + symbolBits(fixed);
    const std::size_t raw = end - blockStart_;
    // An upper bound: the header's 3 bits, up to 7 of padding and 32 for the two length words make
    // at most 42 besides the data, and 47 are allowed for.
    const std::uint64_t storedBits = 8 * (raw + 5) + 7;

    if (storedBits < dynamicBits && storedBits < fixedBits) {
      bits_.put(last ? 1 : 0, 3);
      bits_.toByte();
      // Fits 16 bits: the fixed form takes at most 31 x 16384 + 10 = 507,914 bits, so stored wins
      // only up to 63,483 bytes. The complement after it lets a decoder check the length.
      bits_.put(static_cast<std::uint32_t>(raw), 16);
      bits_.put(static_cast<std::uint32_t>(~raw & 0xFFFF), 16);
      for (std::size_t i = blockStart_; i < end; ++i) bits_.put(data_[i], 8);
    } else if (fixedBits <= dynamicBits) {
      // The lowest bit marks the last block and the two above it give the form: 0 stored, 1 fixed,
      // 2 dynamic.
      bits_.put((last ? 1 : 0) | (1 << 1), 3);
      putSymbols(fixed);
    } else {
      bits_.put((last ? 1 : 0) | (2 << 1), 3);
      bits_.put(static_cast<std::uint32_t>(literalCount - 257), 5);
      bits_.put(static_cast<std::uint32_t>(distanceCount - 1), 5);
      bits_.put(static_cast<std::uint32_t>(runCodeCount - 4), 4);
      for (std::size_t i = 0; i < runCodeCount; ++i)
        bits_.put(runLengthsCode[codeLengthOrder[i]], 3);
      const std::vector<std::uint16_t> runCodes = canonicalCodes(runLengthsCode);
      for (const auto& r : runs) {
        const auto s = static_cast<std::size_t>(r.first);
        bits_.put(runCodes[s], runLengthsCode[s]);
        bits_.put(static_cast<std::uint32_t>(r.second), runExtraBits(r.first));
      }
      putSymbols(dynamic);
    }
    symbols_.clear();
    // The next block covers the bytes from here, so the symbols gathered next must begin at
    // exactly this place.
    blockStart_ = end;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  BitWriter bits_;
  std::vector<std::int32_t> head_;  // the latest place of each hash
  std::vector<std::int32_t> prev_;  // the place before, of the same hash
  std::vector<Symbol> symbols_;
  std::size_t blockStart_ = 0;
};

}  // namespace

// Empty input gives a valid stream too: the header, one fixed block of 10 bits padded to the bytes
// 03 00, and the checksum 1.
std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t size) {
  // Deflate with a 32 KiB window, the default level; no dictionary (0x789C
  // is a multiple of 31, as the header's check bits require).
  std::vector<std::uint8_t> out = {0x78, 0x9C};
  out.reserve(size / 4 + 64);
  Compressor(data, size, out).run();
  // Adler-32 of the uncompressed bytes: a is 1 plus their sum, b the sum of the successive values
  // of a, both modulo 65521. The single byte 97 gives a = b = 98, so 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  // Highest byte first, unlike the lengths inside the deflate blocks.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace platform
