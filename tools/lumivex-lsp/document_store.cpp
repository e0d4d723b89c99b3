// Open documents: edits, the client's lines and positions.
#include "tools/lumivex-lsp/document_store.h"

#include <algorithm>
#include <climits>

#include "tools/lumivex-lsp/json_rpc.h"

namespace Lsp {

// Keeps a document's text and its per-line records in step, and converts between client positions
// and places in the text. Each edit changes the text first and then reports the same change of
// lines to the analysis, the lone-return counts and the tokens; settle() must follow before the
// analysis is relied on. offsetAt leads from a client position to an offset, while PositionMapper
// leads from an analysis line and column back to the client. DocumentStore owns the documents by
// URI.
OpenDocument::OpenDocument(std::string uri, int64_t version, std::u16string_view text)
    : uri_(std::move(uri)), version_(version) {
  replaceAll(text);
}

namespace {

// Callers check before they touch the text, so a refused size leaves the document as it was.
void checkLength(std::size_t units) {
  if (units > DocumentText::kMaxLength) {
    throw RpcError{ErrorCode::kRequestFailed, "the document is too large (more than 2 GB of text)"};
  }
}

}  // namespace

void OpenDocument::replaceAll(std::u16string_view text) {
  checkLength(text.size());
  // Read before the text changes, because the tokens need the old number of lines as well as the
  // new.
  const int32_t oldLines = text_.lineCount();
  text_.assign(text);
  textReplaced(oldLines, text.find(u'\r') != std::u16string_view::npos);
}

void OpenDocument::replaceAllUtf8(std::string_view utf8) {
  const std::size_t units = utf16Length(utf8);
  checkLength(units);
  const int32_t oldLines = text_.lineCount();
  text_.assignUtf8(utf8, units);
  textReplaced(oldLines, utf8.find('\r') != std::string_view::npos);
}

void OpenDocument::textReplaced(int32_t oldLines, bool returns) {
  const int32_t lines = text_.lineCount();
  analysis_.reset(lines);
  loneReturns_.reset(lines);
  // A text without "\r" cannot hold a lone return, so the pass over its lines is skipped.
  if (returns) countLoneReturns(0, lines - 1);
  tokens.linesReplaced(0, oldLines, lines);
}

void OpenDocument::replace(int32_t from, int32_t to, std::u16string_view with) {
  from = std::clamp(from, 0, text_.length());
  // With from as the lower bound, a reversed range becomes an insertion at from.
  to = std::clamp(to, from, text_.length());
  if (static_cast<std::size_t>(text_.length() - (to - from)) + with.size() > DocumentText::kMaxLength) {
    throw RpcError{ErrorCode::kRequestFailed, "the document would be too large (more than 2 GB of text)"};
  }
  const int32_t first = text_.lineOf(from);
  // Must be worked out on the old text. An edit within one line removes 1 line, and putting in
  // "a\nb" adds 2, so that line is replaced by two.
  const int32_t removed = text_.lineOf(to) - first + 1;
  const auto added = static_cast<int32_t>(1 + std::count(with.begin(), with.end(), u'\n'));
  text_.replace(from, to, with);
  analysis_.replaceLines(first, removed, added);
  loneReturns_.replace(first, removed, added);
  // The edited lines are recounted whole, since an edit can join or split a CR LF without
  // inserting a "\r" itself.
  countLoneReturns(first, first + added - 1);
  tokens.linesReplaced(first, removed, added);
}

void OpenDocument::settle() {
  analysis_.advance(text_, INT32_MAX);
  while (const auto lines = analysis_.takeRecolour()) tokens.linesChanged(lines->first, lines->second);
}

// For the chars "a\rb\r" the first "\r" counts; the second counts only on the last line of the
// text, as elsewhere it belongs to a CR LF end.
void OpenDocument::countLoneReturns(int32_t first, int32_t last) {
  std::u16string chars;
  for (int32_t line = first; line <= last; ++line) {
    text_.readLine(line, chars);
    int32_t n = 0;
    for (std::size_t i = chars.find(u'\r'); i != std::u16string::npos; i = chars.find(u'\r', i + 1)) {
      if (isLoneReturn(chars, i, line)) ++n;
    }
    loneReturns_.set(line, n);
  }
}

int32_t OpenDocument::offsetAt(Position p, Encoding encoding) const {
  if (p.line < 0) return 0;
  if (p.line >= clientLines()) return text_.length();
  const int32_t line = lineOfClientLine(p.line);
  int64_t skip = p.line - clientLineOf(line);
  const int32_t lineEnd = text_.lineEnd(line);
  const bool last = line + 1 == text_.lineCount();
  int32_t at = text_.lineStart(line);
  // Past the lone returns before the client's line.
  while (skip > 0 && at < lineEnd) {
    if (text_.at(at) == u'\r' && (at + 1 < lineEnd || last)) --skip;
    ++at;
  }
  int64_t units = std::max<int64_t>(p.character, 0);
  // Here units are offsets, so the place is found by addition instead of a walk.
  if (encoding == Encoding::Utf16 && loneReturns(line) == 0) {
    // The line's only "\r" can be that of its CR LF end.
    const int32_t contentEnd = lineEnd > at && !last && text_.at(lineEnd - 1) == u'\r' ? lineEnd - 1 : lineEnd;
    int32_t offset = static_cast<int32_t>(std::min<int64_t>(at + units, contentEnd));
    if (offset > at && offset < contentEnd && Forms::IsHighSurrogate(text_.at(offset - 1)) && Forms::IsLowSurrogate(text_.at(offset))) {
      --offset;
    }
    return offset;
  }
  while (units > 0 && at < lineEnd) {
    const char16_t c = text_.at(at);
    // A "\r" ends the client's line, so a larger character stops in front of it.
    if (c == u'\r') break;
    const bool pair = Forms::IsHighSurrogate(c) && at + 1 < lineEnd && Forms::IsLowSurrogate(text_.at(at + 1));
    const int32_t utf16 = pair ? 2 : 1;
    const int64_t size = encoding == Encoding::Utf16 ? utf16
                         : encoding == Encoding::Utf32 ? 1
                         : c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
    // A position inside a character falls back to its start: in UTF-8, character 1 on a two-byte
    // letter stays before that letter.
    if (size > units) break;
    units -= size;
    at += utf16;
  }
  return at;
}

std::size_t OpenDocument::allocatedBytes() const {
  return text_.allocatedBytes() + static_cast<std::size_t>(analysis_.lineCount() + 1) * 4 +
         loneReturns_.allocatedBytes() + tokens.counts.allocatedBytes();
}

// Sets the walk to the beginning of line. The chars are read only when a walk is needed; otherwise
// chars_ may still hold another line.
void PositionMapper::start(int32_t line) {
  line_ = line;
  walk_ = encoding_ != Encoding::Utf16 || document_.loneReturns(line) > 0;
  if (walk_) document_.text().readLine(line, chars_);
  at_ = 0;
  clientLine_ = document_.clientLineOf(line);
  units_ = 0;
}

const std::u16string& PositionMapper::chars(int32_t line) {
  if (line != line_ || !walk_) {
    start(line);
    if (!walk_) document_.text().readLine(line, chars_);
    // Records that chars_ now holds this line, so another call does not read it again; at() walks
    // the line from here on.
    walk_ = true;
  }
  return chars_;
}

Position PositionMapper::at(int32_t line, int32_t column) {
  if (line != line_) start(line);
  column = std::max(column, 0);
  if (!walk_) {
    const DocumentText& text = document_.text();
    const int32_t length = text.lineEnd(line) - text.lineStart(line);
    return {clientLine_, std::min(column, length)};
  }
  const auto target = std::min(static_cast<std::size_t>(column), chars_.size());
  // The walk only goes forwards, so a column behind it starts the line over.
  if (target < at_) start(line);
  while (at_ < target) {
    // A lone return moves the result to the next client line at character 0.
    if (document_.isLoneReturn(chars_, at_, line)) {
      ++clientLine_;
      units_ = 0;
      ++at_;
      continue;
    }
    const CharacterSize size = characterAt(chars_, at_, encoding_);
    units_ += size.units;
    at_ += static_cast<std::size_t>(size.utf16);
  }
  return {clientLine_, units_};
}

OpenDocument& DocumentStore::open(const std::string& uri, int64_t version, std::u16string_view text) {
  // Built before the map is touched: if the text is too large the constructor throws and a
  // document already open under this URI stays. On success that older document is destroyed, and
  // references to it with it.
  auto document = std::make_unique<OpenDocument>(uri, version, text);
  OpenDocument& out = *document;
  documents_[uri] = std::move(document);
  return out;
}

OpenDocument& DocumentStore::openUtf8(const std::string& uri, int64_t version, std::string_view utf8) {
  auto document = std::make_unique<OpenDocument>(uri, version, std::u16string_view());
  // Fills the new document before it is stored, so a throw here also leaves the map unchanged.
  document->replaceAllUtf8(utf8);
  OpenDocument& out = *document;
  documents_[uri] = std::move(document);
  return out;
}

OpenDocument* DocumentStore::find(const std::string& uri) {
  const auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : it->second.get();
}

OpenDocument& DocumentStore::get(const std::string& uri) {
  if (OpenDocument* document = find(uri)) return *document;
  throw RpcError{ErrorCode::kInvalidParams, "the document '" + uri + "' is not open"};
}

}  // namespace Lsp
