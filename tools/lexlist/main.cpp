// lexlist: runs the file scanner on a source file and writes its lexeme listing;
// tells where and why a scan stopped early, and optionally prints what the
// scanner record holds afterwards, as text or as JSON lines.
#include <CLI/CLI.hpp>
#include <utf8.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "file_failure.h"
#include "json_listing.h"
#include "record_print.h"
#include "scan_stop_message.h"
#include "scanner/lex.h"
#include "source_positions.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/scan_files.h"
#include "tools/common/source_reader.h"

namespace {

constexpr const char* kProgram = "lexlist";
constexpr const char* kUsage = "usage: lexlist [--lexemes | --json] SOURCE LISTING";

/// Exit status of a scan that stopped at an error; its listing is still written
/// up to that point.
constexpr int kExitScanError = 3;

/// The UTF-16 form of a command-line name, or nothing (with a message) when it
/// is not valid UTF-8.
std::optional<std::u16string> utf16Name(const std::string& name, const char* role) {
  if (const auto bad = utf8::find_invalid(name.begin(), name.end()); bad != name.end()) {
    std::cerr << "lexlist: the " << role << " name is not valid UTF-8 (byte " << (bad - name.begin())
              << ")\n";
    return std::nullopt;
  }
  std::u16string out;
  utf8::utf8to16(name.begin(), name.end(), std::back_inserter(out));
  return out;
}

int fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return ToolSupport::kExitFileError;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the lexeme listing of SOURCE to LISTING (created or emptied). Scan errors go to\n"
               "standard error, followed by where the scan stopped and why (SOURCE:LINE:COLUMN: error: ...).\n"
               "Exit status: 0 after a clean scan, 1 when a file cannot be used, 2 for a usage error,\n"
               "3 when the scan stopped at an error (the listing is written up to that point).\n"};
  ToolSupport::PrepareCommandLine(app, kProgram);
  std::string source, listing;
  bool showRecord = false;
  bool json = false;
  app.add_option("SOURCE", source, "source file of the teaching language")->required();
  app.add_option("LISTING", listing, "listing file to write")->required();
  auto* recordFlag = app.add_flag("--lexemes", showRecord, "also print the recorded lexemes and both tables");
  app.add_flag("--json", json,
               "also print one JSON object per lexeme (code, label, text, offset, length, line,\n"
               "column) and a last one with the end state and the error, if any")
      ->excludes(recordFlag);
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, kUsage)) return *status;

  const auto in = utf16Name(source, "SOURCE");
  const auto out = utf16Name(listing, "LISTING");
  if (!in || !out) return ToolSupport::kExitFileError;
  // The scanner empties the listing before it opens the source: make sure
  // first that the names are a source and a listing.
  if (const std::string refusal = ToolSupport::CheckScanFiles(source, listing); !refusal.empty()) {
    return fail(refusal);
  }

  Lex::LexAnalyser record;
  record.keepExtents = json;
  const Lexlist::FilesBefore before = Lexlist::inspectFiles(source, listing);
  // A listing that fails while it is written (a full disk) says why only
  // through errno; the scanner reports it as "err" and result 1.
  errno = 0;
  const int32_t result = record.Analyze(in->c_str(), out->c_str());
  const int writeError = errno;
  if (result != 0) {
    // The scanner has said "err" without an end of line; the reason goes on a line of its own.
    std::cerr << "\n";
    return fail(Lexlist::explainFileFailure(source, listing, before, writeError));
  }

  const bool stopped = record.stop.reason != Lex::StopReason::None;
  std::string bytes;  // the source again, for lines and columns
  if ((json || stopped) && !ToolSupport::ReadRegularFile(source, bytes).empty()) bytes.clear();
  const Lexlist::SourcePositions positions(bytes);

  if (showRecord) Lexlist::printRecord(record, std::cout);
  if (json) Lexlist::writeJsonListing(record, bytes, positions, std::cout);
  if (!std::cout.flush()) return fail("cannot write to standard output");

  if (stopped) {
    const Lexlist::Position where = positions.at(record.stop.offset);
    std::cerr << ToolSupport::DisplayName(std::string_view(source)) << ":" << where.line << ":" << where.column
              << ": error: " << Lexlist::describeStop(record.stop, bytes) << "\n";
    return kExitScanError;
  }
  return ToolSupport::kExitOk;
}
