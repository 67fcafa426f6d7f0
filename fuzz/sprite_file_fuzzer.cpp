// Fuzzes the sprite-file loader (load... / Sprite); see harness.h.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::fuzzOne(fuzzing::runSpriteFileLoad, data, size);
}
