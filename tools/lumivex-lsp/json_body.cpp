// Long string values decoded ahead of the JSON parser.
//
// The body is copied with each string value of at least kLongString bytes
// replaced by "" and the decoded values set aside in order; the parser's
// callback, which sees every string value in the order it stands, puts them
// back. A string the decoder does not take in full (an escape it does not
// know, bytes that are not UTF-8, a control character) sends the whole body
// to the parser as it came, so every error is the parser's own. Replacing one
// string literal by another changes no token of the grammar, so the text the
// parser sees is JSON exactly when the body is.
#include "tools/lumivex-lsp/json_body.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/utf8_step.h"
#include "tools/lumivex-lsp/huge_pages.h"

namespace Lsp {
namespace {

/// Bodies below this are parsed as they are.
constexpr std::size_t kLargeBody = std::size_t{1} << 16;
/// String values of at least this many bytes (as written) are decoded here.
constexpr std::size_t kLongString = std::size_t{1} << 12;

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

/// True when one of the word's bytes is a quote, a backslash, below 0x20 or
/// from 0x80 up (with a few false alarms next to such a byte, never a miss).
constexpr bool needsCare(uint64_t w) {
  const auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  return ((w & kHighs) | ((w - 0x20 * kOnes) & ~w & kHighs) | zeroByte(w ^ ('"' * kOnes)) |
          zeroByte(w ^ ('\\' * kOnes))) != 0;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The four hex digits at text[at], or -1.
int32_t hex4(std::string_view text, std::size_t at) {
  if (text.size() - at < 4) return -1;
  int32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int d = hexValue(text[at + i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

void appendCode(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// Decodes the string whose contents begin at text[at] (just after its
/// opening quote) into out; returns the index just past its closing quote,
/// or nothing when the string is not one the parser would take or holds
/// something this decoder leaves to the parser.
std::optional<std::size_t> decodeString(std::string_view text, std::size_t at, std::string& out) {
  out.clear();
  const std::size_t size = text.size();
  for (;;) {
    // A run of plain ASCII, a word at a time, then byte by byte to the stop.
    std::size_t run = at;
    while (size - run >= 8) {
      uint64_t w;
      std::memcpy(&w, text.data() + run, 8);
      if (needsCare(w)) break;
      run += 8;
    }
    while (run < size) {
      const auto c = static_cast<unsigned char>(text[run]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++run;
    }
    out.append(text.data() + at, run - at);
    at = run;
    if (at == size) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"') return at + 1;
    if (c < 0x20) return std::nullopt;
    if (c >= 0x80) {
      const Analysis::Utf8Step step = Analysis::utf8StepAt(text, at);
      if (!step.valid) return std::nullopt;
      out.append(text.data() + at, step.length);
      at += step.length;
      continue;
    }
    // A backslash.
    if (size - at < 2) return std::nullopt;
    const char e = text[at + 1];
    at += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const int32_t unit = hex4(text, at);
        if (unit < 0) return std::nullopt;
        at += 4;
        uint32_t code = static_cast<uint32_t>(unit);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (size - at < 6 || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
          const int32_t low = hex4(text, at + 2);
          if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
          at += 6;
          code = 0x10000 + ((code - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
        }
        appendCode(code, out);
        break;
      }
      default: return std::nullopt;
    }
  }
}

/// The bytes from text[at] to the next quote that no backslash escapes (to
/// the end of text when there is none).
std::size_t writtenLength(std::string_view text, std::size_t at) {
  for (std::size_t from = at;;) {
    const void* quote = std::memchr(text.data() + from, '"', text.size() - from);
    if (quote == nullptr) return text.size() - at;
    const auto q = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
    std::size_t backslashes = 0;
    while (q - backslashes > at && text[q - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return q - at;
    from = q + 1;
  }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// A body with its long string values set aside.
struct LiftedBody {
  std::string json;                    ///< the body with each of them written as ""
  std::vector<std::string> values;     ///< their decoded texts, in order
  std::vector<std::size_t> ordinals;   ///< for each, its place among all string values
};

/// The body with its long string values lifted out, or nothing when there is
/// none or one of them is left to the parser.
std::optional<LiftedBody> lift(std::string_view body) {
  LiftedBody lifted;
  std::string scratch;
  std::size_t copied = 0, at = 0, ordinal = 0;
  while (true) {
    const void* quote = std::memchr(body.data() + at, '"', body.size() - at);
    if (quote == nullptr) break;
    const auto open = static_cast<std::size_t>(static_cast<const char*>(quote) - body.data());
    // A long string is decoded into room of its written length, found first
    // (a quote that no backslash escapes), so that it never grows.
    const std::size_t written = writtenLength(body, open + 1);
    if (written >= kLongString) {
      scratch.reserve(written);
      adviseHugePages(scratch.data(), scratch.capacity());
    }
    const std::optional<std::size_t> end = decodeString(body, open + 1, scratch);
    if (!end) {
      // Not a string the decoder takes: the parser decides. A short one
      // cannot be skipped safely without knowing where it ends.
      return std::nullopt;
    }
    std::size_t next = *end;
    while (next < body.size() && isSpace(body[next])) ++next;
    const bool key = next < body.size() && body[next] == ':';
    if (!key) {
      if (*end - open - 2 >= kLongString) {
        lifted.json.append(body.data() + copied, open - copied);
        lifted.json += "\"\"";
        copied = *end;
        lifted.values.push_back(std::move(scratch));
        scratch = std::string();
        lifted.ordinals.push_back(ordinal);
      }
      ++ordinal;
    }
    at = *end;
  }
  if (lifted.values.empty()) return std::nullopt;
  lifted.json.append(body.data() + copied, body.size() - copied);
  return lifted;
}

}  // namespace

Json parseBody(std::string_view body) {
  if (body.size() >= kLargeBody) {
    if (std::optional<LiftedBody> lifted = lift(body)) {
      std::size_t ordinal = 0, next = 0;
      return Json::parse(
          lifted->json,
          [&](int, Json::parse_event_t event, Json& value) {
            if (event == Json::parse_event_t::value && value.is_string()) {
              if (next < lifted->ordinals.size() && lifted->ordinals[next] == ordinal) {
                value.get_ref<std::string&>() = std::move(lifted->values[next++]);
              }
              ++ordinal;
            }
            return true;
          },
          false);
    }
  }
  return Json::parse(body, nullptr, false);
}

}  // namespace Lsp
