// Fuzz target: a text and a run of edits through the whole-text analysis. The
// analysis kept up to date edit by edit, in slices, must equal one made from
// scratch, and its first stop must be where the file scanner stops on the
// text as saved.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "analysis/document.h"
#include "fuzz/fuzz_check.h"
#include "scanner/lex.h"

namespace {

/// Pieces an edit inserts: the lexicon's hard cases.
constexpr std::u16string_view kPieces[] = {
    u"/*", u"*/", u"\"", u"\n", u"\r\n", u"\r", u"!", u"@", u"int", u" ", u"x", u"\u65e5", u"\xd800", u"\t",
    u"=", u"/", u"*", u"12", u"\n/*", u"*/\n",
};

/// A text character for each byte: most stand for themselves, a few for
/// characters that encode to more than one byte or that UTF-8 cannot hold.
char16_t charOf(uint8_t b) {
  switch (b) {
    case 0xF0: return u'\u00e9';
    case 0xF1: return u'\u65e5';
    case 0xF2: return u'\xd800';
    case 0xF3: return u'\xfeff';
    default: return b >= 0x80 ? static_cast<char16_t>(b - 0x60) : static_cast<char16_t>(b);
  }
}

std::string utf8Of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string snapshot(const Analysis::Document& doc, const Analysis::StringLines& lines) {
  std::string s;
  for (int32_t i = 0; i < doc.lineCount(); ++i) s += doc.beginsInComment(i) ? 'c' : '.';
  for (const auto& stop : doc.stops(lines)) {
    s += " " + std::to_string(static_cast<int>(stop.reason)) + "@" + std::to_string(stop.line) + ":" +
         std::to_string(stop.column) + "-" + std::to_string(stop.end);
  }
  return s;
}

int32_t breaks(std::u16string_view s) {
  int32_t n = 0;
  for (const char16_t c : s) n += c == u'\n' ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // The first byte splits the input into the text and the edits, 4 bytes each.
  const std::size_t textBytes = size == 0 ? 0 : std::min<std::size_t>(data[0], size - 1);
  std::u16string text;
  for (std::size_t i = 1; i <= textBytes; ++i) text += charOf(data[i]);
  const bool mark = size > 0 && (data[0] & 1) != 0;

  Analysis::StringLines lines(text);
  Analysis::Document doc;
  doc.setByteOrderMark(mark);
  doc.reset(lines.lineCount());
  doc.advance(lines, 1 << 30);
  for (std::size_t e = 1 + textBytes; e + 4 <= size; e += 4) {
    const std::size_t from = text.empty() ? 0 : (data[e] | (data[e + 1] << 8)) % (text.size() + 1);
    const std::size_t removed = std::min<std::size_t>(data[e + 2] % 8, text.size() - from);
    const std::u16string_view inserted = kPieces[data[e + 3] % std::size(kPieces)];
    const int32_t first = breaks(std::u16string_view(text).substr(0, from));
    const int32_t removedLines = breaks(std::u16string_view(text).substr(from, removed)) + 1;
    text.replace(from, removed, inserted);
    lines = Analysis::StringLines(text);
    doc.replaceLines(first, removedLines, breaks(inserted) + 1);
    doc.advance(lines, data[e + 3] >> 5);  // now and then left part-way for the next edit
  }
  while (!doc.advance(lines, 7)) {
  }

  Analysis::Document fresh;
  fresh.setByteOrderMark(mark);
  fresh.reset(lines.lineCount());
  fresh.advance(lines, 1 << 30);
  FUZZ_CHECK(snapshot(doc, lines) == snapshot(fresh, lines));

  // The first stop is the file scanner's on the saved bytes.
  const std::string saved = (mark ? "\xEF\xBB\xBF" : "") + utf8Of(text);
  Lex::LexAnalyser record;
  std::ostringstream listing, messages;
  record.Analyze(saved, listing, messages);
  const auto stops = doc.stops(lines);
  FUZZ_CHECK(stops.empty() == (record.stop.reason == Lex::StopReason::None));
  if (!stops.empty()) FUZZ_CHECK(stops[0].reason == record.stop.reason);
  return 0;
}
