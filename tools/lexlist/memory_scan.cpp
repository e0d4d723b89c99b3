// The in-memory scan: the source read whole, the listing through a stream.
#include "memory_scan.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "command_names.h"
#include "file_failure.h"
#include "listing_buffers.h"
#include "tools/common/command_line.h"
#include "tools/common/output_guard.h"
#include "tools/common/scan_files.h"
#include "tools/common/source_reader.h"
#include "tools/common/standard_streams.h"

namespace Lexlist {
namespace {

/// What the scanner puts on its messages, with no end of line, when its
/// listing lost a line.
constexpr std::string_view kListingFailed = "err";

}  // namespace

int scanInMemory(Lex::LexAnalyser& record, const std::string& source, const std::string& listing, bool force,
                 std::string& bytes) {
  using ToolSupport::kExitFileError;
  const bool fromInput = ToolSupport::NamesStandardInput(source);
  // Standard input is taken before the names are looked at.
  if (fromInput) {
    if (const std::string error = ToolSupport::ReadRegularFile(source, bytes); !error.empty()) return refuse(error);
  }
  if (!utf16Name(source, "SOURCE") || !utf16Name(listing, "LISTING")) return kExitFileError;
  if (!fromInput) {
    if (const std::string error = ToolSupport::ReadRegularFile(source, bytes); !error.empty()) return refuse(error);
  }

  const bool toOutput = !listing.empty() && ToolSupport::NamesStandardOutput(listing);
  const bool toFile = !listing.empty() && !toOutput;
  if (toFile) {
    if (const std::string refusal = ToolSupport::CheckListingFile(listing); !refusal.empty()) return refuse(refusal);
    if (!force) {
      const std::string refusal = ToolSupport::CheckReplaceable(listing, ToolSupport::OutputKind::Listing);
      if (!refusal.empty()) return refuse(refusal);
    }
  }
  DiscardBuffer nowhere;
  StandardOutputBuffer standardOutput;
  std::ostream stream(toOutput ? static_cast<std::streambuf*>(&standardOutput) : &nowhere);
  std::ofstream file;
  // Opened as the file scanner opens a listing; one that does not open fails the scan's listing.
  if (toFile) file.open(listing, std::ios::binary | std::ios::trunc);

  // The messages wait until the outcome is known: a listing that failed is
  // then said in lexlist's words instead of the scanner's "err".
  std::ostringstream messages;
  errno = 0;
  bool written = record.Analyze(bytes, toFile ? file : stream, messages) == 0;
  int writeError = errno;
  std::string said = std::move(messages).str();
  if (!written && said.ends_with(kListingFailed)) said.resize(said.size() - kListingFailed.size());
  if (toFile) {
    file.close();
    if (file.fail() && written) {
      written = false;
      writeError = errno;
    }
  }
  std::cerr << said;
  if (written) return ToolSupport::kExitOk;
  if (toOutput) return refuse(ToolSupport::CannotWriteStandardOutput(standardOutput.error()));
  // As a named scan says it: the scanner's word, then the reason on a line of its own.
  std::cerr << kListingFailed << "\n";
  return refuse(explainFileFailure(source, listing, FilesBefore{}, writeError));
}

}  // namespace Lexlist
