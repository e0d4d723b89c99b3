// Semantic tokens, encoded as the protocol's relative integers and written
// straight into the answer's text.
#include "tools/lumivex-lsp/semantic_tokens.h"

#include <charconv>
#include <vector>

#include "tools/lumivex-lsp/line_lexemes.h"

namespace Lsp {
namespace {

struct Token {
  int64_t line;
  int64_t start;
  int64_t length;
  uint32_t type;
};

/// Appends the tokens of line to out; returns how many.
std::size_t tokensOfLine(LineLexemes& lexemes, PositionMapper& mapper, int32_t line, std::vector<Token>& out) {
  const std::size_t before = out.size();
  const std::vector<LineLexeme>& found = lexemes.scan(line);
  if (mapper.direct(line)) {
    // UTF-16 columns on a line without lone returns: the analysis's own.
    const int64_t clientLine = mapper.at(line, 0).line;
    for (const LineLexeme& l : found) out.push_back(Token{clientLine, l.start, l.length, static_cast<uint32_t>(l.kind)});
    return out.size() - before;
  }
  for (const LineLexeme& l : found) {
    const Position a = mapper.at(line, l.start);
    const Position b = mapper.at(line, l.end());
    out.push_back(Token{a.line, a.character, b.character - a.character, static_cast<uint32_t>(l.kind)});
  }
  return out.size() - before;
}

/// Writes tokens as the protocol's five integers each, relative to the one
/// before.
class TokenWriter {
 public:
  explicit TokenWriter(std::string& out) : out_(out) {}
  /// The token the next one is relative to.
  void after(const Token& t) {
    line_ = t.line;
    start_ = t.start;
  }
  void write(const Token& t) {
    // Five numbers into a small buffer, then one append.
    char text[5 * 21 + 5];
    char* at = text;
    const auto number = [&](int64_t v) {
      if (!first_) *at++ = ',';
      first_ = false;
      if (v >= 0 && v < 10) {
        *at++ = static_cast<char>('0' + v);
      } else {
        at = std::to_chars(at, text + sizeof text, v).ptr;
      }
    };
    number(t.line - line_);
    number(t.line == line_ ? t.start - start_ : t.start);
    number(t.length);
    number(t.type);
    number(0);
    out_.append(text, at);
    after(t);
  }
  void write(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) write(t);
  }

 private:
  std::string& out_;
  int64_t line_ = 0, start_ = 0;
  bool first_ = true;
};

std::string resultText(int64_t id) { return "\"" + std::to_string(id) + "\""; }

}  // namespace

Json semanticTokensLegend() {
  return Json{{"tokenTypes", {"keyword", "operator", "number", "string", "variable", "comment"}},
              {"tokenModifiers", Json::array()}};
}

RawJson semanticTokensFull(OpenDocument& document, Encoding encoding) {
  TokenCache& cache = document.tokens;
  const int32_t lines = document.text().lineCount();
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  std::vector<uint32_t> counts(static_cast<std::size_t>(lines));
  std::vector<Token> tokens;
  RawJson out;
  out.text.reserve(static_cast<std::size_t>(document.text().length()) * 2 + 64);
  out.text = "{\"resultId\":" + resultText(cache.resultId + 1) + ",\"data\":[";
  TokenWriter writer(out.text);
  int64_t total = 0;
  for (int32_t line = 0; line < lines; ++line) {
    tokens.clear();
    counts[static_cast<std::size_t>(line)] = static_cast<uint32_t>(tokensOfLine(lexemes, mapper, line, tokens));
    total += static_cast<int64_t>(tokens.size());
    writer.write(tokens);
  }
  out.text += "]}";
  cache.counts.assign(std::move(counts));
  cache.sentTotal = total;
  cache.changed = false;
  ++cache.resultId;
  return out;
}

Result semanticTokensDelta(OpenDocument& document, Encoding encoding, std::string_view previousResultId) {
  TokenCache& cache = document.tokens;
  if (cache.resultId == 0 || previousResultId != std::to_string(cache.resultId)) {
    return semanticTokensFull(document, encoding);
  }
  RawJson out;
  out.text = "{\"resultId\":" + resultText(cache.resultId + 1) + ",\"edits\":[";
  if (cache.changed) {
    LineLexemes lexemes(document);
    PositionMapper mapper(document, encoding);
    const int64_t start = cache.counts.before(cache.first);
    std::vector<Token> region;
    for (int32_t line = cache.first; line < cache.endNew; ++line) {
      const std::size_t n = tokensOfLine(lexemes, mapper, line, region);
      cache.counts.set(line, static_cast<int32_t>(n));
    }
    const int64_t total = cache.counts.total();
    const int64_t after = total - cache.counts.before(cache.endNew);
    const int64_t removed = cache.sentTotal - start - after;
    std::vector<Token> scratch;
    std::string data;
    TokenWriter writer(data);
    if (start > 0) {
      scratch.clear();
      tokensOfLine(lexemes, mapper, cache.counts.lineOfItem(start - 1), scratch);
      writer.after(scratch.back());
    }
    writer.write(region);
    if (after > 0) {
      // The first token after the range: its line offset counts from the
      // range's last token, which may stand elsewhere now.
      scratch.clear();
      tokensOfLine(lexemes, mapper, cache.counts.lineOfItem(start + static_cast<int64_t>(region.size())), scratch);
      writer.write(scratch.front());
    }
    out.text += "{\"start\":" + std::to_string(start * 5) +
                ",\"deleteCount\":" + std::to_string((removed + (after > 0 ? 1 : 0)) * 5) + ",\"data\":[";
    out.text += data;
    out.text += "]}";
    cache.sentTotal = total;
    cache.changed = false;
  }
  out.text += "]}";
  ++cache.resultId;
  return out;
}

RawJson semanticTokensRange(const OpenDocument& document, Encoding encoding, const Range& range) {
  const int32_t first = document.lineOfClientLine(range.start.line);
  const int32_t last = document.lineOfClientLine(range.end.line);
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  std::vector<Token> tokens;
  RawJson out;
  out.text = "{\"data\":[";
  TokenWriter writer(out.text);
  for (int32_t line = first; line <= last; ++line) {
    tokens.clear();
    tokensOfLine(lexemes, mapper, line, tokens);
    for (const Token& t : tokens) {
      const Position a{t.line, t.start}, b{t.line, t.start + t.length};
      if (b > range.start && a < range.end) writer.write(t);
    }
  }
  out.text += "]}";
  return out;
}

}  // namespace Lsp
