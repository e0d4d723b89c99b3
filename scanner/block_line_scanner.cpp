// The block paths of the line scanner: a window of 64 characters is classified
// at once into one bit mask per class, the lexemes of the window are read off
// those masks (numbers by carry arithmetic, quoted texts and comments closed
// in place), and their spans are written from two independent walks over the
// bits of the lexeme starts and ends. Whatever is rare (a stray character, a
// lone "!", an unclosed quoted text or comment, a lexeme longer than the
// window, a second sign in one number, three relational characters in a row)
// goes to the character loop at a lexeme boundary, for that lexeme alone.
//
// No load reads past the line's terminating zero: the line is measured first,
// and the last, partial window is either copied into a zeroed buffer or read
// with masked loads.
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "scanner/keyword_hash.h"
#include "scanner/lex.h"
#include "scanner/lexicon.h"
#include "scanner/line_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace Lex::detail {
namespace {

constexpr int32_t kWindow = 64;

#define LUMIVEX_INLINE inline __attribute__((always_inline))

/// One bit per character of a window, bit i for its character i.
struct WindowMasks {
  uint64_t lineFeed = 0;
  uint64_t quote = 0;
  uint64_t slash = 0;
  uint64_t star = 0;
  uint64_t equals = 0;
  uint64_t relational = 0;  ///< "=", "<", ">" and "!"
  uint64_t bang = 0;
  uint64_t single = 0;  ///< { } ( ) ; + - * ,
  uint64_t sign = 0;    ///< + -
  uint64_t alnum = 0;
  uint64_t digit = 0;
  uint64_t dot = 0;
  uint64_t e = 0;      ///< the lower-case "e" of an exponent
  uint64_t blank = 0;  ///< " " and "\n"
  /// Every character but a stray one, "." and the zeros past the line's end.
  uint64_t known = 0;
};

/// The window's characters as bytes, codes from 128 up as 127 (a stray
/// character either way), with room to read 8 bytes from any of them.
struct WindowBytes {
  alignas(64) uint8_t at[kWindow + 16];
};

// ---- the keyword test (keyword_hash.h) over the window's bytes ----

/// The first n bytes at `bytes` (n >= 1), all 8 for n of 8 or more.
LUMIVEX_INLINE uint64_t firstBytes(const uint8_t* bytes, int32_t n) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return n < 8 ? v & (~uint64_t{0} >> (64 - 8 * n)) : v;
}

/// The kind of a span by its first character: a word (an identifier until
/// the keyword test says otherwise), a constant, or a delimiter.
constexpr std::array<uint8_t, 128> kSpanKinds = [] {
  std::array<uint8_t, 128> t{};
  for (std::size_t c = 0; c < t.size(); ++c) {
    t[c] = static_cast<uint8_t>(isLetter(static_cast<char32_t>(c)) ? LT_IDENT
                                : isDigit(static_cast<char32_t>(c)) || c == '"' ? LT_CONSTANT
                                                                                : LT_DELIMITER);
  }
  return t;
}();

// ---- reading a window ----

/// Bits from..to of a mask, both included (to may be 63).
LUMIVEX_INLINE uint64_t bitsBetween(int from, int to) { return (uint64_t{2} << to) - (uint64_t{1} << from); }
/// The bits above bit i.
LUMIVEX_INLINE uint64_t bitsAbove(int i) { return i >= 63 ? 0 : ~uint64_t{0} << (i + 1); }

/// Copies count characters (at most a window) into a zeroed window buffer,
/// reading nothing outside the count: overlapping 16-byte moves.
LUMIVEX_INLINE void copyPartial(char16_t* to, const char16_t* from, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < kWindow * 2; k += 16) _mm_store_si128(reinterpret_cast<__m128i*>(reinterpret_cast<char*>(to) + k), zero);
  const auto bytes = static_cast<std::size_t>(count) * 2;
  const char* src = reinterpret_cast<const char*>(from);
  char* dst = reinterpret_cast<char*>(to);
  if (bytes >= 16) {
    std::size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
    }
    if (k < bytes) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + bytes - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + bytes - 16)));
    }
  } else if (bytes >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + bytes - 8, src + bytes - 8, 8);
  } else if (bytes >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + bytes - 4, src + bytes - 4, 4);
  } else if (bytes == 2) {
    std::memcpy(dst, src, 2);
  }
}

/// The classes of 16 bytes (codes up to 127) by comparisons, SSE2 only;
/// each mask lands at bit `shift` of its window mask.
LUMIVEX_INLINE void classify16(__m128i x, int shift, WindowMasks& m) {
  const auto eq = [x](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
  const auto in = [](__m128i v, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  const auto bits = [shift](__m128i v) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v))) << shift;
  };
  const __m128i lf = eq('\n'), quote = eq('"'), slash = eq('/'), star = eq('*'), equals = eq('='), bang = eq('!');
  const __m128i sign = _mm_or_si128(eq('+'), eq('-'));
  const __m128i relational = _mm_or_si128(in(x, '<', '>'), bang);
  const __m128i single = _mm_or_si128(_mm_or_si128(in(x, '(', '-'), eq(';')), _mm_or_si128(eq('{'), eq('}')));
  const __m128i digit = in(x, '0', '9');
  const __m128i alnum = _mm_or_si128(digit, in(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z'));
  const __m128i blank = _mm_or_si128(eq(' '), lf);
  const __m128i known = _mm_or_si128(_mm_or_si128(_mm_or_si128(alnum, blank), _mm_or_si128(quote, slash)),
                                     _mm_or_si128(single, relational));
  m.lineFeed |= bits(lf);
  m.quote |= bits(quote);
  m.slash |= bits(slash);
  m.star |= bits(star);
  m.equals |= bits(equals);
  m.relational |= bits(relational);
  m.bang |= bits(bang);
  m.single |= bits(single);
  m.sign |= bits(sign);
  m.alnum |= bits(alnum);
  m.digit |= bits(digit);
  m.dot |= bits(eq('.'));
  m.e |= bits(eq('e'));
  m.blank |= bits(blank);
  m.known |= bits(known);
}

struct Sse2 {
  LUMIVEX_INLINE static uint64_t wordBytes(const uint8_t* bytes, int32_t n) { return firstBytes(bytes, n); }
  /// Classifies the count characters at chars (the rest of the window as zeros).
  LUMIVEX_INLINE static void classify(const char16_t* chars, int32_t count, WindowBytes& bytes, WindowMasks& m) {
    alignas(16) char16_t copy[kWindow];
    if (count < kWindow) {
      copyPartial(copy, chars, count);
      chars = copy;
    }
    const __m128i top = _mm_set1_epi16(0x7F);
    for (int k = 0; k < kWindow; k += 16) {
      __m128i* out = reinterpret_cast<__m128i*>(bytes.at + k);
      if (k >= count) {  // past the line: zeros, which no mask holds
        _mm_store_si128(out, _mm_setzero_si128());
        continue;
      }
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + k));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + k + 8));
      a = _mm_sub_epi16(a, _mm_subs_epu16(a, top));  // min(a, 127)
      b = _mm_sub_epi16(b, _mm_subs_epu16(b, top));
      const __m128i x = _mm_packus_epi16(a, b);
      _mm_store_si128(out, x);
      classify16(x, k, m);
    }
  }
};

#define LUMIVEX_AVX2 "avx2,bmi,bmi2,popcnt"
#define LUMIVEX_AVX512 "avx512f,avx512bw,avx2,bmi,bmi2,popcnt"

// The AVX2 path classifies by two table lookups per nibble: each class is
// one bit of a class byte, set when the character's high nibble and its low
// nibble both allow it, so a class must be such a product of nibble sets.
struct NibbleClass {
  uint8_t bit;
  std::array<bool, 16> high;
  std::array<bool, 16> low;
};

constexpr std::array<bool, 16> nibbles(std::initializer_list<int> set) {
  std::array<bool, 16> t{};
  for (const int n : set) t[static_cast<std::size_t>(n)] = true;
  return t;
}
constexpr std::array<bool, 16> nibblesFrom(int from, int to) {
  std::array<bool, 16> t{};
  for (int n = from; n <= to; ++n) t[static_cast<std::size_t>(n)] = true;
  return t;
}

/// The first class byte: one character each.
constexpr NibbleClass kFirstClasses[] = {
    {1, nibbles({0x0}), nibbles({0xA})},    // "\n"
    {2, nibbles({0x2}), nibbles({0x2})},    // '"'
    {4, nibbles({0x2}), nibbles({0xF})},    // "/"
    {8, nibbles({0x2}), nibbles({0xA})},    // "*"
    {16, nibbles({0x3}), nibbles({0xD})},   // "="
    {32, nibbles({0x2}), nibbles({0x1})},   // "!"
    {64, nibbles({0x2}), nibbles({0xE})},   // "."
    {128, nibbles({0x6}), nibbles({0x5})},  // "e"
};
/// The second class byte: sets of characters.
constexpr NibbleClass kSecondClasses[] = {
    {1, nibbles({0x3}), nibblesFrom(0xC, 0xE)},       // < = >
    {2, nibbles({0x2}), nibblesFrom(0x8, 0xD)},       // ( ) * + , -
    {4, nibbles({0x3}), nibbles({0xB})},              // ;
    {8, nibbles({0x7}), nibbles({0xB, 0xD})},         // { }
    {16, nibbles({0x2}), nibbles({0xB, 0xD})},        // + -
    {32, nibbles({0x3}), nibblesFrom(0x0, 0x9)},      // digits
    {64, nibbles({0x4, 0x6}), nibblesFrom(0x1, 0xF)},  // A-O a-o
    {128, nibbles({0x5, 0x7}), nibblesFrom(0x0, 0xA)},  // P-Z p-z
};

/// The lookup table of one nibble for a class byte.
template <std::size_t N>
constexpr std::array<uint8_t, 16> nibbleTable(const NibbleClass (&classes)[N], bool high) {
  std::array<uint8_t, 16> t{};
  for (const NibbleClass& c : classes) {
    for (std::size_t n = 0; n < 16; ++n) {
      if (high ? c.high[n] : c.low[n]) t[n] = static_cast<uint8_t>(t[n] | c.bit);
    }
  }
  return t;
}

inline constexpr std::array<uint8_t, 16> kFirstHigh = nibbleTable(kFirstClasses, true);
inline constexpr std::array<uint8_t, 16> kFirstLow = nibbleTable(kFirstClasses, false);
inline constexpr std::array<uint8_t, 16> kSecondHigh = nibbleTable(kSecondClasses, true);
inline constexpr std::array<uint8_t, 16> kSecondLow = nibbleTable(kSecondClasses, false);

/// True when the class bytes the tables give every code below 128 are the
/// classes the comparisons of the other paths give.
constexpr bool nibbleTablesAgree() {
  for (int c = 0; c < 128; ++c) {
    const auto first = static_cast<uint8_t>(kFirstHigh[static_cast<std::size_t>(c >> 4)] &
                                            kFirstLow[static_cast<std::size_t>(c & 15)]);
    const auto second = static_cast<uint8_t>(kSecondHigh[static_cast<std::size_t>(c >> 4)] &
                                             kSecondLow[static_cast<std::size_t>(c & 15)]);
    const int expectFirst = (c == '\n') | (c == '"') << 1 | (c == '/') << 2 | (c == '*') << 3 | (c == '=') << 4 |
                            (c == '!') << 5 | (c == '.') << 6 | (c == 'e') << 7;
    const bool single = (c >= '(' && c <= '-');
    const int expectSecond = (c >= '<' && c <= '>') | single << 1 | (c == ';') << 2 | (c == '{' || c == '}') << 3 |
                             (c == '+' || c == '-') << 4 | isDigit(static_cast<char32_t>(c)) << 5 |
                             ((c >= 'A' && c <= 'O') || (c >= 'a' && c <= 'o')) << 6 |
                             ((c >= 'P' && c <= 'Z') || (c >= 'p' && c <= 'z')) << 7;
    if (first != expectFirst || second != expectSecond) return false;
  }
  return true;
}
static_assert(nibbleTablesAgree(), "a class is not a product of nibble sets");

// Helpers of the AVX2 path: functions of their own, as a lambda would not
// take the instruction set of the function it stands in.
[[gnu::target(LUMIVEX_AVX2)]] inline __m256i table32(const std::array<uint8_t, 16>& t) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}
/// Bit j of every class byte, as a mask of the 32 characters.
template <int J>
[[gnu::target(LUMIVEX_AVX2)]] inline uint64_t plane32(__m256i classes) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(classes, 7 - J)));
}

struct Avx2 {
  [[gnu::target(LUMIVEX_AVX2)]] static uint64_t wordBytes(const uint8_t* bytes, int32_t n) {
    uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    return _bzhi_u64(v, static_cast<uint32_t>(8 * (n < 8 ? n : 8)));
  }

  /// The 16 characters at chars + at, of which the line (its zero included)
  /// holds `readable` from chars on: masked loads of two characters a lane,
  /// so that no lane past the zero is read; those lanes are zeros.
  [[gnu::target(LUMIVEX_AVX2)]] static __m256i loadPart(const char16_t* chars, int32_t at, int32_t readable) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(readable / 2 - at / 2), lanes);
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(chars + at), mask);
  }

  [[gnu::target(LUMIVEX_AVX2)]] static void classify(const char16_t* chars, int32_t count, WindowBytes& bytes,
                                                     WindowMasks& m) {
    // A last window holds the line's zero at count: whole lanes of two
    // characters up to it may be read.
    const int32_t readable = count < kWindow ? count + 1 : 2 * kWindow;
    const __m256i top = _mm256_set1_epi16(0x7F);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i firstHigh = table32(kFirstHigh), firstLow = table32(kFirstLow);
    const __m256i secondHigh = table32(kSecondHigh), secondLow = table32(kSecondLow);
    uint64_t single = 0, alnum = 0, space = 0;
    for (int k = 0; k < kWindow; k += 32) {
      __m256i* out = reinterpret_cast<__m256i*>(bytes.at + k);
      if (k >= count) {
        _mm256_store_si256(out, _mm256_setzero_si256());
        continue;
      }
      const __m256i a = _mm256_min_epu16(loadPart(chars, k, readable), top);
      const __m256i b = _mm256_min_epu16(loadPart(chars, k + 16, readable), top);
      const __m256i x = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
      _mm256_store_si256(out, x);
      const __m256i low = _mm256_and_si256(x, nibble);
      const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
      const __m256i first =
          _mm256_and_si256(_mm256_shuffle_epi8(firstLow, low), _mm256_shuffle_epi8(firstHigh, high));
      const __m256i second =
          _mm256_and_si256(_mm256_shuffle_epi8(secondLow, low), _mm256_shuffle_epi8(secondHigh, high));
      m.lineFeed |= plane32<0>(first) << k;
      m.quote |= plane32<1>(first) << k;
      m.slash |= plane32<2>(first) << k;
      m.star |= plane32<3>(first) << k;
      m.equals |= plane32<4>(first) << k;
      m.bang |= plane32<5>(first) << k;
      m.dot |= plane32<6>(first) << k;
      m.e |= plane32<7>(first) << k;
      m.relational |= plane32<0>(second) << k;
      single |= (plane32<1>(second) | plane32<2>(second) | plane32<3>(second)) << k;
      m.sign |= plane32<4>(second) << k;
      m.digit |= plane32<5>(second) << k;
      alnum |= (plane32<6>(second) | plane32<7>(second)) << k;
      space |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(
                   _mm256_cmpeq_epi8(x, _mm256_set1_epi8(' '))))) << k;
    }
    m.relational |= m.bang;
    m.single = single;
    m.alnum = alnum | m.digit;
    m.blank = space | m.lineFeed;
    m.known = m.alnum | m.blank | m.quote | m.slash | m.single | m.relational;
  }
};

[[gnu::target(LUMIVEX_AVX512)]] inline uint64_t eq64(__m512i x, char c) {
  return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c));
}
[[gnu::target(LUMIVEX_AVX512)]] inline uint64_t in64(__m512i x, char lo, char hi) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8(lo)),
                                _mm512_set1_epi8(static_cast<char>(hi - lo + 1)));
}

struct Avx512 {
  [[gnu::target(LUMIVEX_AVX512)]] static uint64_t wordBytes(const uint8_t* bytes, int32_t n) {
    return Avx2::wordBytes(bytes, n);
  }
  /// Masked loads: the lanes past count are neither read nor anything but zero.
  [[gnu::target(LUMIVEX_AVX512)]] static void classify(const char16_t* chars, int32_t count, WindowBytes& bytes,
                                                       WindowMasks& m) {
    const __m512i top = _mm512_set1_epi16(0x7F);
    // Both halves are read whatever the count: a lane past the line is masked
    // off and neither read nor faulted on.
    const __mmask32 low = _bzhi_u32(~0u, static_cast<uint32_t>(count));
    const __mmask32 high = _bzhi_u32(~0u, static_cast<uint32_t>(count > 32 ? count - 32 : 0));
    const __m512i a = _mm512_min_epu16(_mm512_maskz_loadu_epi16(low, chars), top);
    const __m512i b = _mm512_min_epu16(_mm512_maskz_loadu_epi16(high, chars + 32), top);
    // The forms with a zeroing mask and a zero extension: g++ 12's plain forms
    // start from an undefined vector and warn about it.
    const __mmask32 all = ~__mmask32{0};
    const __m512i low8 =
        _mm512_maskz_inserti64x4(0xFF, _mm512_setzero_si512(), _mm512_maskz_cvtepi16_epi8(all, a), 0);
    const __m512i x = _mm512_maskz_inserti64x4(0xFF, low8, _mm512_maskz_cvtepi16_epi8(all, b), 1);
    _mm512_store_si512(bytes.at, x);
    m.lineFeed = eq64(x, '\n');
    m.quote = eq64(x, '"');
    m.slash = eq64(x, '/');
    m.star = eq64(x, '*');
    m.equals = eq64(x, '=');
    m.bang = eq64(x, '!');
    m.relational = in64(x, '<', '>') | m.bang;
    m.single = in64(x, '(', '-') | eq64(x, ';') | eq64(x, '{') | eq64(x, '}');
    m.sign = eq64(x, '+') | eq64(x, '-');
    m.digit = in64(x, '0', '9');
    m.alnum = m.digit | in64(_mm512_or_si512(x, _mm512_set1_epi8(0x20)), 'a', 'z');
    m.dot = eq64(x, '.');
    m.e = eq64(x, 'e');
    m.blank = eq64(x, ' ') | m.lineFeed;
    m.known = m.alnum | m.blank | m.quote | m.slash | m.single | m.relational;
  }
};

/// The length of the zero-terminated line, reading nothing past its zero.
LUMIVEX_INLINE int32_t lengthOf(const char16_t* line) {
  const char16_t* p = line;
  while (p[0] != 0) {
    if (p[1] == 0) return static_cast<int32_t>(p + 1 - line);
    if (p[2] == 0) return static_cast<int32_t>(p + 2 - line);
    if (p[3] == 0) return static_cast<int32_t>(p + 3 - line);
    p += 4;
  }
  return static_cast<int32_t>(p - line);
}

/// The scan of one line by windows; Isa classifies a window. Each path's entry
/// point takes all of it inline, in that path's instruction set, once with the
/// comments reported (kComments) and once without, so that a scan that reports
/// none pays nothing for them.
template <typename Isa, bool kComments>
void scanBlocks(LexAnalyser& r, const char16_t* line, std::vector<ints>& out) {
  const int32_t n = lengthOf(line);
  WindowBytes bytes;
  std::memset(bytes.at + kWindow, 0, sizeof bytes.at - kWindow);
  int32_t base = 0;
  for (;;) {
    const int32_t avail = n - base;
    const bool last = avail < kWindow;  // the line's zero stands in this window, at avail
    WindowMasks m;
    Isa::classify(line + base, last ? avail : kWindow, bytes, m);

    // Quoted texts and comments, left to right; what lies inside is covered.
    const uint64_t commentOpen = m.slash & (m.star >> 1);   // the "/" of "/*"
    const uint64_t commentClose = m.star & (m.slash >> 1);  // the "*" of "*/"
    const uint64_t end = last ? uint64_t{1} << avail : 0;
    const uint64_t quoteClose = m.quote | m.lineFeed | end;
    uint64_t covered = 0, quoteStarts = 0, quoteEnds = 0, commentStarts = 0, commentEnds = 0;
    int32_t limit = last ? avail : kWindow;  // lexemes from here on are left to the next step
    bool toCharacters = false;               // the next step is the character loop
    for (uint64_t special = m.quote | commentOpen; special != 0;) {
      const int i = __builtin_ctzll(special);
      if ((m.quote >> i) & 1) {
        const uint64_t after = quoteClose & bitsAbove(i);
        if (after == 0) {  // it goes on past the window
          limit = i;
          break;
        }
        const int j = __builtin_ctzll(after);
        if (((m.quote >> j) & 1) == 0) {  // unclosed: a line feed or the line's end
          limit = i;
          toCharacters = true;
          break;
        }
        covered |= bitsBetween(i, j);
        quoteStarts |= uint64_t{1} << i;
        quoteEnds |= uint64_t{1} << j;
        special &= bitsAbove(j);
      } else {
        const uint64_t after = i + 2 < kWindow ? commentClose & (~uint64_t{0} << (i + 2)) : 0;
        if (after == 0) {  // unclosed, or it goes on past the window
          limit = i;
          toCharacters = last;
          break;
        }
        const int j = __builtin_ctzll(after) + 1;
        covered |= bitsBetween(i, j);
        if constexpr (kComments) {
          commentStarts |= uint64_t{1} << i;
          commentEnds |= uint64_t{1} << j;
        }
        special &= bitsAbove(j);
      }
    }

    // Numbers: from a digit that begins a lexeme over digits, "." and "e";
    // a sign right after an "e" of a number belongs to it.
    const uint64_t open = ~covered;
    const uint64_t digit = m.digit & open;
    const uint64_t signAfterE = m.sign & (m.e << 1) & open;
    const uint64_t run = (m.digit | m.dot | m.e) & open;
    const uint64_t firstStarts = digit & ~((m.alnum | m.dot | signAfterE) << 1);
    const uint64_t firstNumbers = ((run + firstStarts) ^ run) & run;
    const uint64_t signIn = signAfterE & (firstNumbers << 1);
    const uint64_t numberStarts = firstStarts | (digit & ((signAfterE & ~signIn) << 1));
    const uint64_t withSigns = run | signIn;
    const uint64_t numbers = ((withSigns + numberStarts) ^ withSigns) & withSigns;
    if (const uint64_t second = signAfterE & (numbers << 1) & ~signIn; second != 0) {
      // A second sign in one number: the character loop takes it from its start.
      const int e = __builtin_ctzll(second) - 1;
      const int start = 63 - __builtin_clzll(numberStarts & bitsBetween(0, e));
      if (start < limit) limit = start;
      toCharacters = true;
    }

    // Words: letters and digits outside numbers.
    const uint64_t words = m.alnum & open & ~numbers;
    const uint64_t wordStarts = words & ~(words << 1);

    // Delimiters: a relational character or "!" followed by "=" makes a pair.
    const uint64_t relational = m.relational & open;
    const uint64_t pairs = relational & (m.equals >> 1);
    if (const uint64_t chained = pairs & (pairs << 1); chained != 0) {  // "===" and the like
      const int start = __builtin_ctzll(chained) - 1;
      if (start < limit) limit = start;
      toCharacters = true;
    }
    const uint64_t delimiterStarts =
        ((m.single & ~signIn) | (m.slash & ~commentOpen) | (relational & ~(pairs << 1))) & open;

    // The first error ends what this path scans.
    const uint64_t inLine = last ? end - 1 : ~uint64_t{0};
    const uint64_t errors = ((~(m.known | m.dot) & inLine) | (m.dot & ~numbers) | (m.bang & ~pairs)) & open;
    if (errors != 0) {
      const int k = __builtin_ctzll(errors);
      if (k < limit) {
        limit = k;
        toCharacters = true;
      }
    }

    uint64_t starts = wordStarts | numberStarts | delimiterStarts | quoteStarts;
    if (!last && limit == kWindow && ((m.blank | covered) >> 63) == 0) {
      // The last lexeme may go on in the next window: it begins the next step.
      limit = starts == 0 ? kWindow : 63 - __builtin_clzll(starts);
    }
    if (limit == 0 && !last) toCharacters = true;  // one lexeme longer than the window

    // The spans: the starts and the ends of the lexemes walked side by side.
    const uint64_t beforeLimit = limit >= kWindow ? ~uint64_t{0} : (uint64_t{1} << limit) - 1;
    starts &= beforeLimit;
    if constexpr (kComments) {
      // The comments closed before the limit; the ones after it are the next
      // step's. None ends past the limit, which never falls inside one.
      for (uint64_t cs = commentStarts & beforeLimit, ce = commentEnds; cs != 0; cs &= cs - 1, ce &= ce - 1) {
        const int s = __builtin_ctzll(cs);
        r.comments->push_back(CommentExtent{base + s, __builtin_ctzll(ce) - s + 1});
      }
    }
    uint64_t ends = (words & ~(words >> 1)) | (numbers & ~(numbers >> 1)) | (delimiterStarts & ~pairs) |
                    (pairs << 1) | quoteEnds;
    while (starts != 0) {
      const int s = __builtin_ctzll(starts);
      const int e = __builtin_ctzll(ends);
      starts &= starts - 1;
      ends &= ends - 1;
      const int32_t length = e - s + 1;
      // Only a word's first bytes can be a keyword's: the others begin with a
      // digit, a quote or a delimiter.
      const int32_t byFirst = kSpanKinds[bytes.at[s]];
      const bool keyword = isKeywordBytes(Isa::wordBytes(bytes.at + s, length));
      out.push_back(ints{length, base + s + 1, keyword ? LT_KEYWORD : byFirst});
    }
    if (toCharacters || (last && limit < avail)) {
      // The rare lexeme at the limit goes to the character loop; after it,
      // unless the scan ended there, the windows go on.
      const char16_t* const next = scanCharacters(r, line, line + base + limit, out);
      if (next == nullptr) return;
      base = static_cast<int32_t>(next - line);
      continue;
    }
    if (last) {  // the scan ended at the line's zero, between lexemes
      r.state = S_END;
      r.ch2 = 0;
      r.pos = n;
      return;
    }
    base += limit;
  }
}

}  // namespace

[[gnu::flatten]] void scanBlocksSse2(LexAnalyser& r, const char16_t* line, std::vector<ints>& out) {
  r.comments != nullptr ? scanBlocks<Sse2, true>(r, line, out) : scanBlocks<Sse2, false>(r, line, out);
}

[[gnu::target(LUMIVEX_AVX2), gnu::flatten]] void scanBlocksAvx2(LexAnalyser& r, const char16_t* line,
                                                            std::vector<ints>& out) {
  r.comments != nullptr ? scanBlocks<Avx2, true>(r, line, out) : scanBlocks<Avx2, false>(r, line, out);
}

[[gnu::target(LUMIVEX_AVX512), gnu::flatten]] void scanBlocksAvx512(LexAnalyser& r, const char16_t* line, std::vector<ints>& out) {
  r.comments != nullptr ? scanBlocks<Avx512, true>(r, line, out) : scanBlocks<Avx512, false>(r, line, out);
}

}  // namespace Lex::detail

#endif  // __x86_64__
