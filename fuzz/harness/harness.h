// The fuzz harnesses: every reader of outside bytes, run on the headless
// machine with one input as its file.
//
// A harness makes a fresh program state on a HeadlessPlatform whose directory
// is a private temporary one holding the input under the name the reader
// opens, runs the program's own first half of start-up on it (then puts a
// pattern in every pixel, so that a stray write shows), runs the reader the
// way the program calls it, and then checks what the reader promises: what
// it may change and what it must leave, what it shows, and which files the
// directory holds.
//
// Boxes are answered like a user: a short script of input, each command
// applied and waited for by the scripted session's own rule
// (platform/headless/settle.h), and after the script Enter whenever the
// program waits again. A reader that still
// waits after `enterLimit` of those Enters, or after `pollLimit` input polls,
// does not end, and that is a problem too. Memory faults and undefined
// behaviour are left to the sanitizers the fuzzers are built with.
//
// The fuzzers in fuzz/ call these functions on every input; the replay test
// in tests/ calls the same ones on the seed corpora and on every input a
// fuzzer ever failed on (fuzz/regressions/<target>/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzzing {

using Input = std::span<const std::uint8_t>;
// What went wrong in one run, one sentence each; empty when nothing did.
using Problems = std::vector<std::string>;

inline constexpr int enterLimit = 64;
inline constexpr long pollLimit = 200000;

// load... / Sprite: the input as FUZZ.SPR loaded onto a 20 x 20 sheet.
Problems runSpriteFileLoad(Input input);
// Copy from: the input as OTHER.SPR, its frames shown and a box moved to the
// far corner and taken into the clipboard; the sheet's frame size varies
// with the input's length so that every box size meets every file.
Problems runCopyFrom(Input input);
// load... / PCX: the input as FUZZ.PCX imported three times, once with each
// colour treatment, onto sheets of 20 x 20, 3 x 3 and 64 x 64 frames.
Problems runPcxImport(Input input);
// The palette loader: the input as FUZZ.PAL, the configured palette file.
Problems runPaletteLoad(Input input);
// Start-up's configuration: the input as ZORBIT.INI (next to a well-formed
// DEFAULT.PAL) read, then the palette it names loaded.
Problems runConfigRead(Input input);
// The replay script parser: the input as a script, parsed, and its commands
// applied to the headless machine.
Problems runReplayScript(Input input);

struct Target {
  const char* name;  // the folder of its corpus and regressions
  Problems (*run)(Input);
};
const std::array<Target, 6>& targets();

// The body of a fuzzer: runs the harness on the input and, when it reports a
// problem, prints it and aborts, which libFuzzer records as a crash.
int fuzzOne(Problems (*run)(Input), const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
