// The scan as JSON lines: one object per recorded lexeme, then one for the end.
#include "json_listing.h"

#include <nlohmann/json.hpp>

#include "scan_stop_message.h"

namespace Lexlist {
namespace {

using json = nlohmann::ordered_json;

/// The listing's label of a lexeme type, LT_KEYWORD to LT_IDENT, as the file
/// scanner writes it in front of each listing line.
constexpr const char* labelOf(int32_t type) {
  switch (type) {
    case Lex::LT_KEYWORD: return "Slugebnoye slovo";
    case Lex::LT_DELIMITER: return "Razdelitel";
    case Lex::LT_CONSTANT: return "Constanta";
    default: return "Identeficator";
  }
}

constexpr const char* stateName(int32_t state) {
  switch (state) {
    case Lex::S_START: return "S_START";
    case Lex::S_IDENT: return "S_IDENT";
    case Lex::S_NUMBER: return "S_NUMBER";
    case Lex::S_QUOTE: return "S_QUOTE";
    case Lex::S_DELIM: return "S_DELIM";
    case Lex::S_ERROR: return "S_ERROR";
    case Lex::S_END: return "S_END";
    case Lex::S_COMMENT: return "S_COMMENT";
    default: return "?";
  }
}

constexpr const char* reasonName(Lex::StopReason reason) {
  switch (reason) {
    case Lex::StopReason::StrayCharacter: return "stray-character";
    case Lex::StopReason::LoneBang: return "lone-bang";
    case Lex::StopReason::UnclosedQuote: return "unclosed-quote";
    case Lex::StopReason::UnclosedComment: return "unclosed-comment";
    case Lex::StopReason::TooLong: return "too-long";
    case Lex::StopReason::None: break;
  }
  return "none";
}

/// One line of JSON. Texts that are not UTF-8 (a quoted text may hold any
/// byte) get U+FFFD for each bad byte; offset and length still locate them.
void writeLine(const json& object, std::ostream& out) {
  out << object.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

}  // namespace

void writeJsonListing(const Lex::LexAnalyser& record, std::string_view bytes, const SourcePositions& positions,
                      std::ostream& out) {
  for (std::size_t i = 0; i < record.lexemes.size(); ++i) {
    const Lex::Lexeme& t = record.lexemes[i];
    const Lex::LexemeExtent& extent = record.extents[i];
    const Position where = positions.at(extent.offset);
    writeLine({{"code", t.type},
               {"label", labelOf(t.type)},
               {"text", t.value},
               {"offset", extent.offset},
               {"length", extent.length},
               {"line", where.line},
               {"column", where.column}},
              out);
  }
  json end = {{"end", true},
              {"state", record.state},
              {"state_name", stateName(record.state)},
              {"lexemes", record.lexemes.size()},
              {"error", nullptr}};
  if (record.stop.reason != Lex::StopReason::None) {
    const Position where = positions.at(record.stop.offset);
    end["error"] = {{"reason", reasonName(record.stop.reason)},
                    {"message", describeStop(record.stop, bytes)},
                    {"offset", record.stop.offset},
                    {"line", where.line},
                    {"column", where.column}};
  }
  writeLine(end, out);
}

}  // namespace Lexlist
