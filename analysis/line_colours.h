// The colours of one line of a text whose comments run across lines: the
// comment carried in from the lines above, then the line scanner's spans.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scanner/lex.h"

namespace Analysis {

/// What one line is coloured with: the line scanner's spans (1-based starts
/// in the line, as Syntax gives them) and the comments, in order.
struct LineColours {
  std::vector<Lex::ints> spans;
  std::vector<Lex::CommentExtent> comments;
  void clear() {
    spans.clear();
    comments.clear();
  }
};

/// Colours `line` (a line of the text without its "\n"; each "\r" in it ends a
/// scanned line as well, and belongs to none). A line that begins inside a
/// comment is comment up to and including its first "*/", and the rest is
/// scanned as a line of its own; without "*/" it is comment whole. Appends to
/// `out`; returns true when the next line begins inside a comment: the line
/// scanner's scan of the line's last part ended inside an unclosed one.
/// `scratch` is room for a zero-terminated copy, reused from call to call.
bool colourLine(bool inComment, std::u16string_view line, LineColours& out, std::u16string& scratch);

}  // namespace Analysis
