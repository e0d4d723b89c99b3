// Reading a UTF-8 source file into the UTF-16 text a rich-text box holds.
#include "source_file.h"

#include <filesystem>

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
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    return failure("cannot open " + path + ": no such file");
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return failure("cannot read " + path + ": it is a directory");
  }
  std::string bytes;
  if (auto error = ToolSupport::readBytes(path, bytes); !error.empty()) return failure(std::move(error));
  const auto decoded = ToolSupport::decodeUtf8(path, bytes);
  if (!decoded.error.empty()) return failure(decoded.error);
  const std::u16string& text = decoded.text;

  SourceText out;
  out.ok = true;
  out.text = ToolSupport::joinCrLf(text);
  return out;
}

}  // namespace Highlight
