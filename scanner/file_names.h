// File names of the file scanner: 16-bit names into paths, and the check that
// two names denote one file. Internal to the scanner core.
#pragma once

#include <filesystem>
#include <optional>

namespace Lex {

/// The path named by the zero-terminated UTF-16 text name, or nothing when the
/// text is not valid UTF-16 (a lone surrogate): such a name opens no file.
std::optional<std::filesystem::path> pathOf(const char16_t* name);

/// True when a and b both exist and are one file, however spelled or linked
/// (another spelling, a symbolic link, a hard link). Queries only; opens nothing.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace Lex
