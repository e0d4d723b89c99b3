// The documents a client has opened: each one's text, its analysis, the
// lines the client counts (which also end at a lone carriage return) and the
// tokens last sent for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/document.h"
#include "tools/lumivex-lsp/document_text.h"
#include "tools/lumivex-lsp/line_counts.h"
#include "tools/lumivex-lsp/token_cache.h"
#include "tools/lumivex-lsp/unicode.h"

namespace Lsp {

/// A place as the client counts it: lines from 0 ended by "\n", "\r\n" or a
/// lone "\r", characters from 0 in the negotiated encoding.
struct Position {
  int64_t line = 0;
  int64_t character = 0;
  bool operator==(const Position&) const = default;
  auto operator<=>(const Position&) const = default;
};

struct Range {
  Position start, end;
};

/// One open document. The analysis works on "\n"-lines (its lines); the
/// client's lines are those split further at each lone "\r", counted per line
/// in loneReturns_.
///
/// Invariant: text_, analysis_, loneReturns_ and tokens agree on the number of
/// lines; once settle() ran, the analysis is up to date and every line whose
/// colours it changed is marked in tokens.
class OpenDocument {
 public:
  OpenDocument(std::string uri, int64_t version, std::u16string_view text);

  const std::string& uri() const { return uri_; }
  int64_t version() const { return version_; }
  void setVersion(int64_t version) { version_ = version; }
  const DocumentText& text() const { return text_; }
  const Analysis::Document& analysis() const { return analysis_; }

  /// The whole text anew.
  void replaceAll(std::u16string_view text);
  /// The whole text anew, from its UTF-8 form.
  void replaceAllUtf8(std::string_view utf8);
  /// [from, to) (offsets of the text) replaced by `with`.
  void replace(int32_t from, int32_t to, std::u16string_view with);
  /// Brings the analysis up to date and marks the lines whose colours changed.
  void settle();

  /// The client's line count.
  int64_t clientLines() const { return text_.lineCount() + loneReturns_.total(); }
  /// The client's line on which the analysis line `line` begins.
  int64_t clientLineOf(int32_t line) const { return line + loneReturns_.before(line); }
  /// The lone carriage returns in line.
  int32_t loneReturns(int32_t line) const { return loneReturns_.at(line); }
  /// The analysis line that holds the client's line.
  int32_t lineOfClientLine(int64_t clientLine) const { return loneReturns_.lineOfRow(clientLine); }
  /// True when the "\r" at offset i of line (whose chars are given) ends a client line of its own.
  bool isLoneReturn(std::u16string_view chars, std::size_t i, int32_t line) const {
    return chars[i] == u'\r' && (i + 1 < chars.size() || line + 1 == text_.lineCount());
  }

  /// The offset of a client position, clamped to its line and to the text; a
  /// position inside a surrogate pair is the pair's start.
  int32_t offsetAt(Position p, Encoding encoding) const;

  TokenCache tokens;

  /// Bytes the document holds, text and analysis included.
  std::size_t allocatedBytes() const;

 private:
  void countLoneReturns(int32_t first, int32_t last);
  /// Starts the analysis, the client's lines and the tokens over after the
  /// text was put in whole; `returns`: it holds a "\r".
  void textReplaced(int32_t oldLines, bool returns);

  std::string uri_;
  int64_t version_;
  DocumentText text_;
  Analysis::Document analysis_;
  LineCounts loneReturns_;
};

/// Converts places of the analysis (a line and a UTF-16 column in it) into
/// client positions; consecutive calls for places in order on one line walk
/// on from the last, so a long line is walked once.
class PositionMapper {
 public:
  PositionMapper(const OpenDocument& document, Encoding encoding) : document_(document), encoding_(encoding) {}
  /// column is clamped to the line.
  Position at(int32_t line, int32_t column);
  /// True when the columns of line need no conversion: UTF-16 units on a
  /// line without lone returns.
  bool direct(int32_t line) const { return encoding_ == Encoding::Utf16 && document_.loneReturns(line) == 0; }
  /// The chars of line, as last read (valid until the next call).
  const std::u16string& chars(int32_t line);

 private:
  void start(int32_t line);

  const OpenDocument& document_;
  Encoding encoding_;
  int32_t line_ = -1;
  bool walk_ = false;  ///< the line needs walking (lone returns or units other than UTF-16)
  std::u16string chars_;
  std::size_t at_ = 0;        ///< the walk's place in chars_
  int64_t clientLine_ = 0;    ///< the client's line at at_
  int64_t units_ = 0;         ///< units from that line's start to at_
};

/// The open documents by URI.
class DocumentStore {
 public:
  /// Opens (or opens anew) a document.
  OpenDocument& open(const std::string& uri, int64_t version, std::u16string_view text);
  /// The same, from the text's UTF-8 form.
  OpenDocument& openUtf8(const std::string& uri, int64_t version, std::string_view utf8);
  void close(const std::string& uri) { documents_.erase(uri); }
  /// The open document, or an RpcError naming the URI.
  OpenDocument& get(const std::string& uri);
  OpenDocument* find(const std::string& uri);
  const std::map<std::string, std::unique_ptr<OpenDocument>, std::less<>>& all() const { return documents_; }

 private:
  std::map<std::string, std::unique_ptr<OpenDocument>, std::less<>> documents_;
};

}  // namespace Lsp
