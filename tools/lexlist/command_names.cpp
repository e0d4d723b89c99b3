// Command-line names: checked and converted with utf8-cpp.
#include "command_names.h"

#include <utf8.h>

#include <iostream>
#include <iterator>

#include "tools/common/command_line.h"

namespace Lexlist {

std::optional<std::u16string> utf16Name(const std::string& name, const char* role) {
  // Conversion must wait for this check, since utf8to16 throws on bad bytes. The byte reported
  // counts from 0; an empty name passes and gives an empty string, not nullopt.
  if (const auto bad = utf8::find_invalid(name.begin(), name.end()); bad != name.end()) {
    std::cerr << "lexlist: the " << role << " name is not valid UTF-8 (byte " << (bad - name.begin())
              << ")\n";
    return std::nullopt;
  }
  std::u16string out;
  utf8::utf8to16(name.begin(), name.end(), std::back_inserter(out));
  return out;
}

// Returns the status rather than exiting, so the caller still decides when to leave.
int refuse(const std::string& message) {
  std::cerr << "lexlist: " << message << "\n";
  return ToolSupport::kExitFileError;
}

}  // namespace Lexlist
