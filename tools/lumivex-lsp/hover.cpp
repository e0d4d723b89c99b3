// Hover texts from the file scanner's record and the shared stop words.
#include "tools/lumivex-lsp/hover.h"

#include <algorithm>
#include <streambuf>
#include <ostream>

#include "analysis/stop_text.h"
#include "analysis/utf8_step.h"
#include "scanner/lex.h"
#include "tools/lumivex-lsp/diagnostics.h"
#include "tools/lumivex-lsp/line_lexemes.h"
#include "tools/lumivex-lsp/protocol.h"

namespace Lsp {
namespace {

/// A stream buffer that takes everything and keeps nothing.
class Discard final : public std::streambuf {
 protected:
  // Returning eof would report a failure and put the stream in a bad state, so an eof argument is
  // answered with 0.
  int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

/// The file scanner's listing label of a category.
std::string_view labelOf(int32_t type) {
  switch (type) {
    case Lex::LT_KEYWORD: return "Slugebnoye slovo";
    case Lex::LT_DELIMITER: return "Razdelitel";
    case Lex::LT_CONSTANT: return "Constanta";
    default: return "Identeficator";
  }
}

int32_t typeOf(LexemeKind kind) {
  switch (kind) {
    case LexemeKind::Keyword: return Lex::LT_KEYWORD;
    case LexemeKind::Delimiter: return Lex::LT_DELIMITER;
    case LexemeKind::Identifier: return Lex::LT_IDENT;
    // Comments would land here too, but hoverAt deals with them before it asks for a type.
    default: return Lex::LT_CONSTANT;
  }
}

/// Text shown in Markdown code: backquotes would end it, so they are left out.
std::string code(std::string text) {
  // Each backquote becomes an apostrophe, so the shown text keeps its length.
  std::replace(text.begin(), text.end(), '`', '\'');
  return "`" + text + "`";
}

std::string utf8(std::u16string_view chars) {
  std::string out;
  Analysis::appendUtf8(chars, out);
  return out;
}

/// The UTF-16 column of line `chars` whose UTF-8 form begins `bytes` bytes in.
int32_t columnOfByte(std::u16string_view chars, int64_t bytes) {
  // Zero or negative counts give column 0, and counts past the line give its length. A count that
  // ends inside a character gives the column after it. With a one-byte and then a two-byte
  // character, 3 bytes lead to column 2.
  std::size_t i = 0;
  while (i < chars.size() && bytes > 0) {
    const CharacterSize size = characterAt(chars, i, Encoding::Utf8);
    bytes -= size.units;
    i += static_cast<std::size_t>(size.utf16);
  }
  return static_cast<int32_t>(i);
}

const char* kNoScopes =
    "Identifiers are matched by their text: the language has no scopes, so every use of this name in the file "
    "is the same identifier.";

}  // namespace

// Gathers Markdown parts: the stops at this place first, then the lexeme's own part, which is put
// in front of them and takes over the range. The lexeme is looked up twice, in the line's lexemes
// and in a fresh run of the file scanner, because only the latter has the tables whose entries are
// shown.
Json hoverAt(const OpenDocument& document, Encoding encoding, Position position) {
  const DocumentText& text = document.text();
  const int32_t offset = document.offsetAt(position, encoding);
  const int32_t line = text.lineOf(offset);
  const int32_t column = offset - text.lineStart(line);
  LineLexemes lexemes(document);
  lexemes.scan(line);
  const std::optional<LineLexeme> lexeme = lexemes.at(column);
  const std::u16string chars = lexemes.chars();
  PositionMapper mapper(document, encoding);

  std::vector<std::string> parts;
  std::optional<Range> range;
  // A stop at this place.
  for (const Analysis::DocumentStop& stop : document.analysis().stops(text, kMaxDiagnostics)) {
    // The end is exclusive, so a stop from 4 to 7 covers columns 4 to 6. The inner maximum lets an
    // empty stop, from 4 to 4, still answer at column 4.
    if (stop.line != line || column < stop.column || column > std::max(stop.end - 1, stop.column)) continue;
    const Analysis::StopWords words = Analysis::describeStop(stop.reason, stop.found);
    parts.push_back("**error** " + words.message + " [" + std::string(Analysis::stopCode(stop.reason)) + "]\n\n" +
                    words.hint);
    // With several stops here the first one gives the range.
    if (!range) range = Range{mapper.at(line, stop.column), mapper.at(line, stop.end)};
  }

  if (lexeme && lexeme->kind == LexemeKind::Comment) {
    parts.insert(parts.begin(), "**Kommentariy** (a comment: the scanners pass over it)");
    range = Range{mapper.at(line, lexeme->start), mapper.at(line, lexeme->end())};
  } else if (lexeme || parts.empty()) {
    // The file scanner's record of the whole text, for the lexeme's category
    // as the listing names it and its entry in the tables.
    std::string bytes;
    std::u16string before;
    // The scanner counts UTF-8 bytes from the start of the text, while columns count UTF-16 units,
    // so everything before the line is converted to find the byte at which it begins.
    text.copy(0, text.lineStart(line), before);
    Analysis::appendUtf8(before, bytes);
    const auto lineByte = static_cast<int64_t>(bytes.size());
    // A lexeme may be found with the pointer just past its end. For one on columns 2 to 4 and a
    // pointer at 5, the probe goes back to 2, where the extent search can find it.
    const int32_t probe = lexeme && column >= lexeme->end() ? lexeme->start : column;
    const int64_t probeByte = lineByte + static_cast<int64_t>(utf8(std::u16string_view(chars).substr(0, static_cast<std::size_t>(probe))).size());
    bytes.clear();
    Analysis::appendUtf8(text.all(), bytes);
    Lex::LexAnalyser record;
    // Must be set before Analyze, as the search below needs the extents and uses the same index
    // for extents and lexemes.
    record.keepExtents = true;
    Discard discard;
    std::ostream sink(&discard);
    record.Analyze(bytes, sink, sink);
    // Finds the first extent that begins after the probe, so only the one before it can hold the
    // probe. With extents beginning at 0, 4 and 8, a probe at 5 stops at 8 and tests the one at 4.
    // This relies on the extents being in order of offset.
    const auto hit = std::upper_bound(record.extents.begin(), record.extents.end(), probeByte,
                                      [](int64_t b, const Lex::LexemeExtent& e) { return b < e.offset; });
    std::optional<std::size_t> index;
    if (hit != record.extents.begin()) {
      const auto k = static_cast<std::size_t>(hit - record.extents.begin() - 1);
      const Lex::LexemeExtent& e = record.extents[k];
      // A probe in the space between two lexemes fails here and leaves index empty.
      if (probeByte < e.offset + e.length) index = k;
    }
    if (index) {
      const Lex::Lexeme& t = record.lexemes[*index];
      const Lex::LexemeExtent& e = record.extents[*index];
      std::string words = "**" + std::string(labelOf(t.type)) + "** " + code(t.value);
      if (t.type == Lex::LT_IDENT) {
        const auto entry = std::find(record.idents.begin(), record.idents.end(), t.value) - record.idents.begin();
        words += " — entry " + std::to_string(entry) + " of the record's identifier table\n\n" + kNoScopes;
      } else if (t.type == Lex::LT_CONSTANT) {
        // Counts the constants before this one, so entries start at 0: the third constant in the
        // text is entry 2.
        const auto entry = std::count_if(record.lexemes.begin(), record.lexemes.begin() + static_cast<std::ptrdiff_t>(*index),
                                         [](const Lex::Lexeme& l) { return l.type == Lex::LT_CONSTANT; });
        words += " — entry " + std::to_string(entry) + " of the record's constant table";
      }
      parts.insert(parts.begin(), words);
      const int32_t from = columnOfByte(chars, e.offset - lineByte);
      const int32_t to = columnOfByte(chars, e.offset + e.length - lineByte);
      // A lexeme that began on an earlier line is marked from column 0 of this one, and the
      // maximum keeps the range from being reversed.
      range = Range{mapper.at(line, e.offset < lineByte ? 0 : from), mapper.at(line, std::max(to, from))};
    } else if (lexeme) {
      // The record has nothing here, so text and category come from the line's own lexeme and no
      // table entry is given.
      const std::u16string_view piece = std::u16string_view(chars).substr(static_cast<std::size_t>(lexeme->start),
                                                                          static_cast<std::size_t>(lexeme->length));
      std::string words = "**" + std::string(labelOf(typeOf(lexeme->kind))) + "** " + code(utf8(piece));
      words += "\n\nThe file scanner stops before this lexeme, so it is in neither of the record's tables.";
      if (lexeme->kind == LexemeKind::Identifier) words += std::string("\n\n") + kNoScopes;
      parts.insert(parts.begin(), words);
      range = Range{mapper.at(line, lexeme->start), mapper.at(line, lexeme->end())};
    }
  }
  if (parts.empty()) return nullptr;
  std::string value;
  // The rule goes between parts only, never before the first.
  for (const std::string& p : parts) value += (value.empty() ? "" : "\n\n---\n\n") + p;
  Json hover{{"contents", {{"kind", "markdown"}, {"value", value}}}};
  if (range) hover["range"] = toJson(*range);
  return hover;
}

}  // namespace Lsp
