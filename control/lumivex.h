// Lumivex: a rich-text box that highlights the teaching language as it is typed.
#pragma once

#include <cstdint>
#include <string>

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

 protected:
  /// Recolours the caret's line; listeners attached to TextChanged are not called.
  void OnTextChanged(const Forms::EventArgs& e) override;
  /// Answers paint messages with Result 0, unpainted, while a recolouring runs.
  void WndProc(Forms::Message& m) override;

 private:
  class PaintHold;

  /// Recolours the current line that the class-wide line fields describe.
  void ProcessLine();
  /// Colours nLength characters from the 1-based nStart of the current line.
  void ColoringWord(int32_t nStart, int32_t nLength, Forms::Color color);
  /// Makes line i of the model's line index the current line (copied into
  /// m_strLine) and recolours it.
  void ProcessIndexedLine(int32_t i);

  SyntaxSettings m_settings;

  static inline bool m_bPaint = true;  ///< false while a recolouring is in progress
  static inline std::u16string m_strLine;  ///< the current line, without its "\n"
  static inline int32_t m_nLineLength = 0;
  static inline int32_t m_nLineStart = 0;  ///< offset of the current line in Text()
  static inline int32_t m_nLineEnd = 0;    ///< m_nLineStart + m_nLineLength
};

}  // namespace Ondrel
