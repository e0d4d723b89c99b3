// ScanFiles: checks on the two names by stat and a read-only open.
#include "tools/common/scan_files.h"

#include <sys/stat.h>

#include "tools/common/display_name.h"
#include "tools/common/source_reader.h"

namespace ToolSupport {

std::string CheckScanFiles(const std::filesystem::path& source, const std::filesystem::path& listing) {
  if (OpenedSource opened = OpenRegularSource(source); !opened.error.empty()) return opened.error;
  return CheckListingFile(listing);
}

std::string CheckListingFile(const std::filesystem::path& listing) {
  struct stat st {};
  if (::stat(listing.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Quoted(listing) + " is not a regular file";
  return {};
}

}  // namespace ToolSupport
