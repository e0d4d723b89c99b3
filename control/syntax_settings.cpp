// SyntaxSettings: construction resets the class-wide colours.
#include "control/syntax_settings.h"

namespace Ondrel {

// m_Keywords is built first, as a member; the colours follow in this order.
SyntaxSettings::SyntaxSettings() {
  m_colorKeywords = Forms::Color::Blue;
  m_colorComment = Forms::Color::Gray;
  m_colorString = Forms::Color::DarkRed;
  m_colorDecimal = Forms::Color::DarkCyan;
  m_colorIdent = Forms::Color::Black;
  m_colorDelimiter = Forms::Color::Red;
}

void SyntaxSettings::Dispose() { m_Keywords.Dispose(); }

}  // namespace Ondrel
