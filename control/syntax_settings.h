// SyntaxSettings: the class-wide highlighting colours and switch, and a keyword list.
#pragma once

#include "control/syntax_list.h"
#include "forms/color.h"
#include "forms/message.h"

namespace Ondrel {

/// The colours the highlighting control paints each lexeme category in. They
/// are class-wide: one set for the whole program, read directly by the control
/// at every recolouring, and reset to their defaults by every construction.
class SyntaxSettings : public Forms::IDisposable {
 public:
  /// This object's keyword list, owned by it and fixed for its life.
  SyntaxList m_Keywords;

  // Empty until the first construction sets the defaults.
  static inline Forms::Color m_colorComment;
  static inline Forms::Color m_colorString;
  static inline Forms::Color m_colorDelimiter;
  static inline Forms::Color m_colorDecimal;
  static inline Forms::Color m_colorKeywords;
  static inline Forms::Color m_colorIdent;
  /// Held for the host; set once when the program starts, never reset.
  static inline bool m_bSyntaxHighLighting = true;

  /// Creates the keyword list, then sets the six colours to their defaults for
  /// every control in the program.
  SyntaxSettings();
  ~SyntaxSettings() override = default;
  SyntaxSettings(const SyntaxSettings&) = delete;
  SyntaxSettings& operator=(const SyntaxSettings&) = delete;

  /// Releases the keyword list, as destruction does; the colours stay.
  void Dispose() override;
};

}  // namespace Ondrel
