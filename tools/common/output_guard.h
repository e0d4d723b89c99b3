// OutputGuard: the check that keeps a host program from replacing a file that
// is not its own output, as when the names on a command line are swapped
// ("lexlist a.lst prog.lum") or mistyped.
#pragma once

#include <filesystem>
#include <string>

namespace ToolSupport {

/// What a program writes, and so what it may replace without being told to.
enum class OutputKind {
  Listing,  ///< lexlist's listing: its first line is a listing line
  Page,     ///< lumivex-highlight's page: it names lumivex-highlight as its generator
};

/// The generator line every page of lumivex-highlight carries in its head.
inline constexpr const char* kPageGenerator = "<meta name=\"generator\" content=\"lumivex-highlight\">";

/// Why the existing regular file at output must not be replaced without
/// --force, or an empty string when it may (nothing there, an empty file, a
/// file that cannot be read, or the program's own output). A name that ends
/// in ".lum" holds a program of the language, whatever its bytes; any other
/// file must look like what the program writes. The reason says which name is
/// probably swapped: "not replacing 'NAME': ...; --force replaces it".
std::string CheckReplaceable(const std::filesystem::path& output, OutputKind kind);

}  // namespace ToolSupport
