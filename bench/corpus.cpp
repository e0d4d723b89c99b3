// Generated sources of the teaching language for the benchmarks.
#include "bench/corpus.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

namespace Bench {
namespace {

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
    text += generateSource(static_cast<std::size_t>(lines) * 40, seed);
  }
  std::size_t end = 0;
  for (int64_t i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  text.resize(end);
  return text;
}

std::u16string widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace Bench
