// Document symbols: the program's name and the identifiers declared after
// "int" and "real".
#include <string>

#include "analysis/utf8_step.h"
#include "tools/lumivex-lsp/line_lexemes.h"
#include "tools/lumivex-lsp/protocol.h"
#include "tools/lumivex-lsp/structure.h"

namespace Lsp {
namespace {

// Walks a document's lexemes in order through a small state machine to build an editor outline.
// The state says what the last significant lexeme allows next, and it outlives each line, so a
// declaration may run over several lines. Names are gathered in one list, which ends up either as
// the children of the program symbol or as the whole result.
constexpr int kSymbolModule = 2;
constexpr int kSymbolVariable = 13;

}  // namespace

Json documentSymbols(const OpenDocument& document, Encoding encoding) {
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  Json program;
  Json declared = Json::array();
  enum class After { Nothing, Program, Type, Name } after = After::Nothing;
  std::string type;
  Position programStart, lastEnd;
  for (int32_t line = 0; line < document.text().lineCount(); ++line) {
    for (const LineLexeme& l : lexemes.scan(line)) {
      if (l.kind == LexemeKind::Comment) continue;
      const std::u16string_view chars = lexemes.chars();
      std::string word;
      Analysis::appendUtf8(chars.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length)), word);
      const Range range{mapper.at(line, l.start), mapper.at(line, l.end())};
      // Set before the branches, since each of them may leave the loop body early.
      lastEnd = range.end;
      if (l.kind == LexemeKind::Keyword && word == "program") {
        after = After::Program;
        programStart = range.start;
        continue;
      }
      if (l.kind == LexemeKind::Keyword && (word == "int" || word == "real")) {
        after = After::Type;
        type = word;
        continue;
      }
      // Only the first name after "program" becomes the module.
      if (l.kind == LexemeKind::Identifier && after == After::Program && program.is_null()) {
        program = Json{{"name", word}, {"kind", kSymbolModule}, {"detail", "program"},
                       {"range", toJson(Range{programStart, range.end})}, {"selectionRange", toJson(range)}};
        after = After::Nothing;
        continue;
      }
      if (l.kind == LexemeKind::Identifier && after == After::Type) {
        declared.push_back(Json{{"name", word}, {"kind", kSymbolVariable}, {"detail", type},
                                {"range", toJson(range)}, {"selectionRange", toJson(range)}});
        after = After::Name;
        continue;
      }
      // A comma after a name expects another of the same type: "real a, b" gives a and b, both
      // with detail "real".
      if (after == After::Name && l.kind == LexemeKind::Delimiter && word == ",") {
        after = After::Type;
        continue;
      }
      if (after != After::Name || word != "=") after = After::Nothing;
    }
  }
  // Without a program name the variables stand at the top level.
  if (program.is_null()) return declared;
  // The program holds everything after its name.
  program["range"]["end"] = toJson(lastEnd);
  program["children"] = std::move(declared);
  return Json::array({std::move(program)});
}

}  // namespace Lsp
