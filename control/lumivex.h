// Lumivex: a rich-text box that highlights the teaching language as it is typed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/document.h"
#include "control/syntax_list.h"
#include "control/syntax_settings.h"
#include "forms/color.h"
#include "forms/message.h"
#include "forms/rich_text_box.h"

namespace Ondrel {

/// After every change of the text, recolours the line that holds the caret:
/// the line scanner finds its keywords, delimiters, constants and identifiers,
/// and each gets the class-wide colour of its kind; everything else on the
/// line is Black. ProcessAllLines recolours every line on request. While a
/// recolouring runs, every instance ignores text changes and holds back its
/// paint messages, so only the final colours are painted.
///
/// The painting flag and the current-line fields are class-wide: all
/// instances share them and belong to one thread.
class Lumivex : public Forms::RichTextBox {
 public:
  /// Builds the box, then its settings, which resets the class-wide colours.
  Lumivex();
  ~Lumivex() override = default;

  /// This control's settings, the same object on every call.
  SyntaxSettings& Settings();
  /// Recolours every line of the text, first to last.
  void ProcessAllLines();
  /// Recolours the lines firstLine to lastLine (counted from 0, clamped to
  /// the text's lines; nothing when firstLine > lastLine), first to last, by
  /// the same rule as ProcessAllLines and with painting held back the same way:
  /// for a host that knows which lines an edit touched.
  void ProcessLines(int32_t firstLine, int32_t lastLine);

  // --- the lines an edit touched: on unless a host turns it off ---

  /// When on (the default), every edit of the text through SelectedText, Undo
  /// or Redo is followed, once the text-changed hook has recoloured the
  /// caret's line, by the recolouring of the other lines its new text covers:
  /// the line above after a line break, every line of a multi-line paste,
  /// undo, redo or replace. A whole new text (Text) is left to
  /// ProcessAllLines. Off, only the caret's line is recoloured.
  void RecolourEditedLines(bool on) { m_bRecolourEdits = on; }
  bool RecolourEditedLines() const { return m_bRecolourEdits; }

  // --- comments across lines: off unless a host turns them on ---

  /// When on, a line that begins inside a comment opened on a line above is
  /// coloured as comment up to and including its first "*/", and the rest of
  /// it as the line scanner colours a line of its own; a line scanned to an
  /// unclosed comment carries the comment into the next line. Comments take
  /// CommentColor. Each recolouring of a line colours it so, and a change of
  /// the state a line ends in recolours the lines after it that it changes:
  /// those near the caret at once, the rest in slices by ContinueRecolouring.
  /// Turning it on or off recolours nothing by itself.
  void CommentsAcrossLines(bool on);
  bool CommentsAcrossLines() const { return analysis_ != nullptr; }
  /// The colour of comments with comments across lines: Black, as every
  /// character outside a span, unless the host sets another.
  void CommentColor(Forms::Color color) { m_colorComment = color; }
  Forms::Color CommentColor() const { return m_colorComment; }
  /// Recolours lines from the lines an edit left pending, scanning at most
  /// `budget` lines; true when none is left. For a host's idle time.
  bool ContinueRecolouring(int32_t budget);
  /// True while lines wait for ContinueRecolouring.
  bool RecolouringPending() const;
  /// Brings the lines up to `line` up to date now (for the lines on screen).
  void SettleThrough(int32_t line);
  /// The whole-text analysis behind comments across lines, or null when off.
  const Analysis::Document* DocumentAnalysis() const { return analysis_.get(); }

 protected:
  /// Recolours the caret's line; listeners attached to TextChanged are not called.
  void OnTextChanged(const Forms::EventArgs& e) override;
  /// Answers paint messages with Result 0, unpainted, while a recolouring runs.
  void WndProc(Forms::Message& m) override;

 private:
  class PaintHold;
  /// Colours a whole new text line by line itself, so takes over what the
  /// analysis left to recolour after it.
  friend class ColourOnDemand;

  /// Recolours the current line that the class-wide line fields describe.
  void ProcessLine();
  /// Colours nLength characters from the 1-based nStart of the current line.
  void ColoringWord(int32_t nStart, int32_t nLength, Forms::Color color);
  /// Makes line i of the model's line index the current line (copied into
  /// m_strLine) and recolours it.
  void ProcessIndexedLine(int32_t i);
  /// After an edit and its text-changed hook: recolours the lines the edit's
  /// new text covers other than the caret's, when RecolourEditedLines is on.
  void RecolourEdit(const Forms::TextChange& change);
  /// Follows a change of the text in the whole-text analysis.
  void FollowChange(const Forms::TextChange& change);
  /// Recolours the lines up to `throughLine` whose start state changed.
  void RecolourChangedStates(int32_t throughLine);

  SyntaxSettings m_settings;
  Forms::Color m_colorComment = Forms::Color::Black;
  /// Present while comments across lines are on.
  std::unique_ptr<Analysis::Document> analysis_;
  /// The model line that the current line is, for comments across lines.
  int32_t m_nLine = 0;
  bool m_bListening = false;
  bool m_bRecolourEdits = true;
  /// The list the line scanner fills for each line, emptied and kept from
  /// line to line (a fresh list gives the same spans, for an allocation a
  /// line); the room of a very long line's spans is given back after it.
  std::vector<Lex::ints> spanRoom_;

  static inline bool m_bPaint = true;  ///< false while a recolouring is in progress
  static inline std::u16string m_strLine;  ///< the current line, without its "\n"
  static inline int32_t m_nLineLength = 0;
  static inline int32_t m_nLineStart = 0;  ///< offset of the current line in Text()
  static inline int32_t m_nLineEnd = 0;    ///< m_nLineStart + m_nLineLength
};

}  // namespace Ondrel
