// Completion: the keywords and the identifiers of the document.
#include <set>
#include <string>

#include "analysis/utf8_step.h"
#include "scanner/lexicon.h"
#include "tools/lumivex-lsp/line_lexemes.h"
#include "tools/lumivex-lsp/structure.h"

namespace Lsp {
namespace {
// Builds the completion list from two sources: the fixed keyword table, then the identifiers found
// by scanning each line of the document. The list does not depend on the cursor and is marked
// complete, so narrowing it is left to the client.
constexpr int kItemVariable = 6;
constexpr int kItemKeyword = 14;
}  // namespace

Json completions(const OpenDocument& document) {
  Json items = Json::array();
  for (const char* keyword : Lex::CC) {
    items.push_back(Json{{"label", keyword}, {"kind", kItemKeyword}, {"detail", "keyword"}});
  }
  // The set drops repeats and sorts by UTF-8 bytes, so an identifier used ten times gives one
  // item.
  std::set<std::string> names;
  LineLexemes lexemes(document);
  for (int32_t line = 0; line < document.text().lineCount(); ++line) {
    for (const LineLexeme& l : lexemes.scan(line)) {
      if (l.kind != LexemeKind::Identifier) continue;
      std::string name;
      Analysis::appendUtf8(std::u16string_view(lexemes.chars()).substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length)), name);
      names.insert(std::move(name));
    }
  }
  for (const std::string& name : names) {
    items.push_back(Json{{"label", name}, {"kind", kItemVariable}, {"detail", "identifier"}});
  }
  return Json{{"isIncomplete", false}, {"items", std::move(items)}};
}

}  // namespace Lsp
