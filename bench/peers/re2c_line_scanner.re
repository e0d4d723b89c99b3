// The re2c peer of the line scanner, over 16-bit code units (re2c -w).
#include <string>

#include "bench/peers/peer_scanners.h"

namespace Peers {

void re2cSyntax(const char16_t* line, std::vector<Lex::ints>& spans) {
  const char16_t* cur = line;
  const char16_t* mar = line;
  const auto emit = [&](const char16_t* tok, int32_t kind) {
    spans.push_back(Lex::ints{static_cast<int32_t>(cur - tok), static_cast<int32_t>(tok - line) + 1, kind});
  };
  for (;;) {
    const char16_t* tok = cur;
    /*!re2c
      re2c:define:YYCTYPE = char16_t;
      re2c:yyfill:enable = 0;
      re2c:define:YYCURSOR = cur;
      re2c:define:YYMARKER = mar;

      keyword = "and" | "not" | "program" | "int" | "real" | "if" | "while" | "do" | "read" | "write"
              | "break" | "or" | "else";
      word = [a-zA-Z][a-zA-Z0-9]*;
      number = [0-9] ([0-9.] | "e" [+-]?)*;
      delimiter = "==" | "!=" | "<=" | ">=" | [{}()*;+\-,/=<>];

      "\x00" { return; }
      [ \n]+ { continue; }
      keyword { emit(tok, Lex::LT_KEYWORD); continue; }
      word { if (cur - tok > 80) return; emit(tok, Lex::LT_IDENT); continue; }
      number { if (cur - tok > 80) return; emit(tok, Lex::LT_CONSTANT); continue; }
      ["] [^"\n\x00]* ["] { if (cur - tok > 82) return; emit(tok, Lex::LT_CONSTANT); continue; }
      ["] [^"\n\x00]* {
        if (cur - tok > 81) return;
        cur += std::char_traits<char16_t>::length(cur);
        emit(tok, Lex::LT_CONSTANT);
        return;
      }
      "/*" ([^*\x00] | "*"+ [^*/\x00])* "*"+ "/" { continue; }
      "/*" { return; }
      delimiter { emit(tok, Lex::LT_DELIMITER); continue; }
      * { return; }
    */
  }
}

}  // namespace Peers
