// Writes Kate's syntax definition of the teaching language from the lexicon
// itself, so that the two never drift: Kate's LSP client picks its server by
// this highlighting mode. Usage: lumivex-kate-syntax OUTPUT.xml
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "scanner/lexicon.h"

namespace {

/// Text for an XML attribute or element.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumivex-kate-syntax OUTPUT.xml\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE language>
<!-- Generated from the lexicon of the scanner core; do not edit. -->
<language name="Lumivex" section="Sources" version="1" kateversion="5.0" extensions="*.lum" mimetype="text/x-lumivex" casesensitive="1">
  <highlighting>
    <list name="keywords">
)";
  for (const char* keyword : Lex::CC) out << "      <item>" << escaped(keyword) << "</item>\n";
  out << R"(    </list>
    <contexts>
      <context name="Code" attribute="Normal" lineEndContext="#stay">
        <Detect2Chars attribute="Comment" context="Comment" char="/" char1="*" beginRegion="comment"/>
        <keyword attribute="Keyword" context="#stay" String="keywords"/>
        <RegExpr attribute="Number" context="#stay" String="[0-9][0-9.e]*"/>
        <RegExpr attribute="Identifier" context="#stay" String="[A-Za-z][A-Za-z0-9]*"/>
        <DetectChar attribute="String" context="String" char="&quot;"/>
        <DetectChar attribute="Delimiter" context="#stay" char="{" beginRegion="block"/>
        <DetectChar attribute="Delimiter" context="#stay" char="}" endRegion="block"/>
)";
  // Two-character delimiters first, so that "<=" is never read as "<".
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* d : Lex::DC) {
      const std::string_view text(d);
      if (text == "{" || text == "}" || text == "!") continue;
      if (pass == 0 && text.size() == 2) {
        out << "        <Detect2Chars attribute=\"Delimiter\" context=\"#stay\" char=\"" << escaped(text.substr(0, 1))
            << "\" char1=\"" << escaped(text.substr(1)) << "\"/>\n";
      } else if (pass == 1 && text.size() == 1) {
        out << "        <DetectChar attribute=\"Delimiter\" context=\"#stay\" char=\"" << escaped(text) << "\"/>\n";
      }
    }
  }
  out << R"(        <DetectSpaces attribute="Normal" context="#stay"/>
        <RegExpr attribute="Error" context="#stay" String="[^ ]"/>
      </context>
      <context name="Comment" attribute="Comment" lineEndContext="#stay">
        <Detect2Chars attribute="Comment" context="#pop" char="*" char1="/" endRegion="comment"/>
      </context>
      <context name="String" attribute="String" lineEndContext="#pop">
        <DetectChar attribute="String" context="#pop" char="&quot;"/>
      </context>
    </contexts>
    <itemDatas>
      <itemData name="Normal" defStyleNum="dsNormal"/>
      <itemData name="Keyword" defStyleNum="dsKeyword" color="#0000ff"/>
      <itemData name="Delimiter" defStyleNum="dsOperator" color="#ff0000"/>
      <itemData name="Number" defStyleNum="dsDecVal" color="#008b8b"/>
      <itemData name="String" defStyleNum="dsString" color="#8b0000"/>
      <itemData name="Identifier" defStyleNum="dsVariable" color="#000000"/>
      <itemData name="Comment" defStyleNum="dsComment" color="#808080"/>
      <itemData name="Error" defStyleNum="dsError"/>
    </itemDatas>
  </highlighting>
  <general>
    <comments>
      <comment name="multiLine" start="/*" end="*/"/>
    </comments>
    <keywords casesensitive="1"/>
  </general>
</language>
)";
  out.close();
  if (!out) {
    std::cerr << "lumivex-kate-syntax: cannot write '" << argv[1] << "'\n";
    return 1;
  }
  return 0;
}
