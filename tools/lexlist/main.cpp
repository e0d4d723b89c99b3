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
#include "analysis/position_index.h"
#include "scanner/lex.h"
#include "stop_report.h"
#include "stream_files.h"
#include "tools/common/command_line.h"
#include "tools/common/display_name.h"
#include "tools/common/output_guard.h"
#include "tools/common/scan_files.h"
#include "tools/common/source_reader.h"
#include "tools/common/standard_streams.h"

namespace {

constexpr const char* kProgram = "lexlist";
constexpr const char* kUsage = "usage: lexlist [--lexemes | --json] [--force] SOURCE LISTING | --check SOURCE";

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

  // The files the scanner reads and writes: scratch files of this run for
  // standard input, standard output and --check.
  const Lexlist::StreamFiles files = Lexlist::StreamFiles::For(source, check ? std::string() : listing);
  if (!files.error.empty()) return fail(files.error);
  const std::string& scanned = files.source;
  const std::string& written = files.listing;

  const auto in = utf16Name(scanned, "SOURCE");
  const auto out = utf16Name(written, "LISTING");
  if (!in || !out) return ToolSupport::kExitFileError;
  // The scanner empties the listing before it opens the source: make sure
  // first that the names are a source and a listing.
  if (const std::string refusal = ToolSupport::CheckScanFiles(scanned, written); !refusal.empty()) {
    return fail(refusal);
  }
  // (The same file twice is the scanner's own refusal, said below.)
  if (!force && written == listing && !Lexlist::inspectFiles(scanned, written).sameFile) {
    const std::string refusal = ToolSupport::CheckReplaceable(listing, ToolSupport::OutputKind::Listing);
    if (!refusal.empty()) return fail(refusal);
  }

  Lex::LexAnalyser record;
  record.keepExtents = json;
  const Lexlist::FilesBefore before = Lexlist::inspectFiles(scanned, written);
  // A listing that fails while it is written (a full disk) says why only
  // through errno; the scanner reports it as "err" and result 1.
  errno = 0;
  const int32_t result = record.Analyze(in->c_str(), out->c_str());
  const int writeError = errno;
  if (result != 0) {
    // The scanner has said "err" without an end of line; the reason goes on a line of its own.
    std::cerr << "\n";
    return fail(Lexlist::explainFileFailure(scanned, written, before, writeError));
  }
  if (files.toStandardOutput) {
    if (const std::string error = files.CopyListingOut(); !error.empty()) return fail(error);
  }

  const bool stopped = record.stop.reason != Lex::StopReason::None;
  std::string bytes;  // the source again, for lines, columns and the later stops
  if ((json || stopped) && !ToolSupport::ReadRegularFile(scanned, bytes).empty()) bytes.clear();
  const Analysis::PositionIndex positions(bytes);
  const std::vector<Lex::SourceStop> stops = Lexlist::stopsOf(record.stop, bytes);

  if (showRecord) Lexlist::printRecord(record, std::cout);
  if (json) Lexlist::writeJsonListing(record, bytes, positions, stops, std::cout);
  if (!std::cout.flush()) return fail(ToolSupport::CannotWriteStandardOutput(errno));

  if (stopped) {
    Lexlist::writeStops(std::cerr, ToolSupport::DisplayName(std::string_view(source)), bytes, positions, stops);
    return kExitScanError;
  }
  return ToolSupport::kExitOk;
}
