// Semantic tokens, encoded as the protocol's relative integers and written
// straight into the answer's text.
#include "tools/lumivex-lsp/semantic_tokens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

#include "tools/lumivex-lsp/huge_pages.h"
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

/// The decimal digits of 0 to 99, two characters each.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> t{};
  for (std::size_t v = 0; v < 100; ++v) {
    t[2 * v] = static_cast<char>('0' + v / 10);
    t[2 * v + 1] = static_cast<char>('0' + v % 10);
  }
  return t;
}();

/// Writes tokens as the protocol's five integers each, relative to the one
/// before. The text gathers in a block of the writer's own and goes to out a
/// block at a time, so out holds everything written only after flush() (or
/// the writer's end).
class TokenWriter {
 public:
  /// continued: out already holds tokens, so the first one written here is
  /// preceded by a comma as well.
  explicit TokenWriter(std::string& out, bool continued = false) : out_(out), first_(!continued) {}
  ~TokenWriter() { flush(); }
  TokenWriter(const TokenWriter&) = delete;
  TokenWriter& operator=(const TokenWriter&) = delete;

  /// The token the next one is relative to.
  void after(const Token& t) {
    line_ = t.line;
    start_ = t.start;
  }
  void write(const Token& t) {
    if (at_ > block_.data() + block_.size() - kMostPerToken) flush();
    if (!first_) *at_++ = ',';
    first_ = false;
    number(t.line - line_);
    *at_++ = ',';
    number(t.line == line_ ? t.start - start_ : t.start);
    *at_++ = ',';
    number(t.length);
    *at_++ = ',';
    number(t.type);
    *at_++ = ',';
    *at_++ = '0';
    after(t);
  }
  void write(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) write(t);
  }
  /// Appends what the block holds to out.
  void flush() {
    out_.append(block_.data(), at_);
    at_ = block_.data();
  }

 private:
  /// Five numbers of at most 20 characters and a comma before each.
  static constexpr std::ptrdiff_t kMostPerToken = 5 * 21;

  void number(int64_t v) {
    if (v >= 0 && v < 10) {
      *at_++ = static_cast<char>('0' + v);
    } else if (v >= 0 && v < 100) {
      std::memcpy(at_, kTwoDigits.data() + 2 * v, 2);
      at_ += 2;
    } else {
      at_ = std::to_chars(at_, at_ + 21, v).ptr;
    }
  }

  std::string& out_;
  int64_t line_ = 0, start_ = 0;
  bool first_;
  std::array<char, 8192> block_;
  char* at_ = block_.data();
};

/// The tokens of a run of lines: the first apart, the others written as text
/// (each with its leading comma) relative to the one before.
struct TokenPart {
  Token first{}, last{};
  int64_t count = 0;
  std::string text;
};

/// The tokens of lines [from, to), their counts put into counts.
TokenPart writeLines(const OpenDocument& document, Encoding encoding, int32_t from, int32_t to,
                     std::vector<uint32_t>& counts) {
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  std::vector<Token> tokens;
  TokenPart part;
  // About three bytes of numbers for each character of program text.
  const DocumentText& text = document.text();
  const int32_t end = to < text.lineCount() ? text.lineStart(to) : text.length();
  part.text.reserve(static_cast<std::size_t>(end - text.lineStart(from)) * 3 + 64);
  adviseHugePages(part.text.data(), part.text.capacity());
  TokenWriter writer(part.text, /*continued=*/true);
  for (int32_t line = from; line < to; ++line) {
    tokens.clear();
    counts[static_cast<std::size_t>(line)] = static_cast<uint32_t>(tokensOfLine(lexemes, mapper, line, tokens));
    for (const Token& t : tokens) {
      if (part.count++ == 0) {
        part.first = t;
        writer.after(t);
      } else {
        writer.write(t);
      }
      part.last = t;
    }
  }
  writer.flush();
  return part;
}

std::string resultText(int64_t id) { return "\"" + std::to_string(id) + "\""; }

}  // namespace

Json semanticTokensLegend() {
  return Json{{"tokenTypes", {"keyword", "operator", "number", "string", "variable", "comment"}},
              {"tokenModifiers", Json::array()}};
}

RawJson semanticTokensFull(OpenDocument& document, Encoding encoding, Analysis::WorkSharing sharing) {
  TokenCache& cache = document.tokens;
  const int32_t lines = document.text().lineCount();
  std::vector<uint32_t> counts(static_cast<std::size_t>(lines));
  // Each part of the document is written by a worker of its own; the parts
  // are then joined, each one's first token written relative to the last
  // token of the parts before it.
  const int32_t parts = sharing.partsFor(lines);
  std::vector<TokenPart> written(static_cast<std::size_t>(parts));
  const auto partStart = [&](int32_t k) { return static_cast<int32_t>(int64_t{lines} * k / parts); };
  Analysis::runParts(parts, [&](int32_t k) {
    written[static_cast<std::size_t>(k)] = writeLines(document, encoding, partStart(k), partStart(k + 1), counts);
  });
  // The pieces: the head, then each part's text after the few bytes of its
  // first token, written relative to the last token of the parts before.
  RawJson out;
  std::string joint = "{\"resultId\":" + resultText(cache.resultId + 1) + ",\"data\":[";
  TokenWriter writer(joint);
  int64_t total = 0;
  for (TokenPart& part : written) {
    if (part.count == 0) continue;
    writer.write(part.first);
    writer.flush();
    out.pieces.push_back(joint);
    joint.clear();
    out.pieces.push_back(std::move(part.text));
    writer.after(part.last);
    total += part.count;
  }
  writer.flush();
  joint += "]}";
  out.pieces.push_back(std::move(joint));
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
  std::string text = "{\"resultId\":" + resultText(cache.resultId + 1) + ",\"edits\":[";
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
    writer.flush();
    text += "{\"start\":" + std::to_string(start * 5) +
                ",\"deleteCount\":" + std::to_string((removed + (after > 0 ? 1 : 0)) * 5) + ",\"data\":[";
    text += data;
    text += "]}";
    cache.sentTotal = total;
    cache.changed = false;
  }
  text += "]}";
  ++cache.resultId;
  RawJson out;
  out.pieces.push_back(std::move(text));
  return out;
}

RawJson semanticTokensRange(const OpenDocument& document, Encoding encoding, const Range& range) {
  const int32_t first = document.lineOfClientLine(range.start.line);
  const int32_t last = document.lineOfClientLine(range.end.line);
  LineLexemes lexemes(document);
  PositionMapper mapper(document, encoding);
  std::vector<Token> tokens;
  std::string text = "{\"data\":[";
  TokenWriter writer(text);
  for (int32_t line = first; line <= last; ++line) {
    tokens.clear();
    tokensOfLine(lexemes, mapper, line, tokens);
    for (const Token& t : tokens) {
      const Position a{t.line, t.start}, b{t.line, t.start + t.length};
      if (b > range.start && a < range.end) writer.write(t);
    }
  }
  writer.flush();
  text += "]}";
  RawJson out;
  out.pieces.push_back(std::move(text));
  return out;
}

}  // namespace Lsp
