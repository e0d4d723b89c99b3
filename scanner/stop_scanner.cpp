// The file scanner's stops, line by line: the rules of the file scanner's
// pass over a source, with the lexemes found but not recorded, and a scan that
// goes on after each stop to find the next.
#include "scanner/stop_scanner.h"

#include <algorithm>

#include "scanner/char_class.h"

namespace Lex {
namespace {

/// Bytes of the UTF-8 character that begins with lead at line[at], or 1 for a
/// byte that begins none; a stray character is passed over whole.
int32_t characterLength(std::string_view line, std::size_t at) {
  const auto lead = static_cast<unsigned char>(line[at]);
  int32_t n = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, code = lead & 0x07u;
  } else {
    return 1;
  }
  if (line.size() - at < static_cast<std::size_t>(n)) return 1;
  for (int32_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(line[at + static_cast<std::size_t>(i)]);
    if ((b & 0xC0u) != 0x80u) return 1;
    code = (code << 6) | (b & 0x3Fu);
  }
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 1;
  return n;
}

/// One line's scan. A position past the line's bytes reads as 0, as the file
/// scanner's sentinel does at the end of the source: nothing a line holds
/// looks past its line end, save at the source's end.
class SourceLineScan {
 public:
  SourceLineScan(std::string_view line, bool last, std::vector<LineStop>& stops)
      : line_(line), size_(static_cast<int32_t>(line.size())), last_(last), stops_(stops) {
    // The line's own bytes, without its line end: where a stop that runs on ends.
    contentEnd_ = size_;
    if (contentEnd_ > 0 && line_[static_cast<std::size_t>(contentEnd_ - 1)] == '\n') {
      --contentEnd_;
      if (contentEnd_ > 0 && line_[static_cast<std::size_t>(contentEnd_ - 1)] == '\r') --contentEnd_;
    }
  }

  SourceLineEnd run(SourceState state);

 private:
  char at(int32_t i) const { return i < size_ ? line_[static_cast<std::size_t>(i)] : '\0'; }
  void stop(StopReason why, int32_t offset, int32_t end) { stops_.push_back(LineStop{why, offset, end}); }
  /// Where a lexeme that may run past the line leaves the scan: at `next` of
  /// this line, or done with the line, which leaves `end`.
  struct Step {
    bool done;
    int32_t next;
    SourceLineEnd end;
  };
  static Step goOn(int32_t next) { return Step{false, next, {}}; }
  static Step done(SourceLineEnd end) { return Step{true, 0, end}; }
  static Step ended() { return done(SourceLineEnd{SourceState{SourceMode::Ended, 0}, -1}); }

  SourceLineEnd code(int32_t i);
  Step comment(int32_t open, int32_t q, char previous);
  Step quote(int32_t open, int32_t q, int32_t n);
  Step skipQuote(int32_t q, std::ptrdiff_t reported);

  std::string_view line_;
  int32_t size_;
  int32_t contentEnd_;
  bool last_;
  std::vector<LineStop>& stops_;
};

SourceLineEnd SourceLineScan::run(SourceState state) {
  Step first = goOn(0);
  switch (state.mode) {
    case SourceMode::Code: break;
    case SourceMode::Comment: first = comment(-1, 0, '\0'); break;
    case SourceMode::Quote: first = quote(-1, 0, state.quoteLength); break;
    case SourceMode::SkipQuote: first = skipQuote(0, -1); break;
    case SourceMode::Ended: first = ended(); break;
  }
  return first.done ? first.end : code(first.next);
}

SourceLineEnd SourceLineScan::code(int32_t i) {
  for (;;) {
    if (i >= size_) return SourceLineEnd{};
    const char c = line_[static_cast<std::size_t>(i)];
    switch (classOf(codeOf(c))) {
      case CharClass::Blank:
      case CharClass::LineFeed:
        ++i;
        break;
      case CharClass::Letter:
      case CharClass::Digit: {
        const bool word = isLetter(codeOf(c));
        int32_t end = i + 1;
        while (word ? isWordChar(codeOf(at(end))) : (isDigit(codeOf(at(end))) || at(end) == '.')) ++end;
        if (end - i > kLexemeCapacity) stop(StopReason::TooLong, i, end);
        i = end;
        break;
      }
      case CharClass::Single:
        ++i;
        break;
      case CharClass::Relational:
        i += at(i + 1) == '=' ? 2 : 1;
        break;
      case CharClass::Bang:
        if (at(i + 1) == '=') {
          i += 2;
        } else {
          stop(StopReason::LoneBang, i, i + 1);
          ++i;
        }
        break;
      case CharClass::Slash:
        if (at(i + 1) != '*') {
          ++i;
          break;
        }
        // A zero right after "/*" closes a whole comment, and the scan goes
        // on past that zero; the source's end there closes it too.
        if (i + 2 >= size_) return SourceLineEnd{};
        if (line_[static_cast<std::size_t>(i + 2)] == '\0') {
          i += 3;
          break;
        }
        if (const Step s = comment(i, i + 3, line_[static_cast<std::size_t>(i + 2)]); s.done) return s.end;
        else i = s.next;
        break;
      case CharClass::Quote:
        if (const Step s = quote(i, i + 1, 0); s.done) return s.end;
        else i = s.next;
        break;
      case CharClass::End:  // a zero byte: the file scanner reads no further
        return ended().end;
      case CharClass::Stray:
        if (c == '\r' && at(i + 1) == '\n') {
          i += 2;
          break;
        }
        {
          const int32_t n = characterLength(line_, static_cast<std::size_t>(i));
          stop(StopReason::StrayCharacter, i, i + n);
          i += n;
        }
        break;
    }
  }
}

// The body of a comment from q, the character before q being `previous`: the
// comment closes at the first "*/" whose "*" is at q - 1 or later. A zero byte
// stops the scan with the comment unclosed.
SourceLineScan::Step SourceLineScan::comment(int32_t open, int32_t q, char previous) {
  for (;; ++q) {
    if (q >= size_) {
      if (!last_) return done(SourceLineEnd{SourceState{SourceMode::Comment, 0}, open});
      stop(StopReason::UnclosedComment, open, open >= 0 ? contentEnd_ : -1);
      return ended();
    }
    const char c = line_[static_cast<std::size_t>(q)];
    if (previous == '*' && c == '/') return goOn(q + 1);
    if (c == '\0') {
      stop(StopReason::UnclosedComment, open, open >= 0 ? contentEnd_ : -1);
      return ended();
    }
    previous = c;
  }
}

// The body of a quoted text from q with n characters so far: every byte but
// the quote and zero is one character, a CR LF pair one as well. A zero right
// after the opening quote gives the empty text and the scan goes on past it;
// a zero after one character or more leaves the text unclosed.
SourceLineScan::Step SourceLineScan::quote(int32_t open, int32_t q, int32_t n) {
  for (;;) {
    if (q >= size_) {
      if (!last_) return done(SourceLineEnd{SourceState{SourceMode::Quote, static_cast<uint8_t>(n)}, open});
      if (n > 0) stop(StopReason::UnclosedQuote, open, open >= 0 ? contentEnd_ : -1);
      return ended();
    }
    const char c = line_[static_cast<std::size_t>(q)];
    if (c == '"' || c == '\0') break;
    if (n == kLexemeCapacity) {
      stop(StopReason::TooLong, open, open >= 0 ? contentEnd_ : -1);
      return skipQuote(q, open >= 0 ? static_cast<std::ptrdiff_t>(stops_.size()) - 1 : -1);
    }
    ++n;
    q += c == '\r' && at(q + 1) == '\n' ? 2 : 1;
  }
  if (line_[static_cast<std::size_t>(q)] == '\0' && n > 0) {
    stop(StopReason::UnclosedQuote, open, open >= 0 ? contentEnd_ : -1);
    return ended();
  }
  return goOn(q + 1);
}

// Past an over-long quoted text: the scan goes on after its closing quote.
// The source's end or a zero byte before one ends the scan. `reported` is the
// index of the text's stop when it was reported on this line, whose lexeme
// then ends at the closing quote if that is on this line too.
SourceLineScan::Step SourceLineScan::skipQuote(int32_t q, std::ptrdiff_t reported) {
  for (; q < size_; ++q) {
    const char c = line_[static_cast<std::size_t>(q)];
    if (c == '"') {
      if (reported >= 0) stops_[static_cast<std::size_t>(reported)].end = std::min(q + 1, contentEnd_);
      return goOn(q + 1);
    }
    if (c == '\0') return ended();
  }
  return last_ ? ended() : done(SourceLineEnd{SourceState{SourceMode::SkipQuote, 0}, -1});
}

}  // namespace

SourceLineEnd ScanSourceLine(SourceState state, std::string_view line, bool last, std::vector<LineStop>& stops) {
  return SourceLineScan(line, last, stops).run(state);
}

std::vector<SourceStop> FindStops(std::string_view source) {
  std::vector<SourceStop> out;
  std::vector<LineStop> found;
  SourceState state;
  int64_t openedAt = -1;   // where the quoted text or comment open at a line's end began
  int64_t openedEnd = -1;  // the end of that line's own bytes
  for (std::size_t start = 0;;) {
    const std::size_t lineEnd = source.find('\n', start);
    const bool last = lineEnd == std::string_view::npos;
    std::size_t contentEnd = last ? source.size() : lineEnd;
    if (!last && contentEnd > start && source[contentEnd - 1] == '\r') --contentEnd;
    const std::size_t next = last ? source.size() : lineEnd + 1;
    found.clear();
    const SourceLineEnd end = ScanSourceLine(state, source.substr(start, next - start), last, found);
    for (const LineStop& s : found) {
      if (s.offset >= 0) {
        out.push_back(SourceStop{s.reason, static_cast<int64_t>(start) + s.offset, static_cast<int64_t>(start) + s.end});
      } else {
        out.push_back(SourceStop{s.reason, openedAt, openedEnd});
      }
    }
    if (end.openedAt >= 0) {
      openedAt = static_cast<int64_t>(start) + end.openedAt;
      openedEnd = static_cast<int64_t>(contentEnd);
    }
    state = end.state;
    if (last || state.mode == SourceMode::Ended) break;
    start = next;
  }
  return out;
}

}  // namespace Lex
