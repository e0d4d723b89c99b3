// CharClass: what a code below 128 begins in S_START, for the fast scanners.
// Internal to the scanner core.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scanner/lexicon.h"

namespace Lex {

/// The class of a character where a lexeme may begin. Codes from 128 up are
/// Stray in both scanners; the line scanner also counts "\n" as Blank, the file
/// scanner takes it apart (it empties the buffer).
enum class CharClass : uint8_t {
  Stray = 0,   ///< begins no lexeme: tab, CR, ".", "_", controls, "#", ...
  End,         ///< code 0
  Blank,       ///< " "
  LineFeed,    ///< "\n"
  Letter,      ///< "A" to "Z", "a" to "z"
  Digit,       ///< "0" to "9"
  Single,      ///< a delimiter of one character: { } ( ) ; + - * ,
  Slash,       ///< "/": a delimiter or the start of a comment
  Relational,  ///< "=", "<" or ">", optionally followed by "="
  Bang,        ///< "!": only as "!="
  Quote,       ///< a double quote
};

namespace detail {
constexpr std::array<CharClass, 128> makeClasses() {
  std::array<CharClass, 128> t{};
  t[0] = CharClass::End;
  t[' '] = CharClass::Blank;
  t['\n'] = CharClass::LineFeed;
  for (char32_t c = 0; c < 128; ++c) {
    if (isLetter(c)) t[c] = CharClass::Letter;
    if (isDigit(c)) t[c] = CharClass::Digit;
  }
  for (const char c : {'{', '}', '(', ')', ';', '+', '-', '*', ','}) t[static_cast<std::size_t>(c)] = CharClass::Single;
  t['/'] = CharClass::Slash;
  t['='] = t['<'] = t['>'] = CharClass::Relational;
  t['!'] = CharClass::Bang;
  t['"'] = CharClass::Quote;
  return t;
}

/// Bit per code below 128: a letter or a digit (a character inside a word).
constexpr std::array<bool, 128> makeWordChars() {
  std::array<bool, 128> t{};
  for (char32_t c = 0; c < 128; ++c) t[c] = isLetter(c) || isDigit(c);
  return t;
}
}  // namespace detail

inline constexpr std::array<CharClass, 128> kCharClasses = detail::makeClasses();
inline constexpr std::array<bool, 128> kWordChars = detail::makeWordChars();

/// The class of code c (any width), Stray from 128 up.
constexpr CharClass classOf(char32_t c) { return c < 128 ? kCharClasses[c] : CharClass::Stray; }
/// True when c continues a word: a letter or a digit.
constexpr bool isWordChar(char32_t c) { return c < 128 && kWordChars[c]; }

/// The index in CC of the word text[0, n), or -1: keywords are told apart by
/// length and first character, then compared whole. Gives what lookup on CC
/// gives for the same text.
template <typename Char>
constexpr int32_t keywordIndex(const Char* text, std::size_t n) {
  const auto is = [text, n](std::size_t k) {
    const char* word = CC[k];
    for (std::size_t i = 0; i < n; ++i) {
      if (static_cast<char32_t>(text[i]) != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
  };
  int32_t k = -1;
  switch (n) {
    case 2:
      switch (text[0]) {
        case 'i': k = 5; break;   // if
        case 'd': k = 7; break;   // do
        case 'o': k = 11; break;  // or
        default: return -1;
      }
      break;
    case 3:
      switch (text[0]) {
        case 'a': k = 0; break;  // and
        case 'n': k = 1; break;  // not
        case 'i': k = 3; break;  // int
        default: return -1;
      }
      break;
    case 4:
      switch (text[0]) {
        case 'r': k = text[3] == 'l' ? 4 : 8; break;  // real, read
        case 'e': k = 12; break;                      // else
        default: return -1;
      }
      break;
    case 5:
      switch (text[0]) {
        case 'w': k = text[1] == 'h' ? 6 : 9; break;  // while, write
        case 'b': k = 10; break;                      // break
        default: return -1;
      }
      break;
    case 7:
      if (text[0] != 'p') return -1;
      k = 2;  // program
      break;
    default:
      return -1;
  }
  return is(static_cast<std::size_t>(k)) ? k : -1;
}

/// The index in DC of the delimiter `first` (one character) or `first` "="
/// (two characters), or -1 when there is no such delimiter.
constexpr int32_t delimiterIndex(char first, bool withEquals) {
  if (withEquals) {
    switch (first) {
      case '<': return 7;
      case '>': return 8;
      case '!': return 9;
      case '=': return 10;
      default: return -1;
    }
  }
  switch (first) {
    case '{': return 0;
    case '}': return 1;
    case '(': return 2;
    case ')': return 3;
    case ';': return 4;
    case '+': return 5;
    case '-': return 6;
    case '*': return 11;
    case '/': return 12;
    case '>': return 13;
    case '<': return 14;
    case '=': return 15;
    case '!': return 16;
    case ',': return 17;
    default: return -1;
  }
}

namespace detail {
constexpr bool delimiterIndexAgrees() {
  for (std::size_t k = 0; k < DC.size(); ++k) {
    const std::string_view d(DC[k]);
    if (delimiterIndex(d[0], d.size() == 2) != static_cast<int32_t>(k)) return false;
  }
  return true;
}

constexpr bool keywordIndexAgrees() {
  for (std::size_t k = 0; k < CC.size(); ++k) {
    if (keywordIndex(CC[k], kKeywordLengths[k]) != static_cast<int32_t>(k)) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::keywordIndexAgrees(), "keywordIndex out of step with CC");
static_assert(detail::delimiterIndexAgrees(), "delimiterIndex out of step with DC");

}  // namespace Lex
