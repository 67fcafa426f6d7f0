/*
 * Runs the converter in-process and Python in a separate process, both on the test's scratch
 * directory, and makes the pictures and palettes they work on. Arguments of both pass through
 * expand, so "@a.png" names the same file to each.
 */
#include "support/convert_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "convert/cli.h"

namespace testing_support {
namespace {

constexpr const char* pythonPath = "/usr/bin/python3";

std::string expand(const std::string& arg, const std::string& directory) {
  return arg.starts_with("@") ? directory + "/" + arg.substr(1) : arg;
}

std::string shellQuote(const std::string& s) {
  std::string q = "'";
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds \'
  // and reopens it: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

ConvertRun ConvertTest::convert(std::vector<std::string> args) const {
  for (std::string& a : args) a = expand(a, directory_);
  std::ostringstream out, err;
  ConvertRun r;
  r.status = convert::runConvert(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

bool ConvertTest::pillowAvailable() {
  if (access(pythonPath, X_OK) != 0) return false;
  const std::string command = std::string(pythonPath) + " -c 'import PIL' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string ConvertTest::python(const std::string& script, std::vector<std::string> args) const {
  const std::string scriptPath = path("check.py");
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // Python opens it.
  std::ofstream(scriptPath) << script;
  std::string command = std::string(pythonPath) + " " + shellQuote(scriptPath);
  for (const std::string& a : args) command.append(" ").append(shellQuote(expand(a, directory_)));
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The output is read to its end first, so the script cannot be stuck on a full pipe while
    // pclose waits for it.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << "the Python check failed: " << command;
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  // Removed so that listing() shows only the test's files; a test file named check.py would be
  // overwritten and lost.
  std::filesystem::remove(scriptPath);
  return output;
}

// Red repeats only every 64 entries, as 5 is odd, and green then differs by 16: entries 0 and 64
// both have red 0, but green 0 and 16.
Palette6 testPalette() {
  Palette6 p;
  // Every entry a different colour: i spread over the 6-bit cube.
  for (int i = 0; i < 256; ++i) p[i] = {(i * 5) % 64, (i / 4) % 64, (i * 3 + i / 64 * 7) % 64};
  return p;
}

std::vector<Frame> randomFrames(int width, int height, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Frame> frames;
  for (int k = 0; k < count; ++k) {
    Frame f{width, height, Bytes(static_cast<std::size_t>(width) * height)};
    // The generator's sequence is fixed by the standard and no distribution is used, so a seed
    // gives the same pixels with every library.
    for (std::uint8_t& v : f.pixels) v = static_cast<std::uint8_t>(1 + random() % 255);
    frames.push_back(std::move(f));
  }
  return frames;
}

// Adding 31 rounds to the nearest: 32 gives 8191 / 63 = 130, and 63 gives exactly 255 after the
// division.
int widen(int v) { return (v * 255 + 31) / 63; }

Bytes fromHex(const std::string& hex) {
  Bytes out;
  // An odd last character is left out, so "0aff" with print's newline still gives two bytes.
  // Characters that are not hexadecimal make stoi throw.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

}  // namespace testing_support
