// Generated sources of the teaching language for the benchmarks.
#include "bench/corpus.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

namespace Bench {
namespace {

// Builds benchmark text from seeds alone, in two ways. The plain generator draws whole statements
// from this fixed table, and the line-count variant joins its output under rising seeds and cuts
// it at a line end. The varied generator composes each line from random lexemes, through small
// methods that share one engine, and keeps only lines within a length range. The order of draws
// decides the text, so adding or moving one changes what follows for a given seed.
constexpr std::array<std::string_view, 12> kStatements = {
    "int count = 0;",
    "real ratio = 3.5e-2;",
    "if (count >= limit) { write(count); }",
    "while (i < 100) do { i = i + 1; }",
    "read(value);",
    "x = (alpha + beta) * gamma / 2;",
    "if (a != b and not done) { break; }",
    "else { total = total - 12.75; }",
    "write(\"result is\", total);",
    "/* running sum of the squares */",
    "flag = a == b or c <= d;",
    "program demo { int n; real m; }",
};

}  // namespace

// Stops at the first line end at or past `bytes`, so no line is cut and the result may run over by
// part of a line.
std::string generateSource(std::size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, kStatements.size() - 1);
  std::uniform_int_distribution<int> indent(0, 3);
  std::string out;
  out.reserve(bytes + 80);
  while (out.size() < bytes) {
    out.append(static_cast<std::size_t>(indent(rng)) * 2, ' ');
    const auto first = kStatements[pick(rng)];
    out.append(first);
    // The test is on the total length so far, not on a draw: a first line "read(value);" without
    // indentation has 12 characters, 12 % 3 is 0, and a second statement follows.
    if (out.size() % 3 == 0) {  // some longer lines of two statements
      out.push_back(' ');
      out.append(kStatements[pick(rng)]);
    }
    out.push_back('\n');
  }
  return out;
}

std::string generateLines(int64_t lines) {
  std::string text;
  for (unsigned seed = 1; text.empty() || std::count(text.begin(), text.end(), '\n') < lines; ++seed) {
    // 40 is a guess at a line's length; when lines come out longer on average, one text holds too
    // few and the next seed adds another.
    text += generateSource(static_cast<std::size_t>(lines) * 40, seed);
  }
  std::size_t end = 0;
  // Each step moves `end` just past one more newline; the loop above made sure there are enough,
  // so find() succeeds every time.
  for (int64_t i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  text.resize(end);
  return text;
}

namespace {

/// One random program of the language at a time, line by line.
class VariedLines {
 public:
  explicit VariedLines(unsigned seed) : rng_(seed) {}

  /// One line of 36 to 52 characters (without its "\n"), most about 43.
  std::string line() {
    // A line that is too long is dropped whole, indentation included, since cutting it could split
    // a lexeme. A start of 35 characters that gains " read(x);" passes at 44.
    for (;;) {
      std::string out(static_cast<std::size_t>(roll(0, 3)) * 2, ' ');
      out += statement();
      while (out.size() < 36) out += " " + shortStatement();
      if (out.size() <= 52) return out;
    }
  }

 private:
  int roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return roll(0, 99) < percent; }

  std::string identifier() {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view kInside = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out(1, kLetters[static_cast<std::size_t>(roll(0, static_cast<int>(kLetters.size()) - 1))]);
    for (int n = roll(0, 8); n > 0; --n) {
      out += kInside[static_cast<std::size_t>(roll(0, static_cast<int>(kInside.size()) - 1))];
    }
    return out;
  }
  std::string digits(int most) {
    std::string out;
    for (int n = roll(1, most); n > 0; --n) out += static_cast<char>('0' + roll(0, 9));
    return out;
  }
  std::string number() {
    std::string out = digits(4);
    if (chance(35)) out += "." + digits(3);
    if (chance(20)) {
      out += 'e';
      if (chance(60)) out += chance(50) ? '-' : '+';
      out += digits(2);
    }
    return out;
  }
  // Half are names, four in ten numbers, one in ten a bracketed pair. The pair is built from a
  // name and a number, not from operands, so it never nests.
  std::string operand() {
    const int k = roll(0, 9);
    if (k < 5) return identifier();
    if (k < 9) return number();
    return "(" + identifier() + " " + op() + " " + number() + ")";
  }
  std::string op() {
    static constexpr std::array<std::string_view, 4> kOps = {"+", "-", "*", "/"};
    return std::string(kOps[static_cast<std::size_t>(roll(0, 3))]);
  }
  std::string expression(int operands) {
    std::string out = operand();
    for (int n = 1; n < operands; ++n) {
      // Now and then without blanks, so that names and numbers meet operators.
      if (chance(30)) {
        // No operand begins with "*", so a "/" set right before one can't open a comment.
        out += op() + operand();
      } else {
        out += " " + op() + " " + operand();
      }
    }
    return out;
  }
  std::string condition() {
    static constexpr std::array<std::string_view, 6> kRel = {"<", "<=", ">", ">=", "==", "!="};
    std::string out = operand() + " " + std::string(kRel[static_cast<std::size_t>(roll(0, 5))]) + " " + operand();
    if (chance(20)) out += (chance(50) ? " and " : " or ") + identifier();
    return out;
  }
  std::string words(int most) {
    std::string out = identifier();
    for (int n = roll(0, most); n > 0; --n) out += " " + identifier();
    return out;
  }
  std::string shortStatement() {
    switch (roll(0, 3)) {
      case 0: return identifier() + " = " + operand() + ";";
      case 1: return "read(" + identifier() + ");";
      case 2: return "/* " + words(1) + " */";
      default: return "write(" + operand() + ");";
    }
  }
  std::string statement() {
    switch (roll(0, 11)) {
      case 0: return (chance(50) ? "int " : "real ") + identifier() + " = " + number() + ";";
      case 1: return "if (" + condition() + ") {";
      case 2: return "while (" + condition() + ") do {";
      case 3: return "write(\"" + words(3) + "\", " + identifier() + ");";
      case 4: return "/* " + words(5) + " */";
      case 5: return "} else {";
      case 6: return identifier() + " = " + expression(2) + "; /* " + words(1) + " */";
      case 7: return "if (not " + identifier() + ") { break; }";
      default: return identifier() + " = " + expression(roll(2, 5)) + ";";
    }
  }

  std::mt19937 rng_;
};

}  // namespace

std::string generateVariedSource(std::size_t bytes, unsigned seed) {
  VariedLines lines(seed);
  std::string out;
  // A line with its newline has at most 53 characters, so the overshoot fits in the 80 spare and
  // the text never reallocates.
  out.reserve(bytes + 80);
  while (out.size() < bytes) out += lines.line() + "\n";
  return out;
}

// Converts each char by value. Where char is signed, a byte from 0x80 up would become a unit from
// 0xFF80 up, hence ASCII only.
std::u16string widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace Bench
