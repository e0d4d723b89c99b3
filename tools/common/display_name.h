// A file name as messages show it: the user's bytes, with nothing that could
// act on a terminal or hide what the name is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ToolSupport {

/// name's bytes as they are where they are printable UTF-8; every byte that is
/// not valid UTF-8 and every control character becomes "\xNN" (a backslash
/// itself "\\"), and a bidirectional control character is shown as "<U+XXXX>".
std::string DisplayName(std::string_view name);
inline std::string DisplayName(const std::filesystem::path& name) { return DisplayName(std::string_view(name.native())); }

/// The name between single quotes, as the host programs' messages put it.
inline std::string Quoted(const std::filesystem::path& name) { return "'" + DisplayName(name) + "'"; }

}  // namespace ToolSupport
