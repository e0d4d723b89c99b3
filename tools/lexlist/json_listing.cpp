// The scan as JSON lines: one object per recorded lexeme, then one for the end.
#include "json_listing.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "analysis/stop_text.h"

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

/// One stop as an object: its reason and code (the same stable name), the
/// message naming what was found, and where it stands.
json stopObject(const Lex::SourceStop& stop, std::string_view bytes, const Analysis::PositionIndex& positions) {
  const int64_t offset = std::clamp<int64_t>(stop.offset, 0, static_cast<int64_t>(bytes.size()));
  const Analysis::Position where = positions.at(offset);
  const std::string_view code = Analysis::stopCode(stop.reason);
  return {{"reason", code},
          {"message", Analysis::describeStop(stop.reason, bytes.substr(static_cast<std::size_t>(offset), 4)).message},
          {"offset", stop.offset},
          {"line", where.line},
          {"column", where.column},
          {"code", code}};
}

/// One line of JSON. Texts that are not UTF-8 (a quoted text may hold any
/// byte) get U+FFFD for each bad byte; offset and length still locate them.
void writeLine(const json& object, std::ostream& out) {
  out << object.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

}  // namespace

void writeJsonListing(const Lex::LexAnalyser& record, std::string_view bytes, const Analysis::PositionIndex& positions,
                      const std::vector<Lex::SourceStop>& stops, std::ostream& out) {
  // Lexemes stand in increasing order: each place is found from the last.
  Analysis::Position where;
  int64_t whereOffset = 0;
  for (std::size_t i = 0; i < record.lexemes.size(); ++i) {
    const Lex::Lexeme& t = record.lexemes[i];
    const Lex::LexemeExtent& extent = record.extents[i];
    where = positions.after(where, whereOffset, extent.offset);
    whereOffset = extent.offset;
    // The object as dump() writes it, put together by hand: a lexeme's only
    // text that needs escaping is its own, which the library escapes.
    out << R"({"code":)" << t.type << R"(,"label":")" << labelOf(t.type) << R"(","text":)"
        << json(t.value).dump(-1, ' ', false, json::error_handler_t::replace) << R"(,"offset":)" << extent.offset
        << R"(,"length":)" << extent.length << R"(,"line":)" << where.line << R"(,"column":)" << where.column
        << "}\n";
  }
  json end = {{"end", true},
              {"state", record.state},
              {"state_name", stateName(record.state)},
              {"lexemes", record.lexemes.size()},
              {"error", nullptr}};
  json errors = json::array();
  for (const Lex::SourceStop& stop : stops) errors.push_back(stopObject(stop, bytes, positions));
  if (!stops.empty()) end["error"] = errors.front();
  end["errors"] = std::move(errors);
  writeLine(end, out);
}

}  // namespace Lexlist
