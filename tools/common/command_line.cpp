// Command-line conventions shared by the host programs: --help, --version and usage errors.
#include "tools/common/command_line.h"

#include <cerrno>
#include <iostream>

#include "tools/common/standard_streams.h"

namespace ToolSupport {

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (Lumivex) " + LUMIVEX_VERSION;
}

void PrepareCommandLine(CLI::App& app, std::string_view program) {
  app.name(std::string(program));
  app.set_version_flag("--version", VersionLine(program), "Print the version and exit");
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::string_view usage) {
  // CLI::Success derives from CLI::ParseError, so its handler has to stand first; in the other
  // order --help and --version would end as usage errors with status 2.
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::Success& e) {  // --help or --version
    app.exit(e, std::cout, std::cerr);
    // Text may still sit in the stream's buffer. Flushing it here lets a failed write, such as one
    // to a full disk, show in the test below, so the status becomes 1 instead of 0.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << app.get_name() << ": " << CannotWriteStandardOutput(errno) << "\n";
      return kExitFileError;
    }
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what(), usage);
  }
}

int UsageError(const CLI::App& app, std::string_view reason, std::string_view usage) {
  std::cerr << app.get_name() << ": " << reason << "\n" << usage << "\n";
  return kExitUsage;
}

}  // namespace ToolSupport
