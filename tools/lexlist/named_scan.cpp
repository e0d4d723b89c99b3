// The named scan: the checks on both names, then the file scanner on them.
#include "named_scan.h"

#include <cerrno>
#include <cstdint>
#include <iostream>

#include "command_names.h"
#include "file_failure.h"
#include "tools/common/command_line.h"
#include "tools/common/output_guard.h"
#include "tools/common/scan_files.h"

namespace Lexlist {

int scanNamedFiles(Lex::LexAnalyser& record, const std::string& source, const std::string& listing, bool force) {
  const auto in = utf16Name(source, "SOURCE");
  const auto out = utf16Name(listing, "LISTING");
  if (!in || !out) return ToolSupport::kExitFileError;
  // The scanner empties the listing before it opens the source: make sure
  // first that the names are a source and a listing.
  if (const std::string refusal = ToolSupport::CheckScanFiles(source, listing); !refusal.empty()) {
    return refuse(refusal);
  }
  // (The same file twice is the scanner's own refusal, said below.)
  if (!force && !inspectFiles(source, listing).sameFile) {
    const std::string refusal = ToolSupport::CheckReplaceable(listing, ToolSupport::OutputKind::Listing);
    if (!refusal.empty()) return refuse(refusal);
  }

  const FilesBefore before = inspectFiles(source, listing);
  // A listing that fails while it is written (a full disk) says why only
  // through errno; the scanner reports it as "err" and result 1.
  errno = 0;
  const int32_t result = record.Analyze(in->c_str(), out->c_str());
  const int writeError = errno;
  if (result != 0) {
    // The scanner has said "err" without an end of line; the reason goes on a line of its own.
    std::cerr << "\n";
    return refuse(explainFileFailure(source, listing, before, writeError));
  }
  return ToolSupport::kExitOk;
}

}  // namespace Lexlist
