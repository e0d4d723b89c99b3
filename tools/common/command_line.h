// Command-line conventions shared by the host programs: --help, --version and usage errors.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ToolSupport {

/// Exit statuses shared by the host programs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;  ///< a file that cannot be used (named, with the reason)
inline constexpr int kExitUsage = 2;      ///< a command line the program cannot follow

/// "NAME (Lumivex) VERSION", the first line of every program's --version.
std::string VersionLine(std::string_view program);

/// Names app after program and gives it the --version flag.
void PrepareCommandLine(CLI::App& app, std::string_view program);

/// Parses the command line into app. Returns nothing when the program goes on;
/// otherwise the status to exit with: 0 after --help or --version printed on
/// standard output, 2 after a usage error, reported on standard error as
/// "PROGRAM: REASON" followed by the usage line. The parser's own exit codes
/// never leave this function.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::string_view usage);

/// Reports a usage error found after parsing ("PROGRAM: REASON" and the usage
/// line on standard error) and returns the status to exit with, 2.
int UsageError(const CLI::App& app, std::string_view reason, std::string_view usage);

}  // namespace ToolSupport
