// Source files of the editor: UTF-8 checked by utf8cpp, read and written by the host programs' common code.
#include "source_file.h"

#include <sys/stat.h>

#include <utf8.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>

#include "tools/common/display_name.h"
#include "tools/common/safe_writer.h"
#include "tools/common/source_reader.h"
#include "tools/common/utf8_file.h"

namespace Editor {
namespace {

// Turns a file's bytes into "\n"-separated UTF-16 text and back. Loading decodes the bytes, counts
// the line ends and records in the format what the joining loses; saving uses that format to put
// the byte-order mark and line breaks back. Failures come back as sentences, not exceptions.
LoadedSource failure(std::string message) {
  LoadedSource out;
  out.error = std::move(message);
  return out;
}

}  // namespace

LoadedSource LoadSource(const std::filesystem::path& path) {
  // Nothing at all there (not even a link that leads nowhere): a new file.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || S_ISLNK(link.st_mode)) {
      LoadedSource out;
      out.ok = true;
      out.isNew = true;
      return out;
    }
  }
  std::string bytes;
  if (auto error = ToolSupport::ReadRegularFile(path, bytes); !error.empty()) return failure(std::move(error));
  auto decoded = ToolSupport::DecodeUtf8(path, bytes);
  if (!decoded.error.empty()) return failure(std::move(decoded.error));
  std::u16string& text = decoded.text;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return failure("cannot open source " + ToolSupport::Quoted(path) + ": more than 2^31 - 1 characters");
  }
  LoadedSource out;
  out.format.byteOrderMark = decoded.byteOrderMark;
  const ToolSupport::LineEndCount ends = ToolSupport::CountLineEnds(text);
  // A tie goes to "\n": 3 CR LF against 1 LF gives crlf, 2 against 2 does not.
  out.format.crlf = ends.crlf > ends.lf;
  out.format.mixedLineEnds = ends.crlf > 0 && ends.lf > 0;
  out.text = ends.crlf > 0 ? ToolSupport::JoinCrLf(text) : std::move(text);
  out.ok = true;
  return out;
}

std::string SaveSource(const std::filesystem::path& path, std::u16string_view text, FileFormat format,
                       ToolSupport::WriteResult* state) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8 + 3);
  if (format.byteOrderMark) bytes.assign(reinterpret_cast<const char*>(utf8::bom), 3);
  try {
    std::size_t from = 0;
    // The bound is inclusive so that a text ending in "\n" gets a last, empty pass. "a\n" writes
    // "a" and a break, then nothing from offset 2, and stops without a second break.
    while (from <= text.size()) {
      const std::size_t end = std::min(text.find(u'\n', from), text.size());
      utf8::utf16to8(text.begin() + static_cast<std::ptrdiff_t>(from),
                     text.begin() + static_cast<std::ptrdiff_t>(end), std::back_inserter(bytes));
      if (end == text.size()) break;
      bytes += format.crlf ? "\r\n" : "\n";
      from = end + 1;
    }
  } catch (const utf8::exception&) {
    // Encoding finishes before WriteFile is called, so this failure leaves the file at path
    // untouched.
    return "cannot write " + ToolSupport::Quoted(path) +
           ": the text holds half of a surrogate pair, which UTF-8 cannot encode";
  }
  ToolSupport::WriteResult result = ToolSupport::WriteFile(path, bytes);
  // Copied out first, because result may be moved from on the next line.
  std::string error = result.error;
  if (state != nullptr) *state = std::move(result);
  return error;
}

}  // namespace Editor
