// StreamFiles: which names stand for streams, and the scratch files behind them.
#include "stream_files.h"

#include "tools/common/standard_streams.h"

namespace Lexlist {

StreamFiles StreamFiles::For(const std::string& source, const std::string& listing) {
  StreamFiles out;
  out.source = source;
  out.listing = listing;
  if (ToolSupport::NamesStandardInput(source)) {
    out.input_ = std::make_unique<ScratchFile>();
    out.error = out.input_->Error();
    // Filling needs the file to exist, so it is skipped when the scratch file could not be made
    // and that first error is kept.
    if (out.error.empty()) out.error = out.input_->FillFromStandardInput();
    out.source = out.input_->Path();
  }
  out.toStandardOutput = ToolSupport::NamesStandardOutput(listing);
  if (out.error.empty() && (listing.empty() || out.toStandardOutput)) {
    out.output_ = std::make_unique<ScratchFile>();
    out.error = out.output_->Error();
    out.listing = out.output_->Path();
  }
  return out;
}

// With a named listing there is no output_ and the result is empty, as on success. A --check run
// does have one, so callers must test toStandardOutput first.
std::string StreamFiles::CopyListingOut() const { return output_ ? output_->CopyToStandardOutput() : std::string(); }

}  // namespace Lexlist
