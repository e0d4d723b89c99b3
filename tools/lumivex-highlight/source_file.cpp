// Reading a UTF-8 source file into the UTF-16 text a rich-text box holds.
#include "source_file.h"

#include "tools/common/source_reader.h"
#include "tools/common/utf8_file.h"

namespace Highlight {
namespace {

SourceText failure(std::string message) {
  SourceText out;
  out.error = std::move(message);
  return out;
}

}  // namespace

SourceText readSource(const std::string& path) {
  std::string bytes;
  if (auto error = ToolSupport::ReadRegularFile(path, bytes); !error.empty()) return failure(std::move(error));
  const auto decoded = ToolSupport::DecodeUtf8(path, bytes);
  if (!decoded.error.empty()) return failure(decoded.error);

  SourceText out;
  out.ok = true;
  out.text = ToolSupport::JoinCrLf(decoded.text);
  return out;
}

}  // namespace Highlight
