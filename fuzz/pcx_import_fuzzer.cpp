// Fuzzes the PCX importer, all three colour treatments; see harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::fuzzOne(fuzzing::runPcxImport, data, size);
}
