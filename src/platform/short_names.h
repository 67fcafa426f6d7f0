// Names the way DOS sees them: the 8.3 short form, wildcard patterns, and
// the short aliases a listing gives the names that do not fit that form.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

// DOS wildcard match of one 8.3 name against a pattern such as "*.SPR":
// letters compared without regard to case, "?" one character or none at the
// end of a part, "*" the rest of the part.
bool wildcardMatch(const std::string& pattern, const std::string& name);

// Whether a name already has the 8.3 form (up to eight characters, an
// optional dot and up to three more, no blanks or other dots).
bool fitsShortForm(std::string_view name);

// Names are compared the way DOS compares them: ASCII letters without regard
// to case, every other byte as it is.
char upperCaseLetter(char c);
std::string upperCaseName(std::string s);

// The eleven blank-padded characters of a name or pattern, as a directory
// entry holds them; "*" becomes "?" up to the end of its part.
using Eleven = std::array<char, 11>;
Eleven elevenCharacters(std::string_view text);
bool elevenMatch(const Eleven& pattern, const Eleven& name);

// A name of one file in the directory: not empty, no path separator, not
// "." or "..".
bool validPlainName(const std::string& name);
bool hasWildcard(const std::string& pattern);

// A name the listing shows at all: hidden names (our temporaries among them)
// never, and a name that does not fit the short form only when its extension
// could be cut to three letters without showing it as something else.
bool listable(std::string_view real);

// A short alias for a name that does not fit the 8.3 form: up to six of its
// letters and digits, "~n", its extension; the base is cut further when n
// needs more digits, so the alias always fits eight characters.
std::string aliasFor(const std::string& real, int n);

bool hasTilde(std::string_view name);

}  // namespace platform
