// Fuzzes Copy from's reader; see harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::fuzzOne(fuzzing::runCopyFrom, data, size);
}
