// The help texts of zorbit-convert's commands, as "COMMAND --help" and
// "help COMMAND" show them.
#pragma once

#include <string_view>

namespace convert {

extern const std::string_view exportHelp;
extern const std::string_view gifHelp;
extern const std::string_view importHelp;
extern const std::string_view paletteHelp;
extern const std::string_view infoHelp;

}  // namespace convert
