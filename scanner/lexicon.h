// The lexicon of the teaching language, in narrow and 16-bit form, and the
// byte classes both scanners use. Internal to the scanner core.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Lex {

inline constexpr int32_t kKeywordCount = 13;
inline constexpr int32_t kDelimiterCount = 18;

// The order of each table is its search order and yields the index that the
// scanners record. CC/CC2 and DC/DC2 must agree entry for entry.

/* ORDER RESERVED: keep in step with CC2 */
inline constexpr std::array<const char*, kKeywordCount> CC = {
    "and", "not", "program", "int", "real", "if", "while",
    "do",  "read", "write",  "break", "or", "else"};

/* ORDER RESERVED: keep in step with CC */
inline constexpr std::array<const char16_t*, kKeywordCount> CC2 = {
    u"and", u"not", u"program", u"int", u"real", u"if", u"while",
    u"do",  u"read", u"write",  u"break", u"or", u"else"};

/* ORDER DELIMITERS: keep in step with DC2 */
inline constexpr std::array<const char*, kDelimiterCount> DC = {
    "{", "}", "(", ")", ";", "+", "-", "<=", ">=",
    "!=", "==", "*", "/", ">", "<", "=", "!", ","};

/* ORDER DELIMITERS: keep in step with DC */
inline constexpr std::array<const char16_t*, kDelimiterCount> DC2 = {
    u"{", u"}", u"(", u")", u";", u"+", u"-", u"<=", u">=",
    u"!=", u"==", u"*", u"/", u">", u"<", u"=", u"!", u","};

/// The length of every entry of table, computed once at compile time.
template <typename Char, std::size_t N>
constexpr std::array<std::size_t, N> lengthsOf(const std::array<const Char*, N>& table) {
  std::array<std::size_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = std::basic_string_view<Char>(table[i]).size();
  return out;
}

/// Index of the first entry of table equal to text (same length, same codes),
/// or -1. lengths holds the entries' lengths, so most entries are passed over
/// without reading a character.
template <typename Char, std::size_t N>
constexpr int32_t lookup(const std::array<const Char*, N>& table,
                         const std::array<std::size_t, N>& lengths,
                         std::basic_string_view<Char> text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (lengths[i] == text.size() &&
        std::char_traits<Char>::compare(table[i], text.data(), text.size()) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

inline constexpr auto kKeywordLengths = lengthsOf(CC);
inline constexpr auto kDelimiterLengths = lengthsOf(DC);
// The 16-bit tables agree entry for entry, so their lengths are the same.
static_assert(lengthsOf(CC2) == kKeywordLengths && lengthsOf(DC2) == kDelimiterLengths);

// Classes by code value alone: no locale, and a signed char is widened
// through unsigned char first so bytes from 0x80 up are never negative.
constexpr bool isLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr char32_t codeOf(char c) { return static_cast<unsigned char>(c); }

namespace detail {
template <typename Char, std::size_t N, std::size_t M>
constexpr bool sameTables(const std::array<const char*, N>& narrow,
                          const std::array<const Char*, M>& wide) {
  if (N != M) return false;
  for (std::size_t i = 0; i < N; ++i) {
    std::string_view a(narrow[i]);
    std::basic_string_view<Char> b(wide[i]);
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (codeOf(a[k]) > 127 || codeOf(a[k]) != b[k]) return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (a == std::string_view(narrow[j])) return false;
    }
  }
  return true;
}
}  // namespace detail

static_assert(detail::sameTables(CC, CC2), "keyword tables out of step");
static_assert(detail::sameTables(DC, DC2), "delimiter tables out of step");

}  // namespace Lex
