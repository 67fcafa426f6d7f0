/*
 * Builds the one-line messages on the error stream and reads whole inputs, with load's failures
 * going out through report.
 */
#include "convert/console.h"

#include "convert/file_io.h"

namespace convert {

const char* const programVersion = ZORBIT_CONVERT_VERSION;

int report(Console& c, const std::string& file, const std::string& fault, int status) {
  // The wording of the fault picks the separator: "is empty" gives "FILE is empty", anything else
  // follows a colon.
  c.err << programName << ": " << file << (fault.starts_with("is ") ? " " : ": ") << fault << "\n";
  return status;
}

void printNotes(Console& c, const std::string& file, const std::vector<std::string>& notes) {
  for (const std::string& n : notes) {
    c.err << programName << ": " << file << ": note: " << n << "\n";
  }
}

std::optional<std::vector<std::uint8_t>> load(Console& c, const std::string& path,
                                              std::size_t limit, const char* kind) {
  ReadResult r = readInput(path, limit, c.in);
  if (!r.fault.empty()) {
    // Relies on the size fault starting with "larger"; rewording it would silently drop the kind.
    if (r.fault.starts_with("larger")) r.fault += std::string(", too large for ") + kind;
    report(c, path, r.fault, exitBadInput);
    return std::nullopt;
  }
  // A member is not moved implicitly, so without std::move the whole buffer would be copied.
  return std::move(r.bytes);
}

std::string frameSize(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace convert
