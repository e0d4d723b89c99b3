// Identifiers found by their text in the colours of the open documents.
#include "tools/lumivex-lsp/identifiers.h"

#include <functional>

#include "analysis/utf8_step.h"
#include "scanner/lex.h"
#include "scanner/lexicon.h"
#include "tools/lumivex-lsp/line_lexemes.h"
#include "tools/lumivex-lsp/protocol.h"

namespace Lsp {
namespace {

/// The lexeme at position and its text.
struct Found {
  LineLexeme lexeme;
  // Counted in the document's own text, as PositionMapper::at is given it, not taken from the
  // client's position.
  int32_t line;
  // A copy of its own, as the LineLexemes it is cut from ends with lexemeAt.
  std::u16string text;
};

// Scans just the line that holds the position. The result is empty where no lexeme stands, and
// otherwise may be of any kind, so callers check the kind themselves.
std::optional<Found> lexemeAt(const OpenDocument& document, Encoding encoding, Position position) {
  const int32_t offset = document.offsetAt(position, encoding);
  const int32_t line = document.text().lineOf(offset);
  LineLexemes lexemes(document);
  lexemes.scan(line);
  const std::optional<LineLexeme> l = lexemes.at(offset - document.text().lineStart(line));
  if (!l) return std::nullopt;
  return Found{*l, line, lexemes.chars().substr(static_cast<std::size_t>(l->start), static_cast<std::size_t>(l->length))};
}

/// Calls each(range) for every identifier spelled `name` in the document.
void eachOccurrence(const OpenDocument& document, Encoding encoding, std::u16string_view name,
                    const std::function<void(const Range&)>& each) {
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  for (int32_t line = 0; line < document.text().lineCount(); ++line) {
    for (const LineLexeme& l : lexemes.scan(line)) {
      // Comparing kind and length first spares most lexemes the text comparison, and makes the
      // name's length right for the substring below.
      if (l.kind != LexemeKind::Identifier || static_cast<std::size_t>(l.length) != name.size()) continue;
      // An exact comparison of UTF-16 units, so names that differ in case are different names.
      if (std::u16string_view(lexemes.chars()).substr(static_cast<std::size_t>(l.start), name.size()) != name) continue;
      each(Range{mapper.at(line, l.start), mapper.at(line, l.end())});
    }
  }
}

std::string utf8(std::u16string_view chars) {
  std::string out;
  Analysis::appendUtf8(chars, out);
  return out;
}

/// The identifier at position, or an RpcError naming what stands there.
Found identifierAt(const OpenDocument& document, Encoding encoding, Position position) {
  // prepareRename and rename both come through here, so they refuse the same places with the same
  // messages.
  const std::optional<Found> found = lexemeAt(document, encoding, position);
  if (!found) throw RpcError{ErrorCode::kRequestFailed, "there is no identifier here to rename"};
  if (found->lexeme.kind == LexemeKind::Keyword) {
    throw RpcError{ErrorCode::kRequestFailed, "'" + utf8(found->text) + "' is a keyword: only identifiers can be renamed"};
  }
  if (found->lexeme.kind != LexemeKind::Identifier) {
    throw RpcError{ErrorCode::kRequestFailed, "only identifiers can be renamed"};
  }
  return *found;
}

}  // namespace

Json documentHighlights(const OpenDocument& document, Encoding encoding, Position position) {
  Json out = Json::array();
  const std::optional<Found> found = lexemeAt(document, encoding, position);
  // Where the request for a rename throws, a highlight request just gets an empty list.
  if (!found || found->lexeme.kind != LexemeKind::Identifier) return out;
  eachOccurrence(document, encoding, found->text,
                 [&](const Range& r) { out.push_back(Json{{"range", toJson(r)}, {"kind", 1}}); });
  return out;
}

Json references(const DocumentStore& store, const OpenDocument& document, Encoding encoding, Position position) {
  Json out = Json::array();
  const std::optional<Found> found = lexemeAt(document, encoding, position);
  if (!found || found->lexeme.kind != LexemeKind::Identifier) return out;
  // The name is taken from one document and then looked for in each document of the store by its
  // spelling alone. The results follow the store's order, and within a document the order of the
  // text.
  for (const auto& entry : store.all()) {
    const std::string& uri = entry.first;
    eachOccurrence(*entry.second, encoding, found->text, [&](const Range& r) { out.push_back(location(uri, r)); });
  }
  return out;
}

// Changes nothing: it gives the client the range to mark and the present name to start editing
// from.
Json prepareRename(const OpenDocument& document, Encoding encoding, Position position) {
  const Found found = identifierAt(document, encoding, position);
  PositionMapper mapper(document, encoding);
  const Range range{mapper.at(found.line, found.lexeme.start), mapper.at(found.line, found.lexeme.end())};
  return Json{{"range", toJson(range)}, {"placeholder", utf8(found.text)}};
}

// The new name is checked before the position, so a bad name is reported even where no identifier
// stands. Nothing is edited here; the client gets the list of edits to apply.
Json rename(const OpenDocument& document, Encoding encoding, Position position, const std::string& newName) {
  // The first character is tested apart from the rest because a digit may follow but not lead:
  // "a1" passes, "1a" does not. The test for an empty name comes first, as all_of would accept
  // one.
  const bool letters = !newName.empty() && Lex::isLetter(Lex::codeOf(newName[0])) &&
                       std::all_of(newName.begin(), newName.end(), [](char c) {
                         return Lex::isLetter(Lex::codeOf(c)) || Lex::isDigit(Lex::codeOf(c));
                       });
  if (!letters) {
    throw RpcError{ErrorCode::kRequestFailed,
                   "'" + newName + "' is not an identifier: a name is a letter (A to Z, a to z) followed by letters and digits"};
  }
  // Only letters and digits are left by now, so the size in bytes is also the number of
  // characters. A name of exactly the capacity is still accepted.
  if (newName.size() > static_cast<std::size_t>(Lex::kLexemeCapacity)) {
    throw RpcError{ErrorCode::kRequestFailed, "a name holds at most 80 characters; this one has " +
                                                  std::to_string(newName.size())};
  }
  // The lookup gives an index, and 0 is a keyword as well, hence the comparison with >= 0.
  if (Lex::lookup(Lex::CC, Lex::kKeywordLengths, std::string_view(newName)) >= 0) {
    throw RpcError{ErrorCode::kRequestFailed, "'" + newName + "' is a keyword and cannot be a name"};
  }
  const Found found = identifierAt(document, encoding, position);
  Json edits = Json::array();
  // The identifier at the position is itself among the occurrences, so it needs no edit of its
  // own.
  eachOccurrence(document, encoding, found.text,
                 [&](const Range& r) { edits.push_back(Json{{"range", toJson(r)}, {"newText", newName}}); });
  // Edits are keyed by the URI of this document alone, while references looks through the whole
  // store.
  return Json{{"changes", {{document.uri(), edits}}}};
}

}  // namespace Lsp
