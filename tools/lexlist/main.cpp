// lexlist: runs the file scanner on a source file and writes its lexeme listing;
// tells where and why a scan stopped early, and optionally prints what the
// scanner record holds afterwards, as text or as JSON lines.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/position_index.h"
#include "command_names.h"
#include "json_listing.h"
#include "memory_scan.h"
#include "named_scan.h"
#include "record_print.h"
#include "scanner/lex.h"
#include "stop_report.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"
#include "tools/common/standard_streams.h"

namespace {

constexpr const char* kProgram = "lexlist";
constexpr const char* kUsage = "usage: lexlist [--lexemes | --json] [--force] SOURCE LISTING | --check SOURCE";

/// Exit status of a scan that stopped at an error; its listing is still written
/// up to that point.
constexpr int kExitScanError = 3;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the lexeme listing of SOURCE to LISTING (created or emptied; '-' writes standard output,\n"
               "a SOURCE of '-' reads standard input; --check scans without a listing). Scan errors go to\n"
               "standard error, followed by every place where a scan stops and why, the first being where\n"
               "the listing stopped (SOURCE:LINE:COLUMN: error: MESSAGE [CODE], the line, a caret, a note).\n"
               "Exit status: 0 after a clean scan, 1 when a file cannot be used, 2 for a usage error,\n"
               "3 when the scan stopped at an error (the listing is written up to that point).\n"};
  ToolSupport::PrepareCommandLine(app, kProgram);
  std::string source, listing;
  bool showRecord = false;
  bool json = false;
  bool check = false;
  bool force = false;
  app.add_option("SOURCE", source, "source file of the teaching language ('-' reads standard input)")->required();
  auto* listingOption = app.add_option("LISTING", listing, "listing file to write ('-' writes standard output)");
  auto* checkFlag = app.add_flag("--check", check, "scan SOURCE without writing a listing (no LISTING then)")
                        ->excludes(listingOption);
  app.add_flag("--force", force, "replace LISTING even when it is not a listing that lexlist wrote")
      ->excludes(checkFlag);
  auto* recordFlag = app.add_flag("--lexemes", showRecord, "also print the recorded lexemes and both tables");
  app.add_flag("--json", json,
               "also print one JSON object per lexeme (code, label, text, offset, length, line,\n"
               "column) and a last one with the end state, the first error (or null) and every error")
      ->excludes(recordFlag);
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, kUsage)) return *status;
  if (!check && listing.empty()) return ToolSupport::UsageError(app, "LISTING is required (or --check)", kUsage);

  Lex::LexAnalyser record;
  record.keepExtents = json;
  // The standard streams and --check need no file of their own: the source is
  // scanned where it is held in memory. Two named files are handed to the scanner.
  std::string bytes;  // the source, for lines, columns and the later stops
  const bool inMemory = check || ToolSupport::NamesStandardInput(source) || ToolSupport::NamesStandardOutput(listing);
  if (const int status = inMemory ? Lexlist::scanInMemory(record, source, check ? std::string() : listing, force, bytes)
                                  : Lexlist::scanNamedFiles(record, source, listing, force);
      status != ToolSupport::kExitOk) {
    return status;
  }

  const bool stopped = record.stop.reason != Lex::StopReason::None;
  // A named source is read again only when its lines are shown.
  if (!inMemory && (json || stopped) && !ToolSupport::ReadRegularFile(source, bytes).empty()) bytes.clear();
  const std::string_view shown = json || stopped ? std::string_view(bytes) : std::string_view();
  const Analysis::PositionIndex positions(shown);
  const std::vector<Lex::SourceStop> stops = Lexlist::stopsOf(record.stop, shown);

  if (showRecord) Lexlist::printRecord(record, std::cout);
  if (json) Lexlist::writeJsonListing(record, shown, positions, stops, std::cout);
  if (!std::cout.flush()) return Lexlist::refuse(ToolSupport::CannotWriteStandardOutput(errno));

  if (stopped) {
    Lexlist::writeStops(std::cerr, ToolSupport::DisplayName(std::string_view(source)), shown, positions, stops);
    return kExitScanError;
  }
  return ToolSupport::kExitOk;
}
