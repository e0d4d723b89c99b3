// Input files of the host programs: read whole, decoded as UTF-8, line ends joined.
#include "tools/common/utf8_file.h"

#include <utf8.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ToolSupport {

std::string readBytes(const std::string& path, std::string& bytes) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int reason = errno;
    return "cannot open " + path + (reason != 0 ? std::string(": ") + std::strerror(reason) : "");
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return "cannot read " + path;
  bytes = std::move(buffer).str();
  return {};
}

DecodedText decodeUtf8(const std::string& path, const std::string& bytes) {
  DecodedText out;
  if (const auto bad = utf8::find_invalid(bytes.begin(), bytes.end()); bad != bytes.end()) {
    out.error = path + " is not valid UTF-8 at byte offset " + std::to_string(bad - bytes.begin());
    return out;
  }
  auto from = bytes.begin();
  if (utf8::starts_with_bom(from, bytes.end())) {
    from += 3;
    out.byteOrderMark = true;
  }
  out.text.reserve(static_cast<std::size_t>(bytes.end() - from));
  utf8::utf8to16(from, bytes.end(), std::back_inserter(out.text));
  return out;
}

std::u16string joinCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace ToolSupport
