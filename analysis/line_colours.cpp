// A line's colours with comments across lines, on the line scanner and the
// comments it reports.
#include "analysis/line_colours.h"

namespace Analysis {
namespace {

/// Colours the scanned line that begins at `from` of the whole line and
/// returns whether it ends inside a comment.
bool colourPart(bool inComment, std::u16string_view part, int32_t from, LineColours& out, std::u16string& scratch) {
  if (inComment) {
    const std::size_t close = part.find(u"*/");
    if (close == std::u16string_view::npos) {
      if (!part.empty()) out.comments.push_back(Lex::CommentExtent{from, static_cast<int32_t>(part.size())});
      return true;
    }
    const auto length = static_cast<int32_t>(close + 2);
    out.comments.push_back(Lex::CommentExtent{from, length});
    part.remove_prefix(close + 2);
    from += length;
  }
  if (part.empty()) return false;
  scratch.assign(part);
  Lex::LexAnalyser record;
  const std::size_t firstSpan = out.spans.size();
  const std::size_t firstComment = out.comments.size();
  record.comments = &out.comments;
  record.Syntax(scratch.c_str(), out.spans);
  for (std::size_t i = firstSpan; i < out.spans.size(); ++i) out.spans[i].start += from;
  for (std::size_t i = firstComment; i < out.comments.size(); ++i) out.comments[i].start += from;
  return record.stop.reason == Lex::StopReason::UnclosedComment;
}

}  // namespace

bool colourLine(bool inComment, std::u16string_view line, LineColours& out, std::u16string& scratch) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t cr = line.find(u'\r', from);
    const std::size_t end = cr == std::u16string_view::npos ? line.size() : cr;
    inComment = colourPart(inComment, line.substr(from, end - from), static_cast<int32_t>(from), out, scratch);
    if (cr == std::u16string_view::npos) return inComment;
    from = cr + 1;
  }
}

}  // namespace Analysis
