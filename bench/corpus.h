// Generated sources of the teaching language for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Bench {

/// About `bytes` of realistic source (keywords, delimiters, numbers, quoted
/// texts, comments, identifiers), lines of 20 to 70 characters ending in "\n".
/// The same seed gives the same text.
std::string generateSource(std::size_t bytes, unsigned seed = 1);

/// About `bytes` of varied source of the language: random identifiers,
/// numbers with and without an exponent, expressions, comments and quoted
/// texts, about 40 to 45 characters a line, each line ending in "\n", with no
/// character outside the language. No two runs of the branch predictor see
/// the same lines. The same seed gives the same text.
std::string generateVariedSource(std::size_t bytes, unsigned seed = 1);

/// Exactly `lines` lines of generated source, each ending in "\n": texts of
/// successive seeds from 1 on, cut after the last line asked for.
std::string generateLines(int64_t lines);

/// Widens ASCII text code unit for code unit.
std::u16string widen(const std::string& ascii);

}  // namespace Bench
