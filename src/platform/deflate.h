// A zlib stream compressor (deflate, RFC 1950 and 1951) with no library
// under it, so that every build writes the same PNG files: the window's, the
// replay tool's and the browser page's screenshots are byte for byte alike.
//
// Matches are found through hash chains over a 32 KiB window with one step
// of lazy matching; each block of symbols is coded with the smallest of its
// own Huffman codes, the fixed codes, or stored bytes. The output depends on
// the input only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The zlib stream (header, deflate blocks, Adler-32) of size bytes. Places
// are kept in 32 bits: past 2 GiB of input the stream is still right but
// finds no more matches (a picture of the largest window shot, 16384 x 16384,
// is 805 MB).
std::vector<std::uint8_t> zlibCompress(const std::uint8_t* data, std::size_t size);

// The code lengths of a Huffman code of at most limit bits for the
// frequencies (0 for a symbol of frequency 0; a single symbol gets 1): where
// the best code would be longer, the longest codes are shortened and shorter
// ones lengthened so that the code stays complete. Ties go by symbol.
std::vector<std::uint8_t> huffmanCodeLengths(const std::vector<std::uint32_t>& freq, int limit);

}  // namespace platform
