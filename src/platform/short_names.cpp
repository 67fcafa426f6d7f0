/*
 * Works on names as text alone, with no state and no disk access. Matching brings pattern and name
 * to the same eleven padded characters and compares them place by place. A name that fails the 8.3
 * test can still be listed, and its alias is built from the characters that test accepts.
 */
#include "platform/short_names.h"

#include <algorithm>

namespace platform {
namespace {

// Characters a DOS file name may hold besides letters and digits.
bool shortNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

}  // namespace

char upperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCaseName(std::string s) {
  for (char& c : s) c = upperCaseLetter(c);
  return s;
}

// "*.SPR" becomes eight "?" and "SPR", while "*" alone leaves the extension blank and so matches
// only names without one. Characters beyond a part's width are dropped.
Eleven elevenCharacters(std::string_view text) {
  Eleven out;
  out.fill(' ');
  std::size_t dot = text.find('.');
  auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = upperCaseLetter(part[i]);
    }
  };
  fill(text.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(text.substr(dot + 1), 8, 3);
  return out;
}

bool elevenMatch(const Eleven& pattern, const Eleven& name) {
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool validPlainName(const std::string& name) {
  // The explicit length 3 makes the zero byte part of the set.
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
         name != "." && name != "..";
}

bool hasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

bool listable(std::string_view real) {
  if (real.empty() || real[0] == '.') return false;
  if (fitsShortForm(real)) return true;
  std::size_t dot = real.rfind('.');
  return dot == std::string_view::npos || real.size() - dot - 1 <= 3;
}

std::string aliasFor(const std::string& real, int n) {
  // Splits at the last dot, so "my.long name.txt" with n = 1 gives "MYLONG~1.TXT" and with n = 12
  // "MYLON~12.TXT". The extension is not cut here; listable admits at most three characters.
  std::size_t dot = real.rfind('.');
  std::string ext, base;
  if (dot != std::string::npos) {
    for (char c : real.substr(dot + 1)) {
      if (shortNameCharacter(c)) ext += c;
    }
  }
  for (char c : real.substr(0, dot)) {
    if (shortNameCharacter(c) && c != '~') base += c;
  }
  if (base.empty()) base = "FILE";
  std::string number = "~" + std::to_string(n);
  // The limit of 7 keeps one base character and stops the unsigned subtraction from wrapping.
  base = upperCaseName(base.substr(0, 8 - std::min<std::size_t>(number.size(), 7)));
  return base + number + (ext.empty() ? "" : "." + upperCaseName(ext));
}

bool hasTilde(std::string_view name) { return name.find('~') != std::string_view::npos; }

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  return elevenMatch(elevenCharacters(pattern), elevenCharacters(name));
}

bool fitsShortForm(std::string_view name) {
  // Splitting at the first dot leaves any later dot in the extension, where the character test
  // rejects it: "A.B.C" fails.
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), shortNameCharacter) &&
         std::all_of(ext.begin(), ext.end(), shortNameCharacter);
}

}  // namespace platform
