// File names as the host programs show them in messages.
#pragma once

#include <string>
#include <string_view>

namespace ToolSupport {

/// name as the user typed it, except that a byte that is not part of a
/// valid UTF-8 character and every byte of a control character (C0, DEL, C1,
/// the bidirectional controls) appear as \xNN, so no name acts on the terminal.
std::string DisplayName(std::string_view name);

/// DisplayName(name) in single quotes.
std::string Quoted(std::string_view name);

}  // namespace ToolSupport
