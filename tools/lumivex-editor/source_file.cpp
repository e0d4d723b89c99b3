// Source files of the editor: UTF-8 checked by utf8cpp, written through QSaveFile.
#include "source_file.h"

#include <QSaveFile>
#include <QString>

#include <utf8.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>

#include "tools/common/utf8_file.h"

namespace Editor {
namespace {

LoadedSource failure(std::string message) {
  LoadedSource out;
  out.error = std::move(message);
  return out;
}

/// True when text has line breaks and every one of them is "\r\n".
bool allCrLf(const std::u16string& text) {
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n') continue;
    if (i == 0 || text[i - 1] != u'\r') return false;
    any = true;
  }
  return any;
}

}  // namespace

LoadedSource LoadSource(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    LoadedSource out;
    out.ok = true;
    out.isNew = true;
    return out;
  }
  if (status.type() == fs::file_type::directory) return failure("cannot open " + path + ": it is a directory");
  if (ec) return failure("cannot open " + path + ": " + ec.message());
  if (status.type() != fs::file_type::regular) return failure("cannot open " + path + ": not a regular file");

  std::string bytes;
  if (auto error = ToolSupport::readBytes(path, bytes); !error.empty()) return failure(std::move(error));
  auto decoded = ToolSupport::decodeUtf8(path, bytes);
  if (!decoded.error.empty()) return failure(std::move(decoded.error));
  LoadedSource out;
  out.format.byteOrderMark = decoded.byteOrderMark;
  std::u16string& text = decoded.text;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return failure("cannot open " + path + ": more than 2^31 - 1 characters");
  }
  out.format.crlf = allCrLf(text);
  out.text = out.format.crlf ? ToolSupport::joinCrLf(text) : std::move(text);
  out.ok = true;
  return out;
}

std::string SaveSource(const std::string& path, std::u16string_view text, FileFormat format) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 8 + 3);
  if (format.byteOrderMark) bytes.assign(reinterpret_cast<const char*>(utf8::bom), 3);
  try {
    std::size_t from = 0;
    while (from <= text.size()) {
      const std::size_t end = std::min(text.find(u'\n', from), text.size());
      utf8::utf16to8(text.begin() + static_cast<std::ptrdiff_t>(from),
                     text.begin() + static_cast<std::ptrdiff_t>(end), std::back_inserter(bytes));
      if (end == text.size()) break;
      bytes += format.crlf ? "\r\n" : "\n";
      from = end + 1;
    }
  } catch (const utf8::exception&) {
    return "cannot save " + path + ": the text holds half of a surrogate pair, which UTF-8 cannot encode";
  }

  QSaveFile file(QString::fromStdString(path));
  file.setDirectWriteFallback(false);  // never write over the file in place
  if (!file.open(QIODevice::WriteOnly)) return "cannot save " + path + ": " + file.errorString().toStdString();
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    const std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    return "cannot save " + path + ": " + reason;
  }
  if (!file.commit()) return "cannot save " + path + ": " + file.errorString().toStdString();
  return {};
}

}  // namespace Editor
