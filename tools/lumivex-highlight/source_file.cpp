// Reading a UTF-8 source file into the UTF-16 text a rich-text box holds.
#include "source_file.h"

#include <utf8.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Highlight {
namespace {

SourceText failure(std::string message) {
  SourceText out;
  out.error = std::move(message);
  return out;
}

/// "\r\n" to "\n"; a lone "\r" stays, an ordinary character of its line.
std::u16string joinCrLf(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i]);
  }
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
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int reason = errno;
    return failure("cannot open " + path + (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return failure("cannot read " + path);
  std::string bytes = std::move(buffer).str();

  if (const auto bad = utf8::find_invalid(bytes.begin(), bytes.end()); bad != bytes.end()) {
    return failure(path + " is not valid UTF-8 at byte offset " + std::to_string(bad - bytes.begin()));
  }
  auto from = bytes.begin();
  if (utf8::starts_with_bom(from, bytes.end())) from += 3;
  std::u16string text;
  text.reserve(bytes.size());
  utf8::utf8to16(from, bytes.end(), std::back_inserter(text));

  SourceText out;
  out.ok = true;
  out.text = joinCrLf(text);
  return out;
}

}  // namespace Highlight
