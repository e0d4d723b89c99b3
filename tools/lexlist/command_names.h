// The names on lexlist's command line: their UTF-16 form, as the file scanner
// takes them, and the refusal of a name that cannot be used.
#pragma once

#include <optional>
#include <string>

namespace Lexlist {

/// The UTF-16 form of a command-line name, or nothing (with "lexlist: the ROLE
/// name is not valid UTF-8 (byte N)" on standard error) when it is not valid UTF-8.
std::optional<std::u16string> utf16Name(const std::string& name, const char* role);

/// Writes "lexlist: MESSAGE" on standard error and returns the exit status of
/// a file that cannot be used.
int refuse(const std::string& message);

}  // namespace Lexlist
